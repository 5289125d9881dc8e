/* Links only if the library exports OPERATION as an undecorated C function;
 * the volatile pointer keeps the compiler from dropping the reference. A
 * pointer to void (void) holds any function's address, in every C compiler. */
#include "pc-side-tovrik-library.h"

int main(void)
{
	void (*volatile operation)(void) = (void (*)(void))OPERATION;
	return operation == 0;
}
