/* Links only if the library exports OPERATION as an undecorated C function;
 * the volatile pointer keeps the compiler from dropping the reference. */
#include "pc-side-tovrik-library.h"

int main(void)
{
	__typeof__(&OPERATION) volatile operation = &OPERATION;
	return operation == 0;
}
