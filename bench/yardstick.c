/*
 * The yardstick: back-ir's dialogue written in plain C, with scanf, from the
 * same four declarations. The benchmark compares back-ir's cost with this.
 */
#include <stdio.h>

#include "pc-side-tovrik-library.h"

int main(void)
{
	int32_t robotAddress[4];
	for (unsigned k = 0; k < 4; k++) {
		printf("\r\nInsert the robot address %u: ", k);
		fflush(stdout);
		// The plain C dialogue, scanf and all, is what the yardstick is.
		// NOLINTNEXTLINE(cert-err34-c,clang-analyzer-security.insecureAPI.DeprecatedOrUnsafeBufferHandling)
		if (scanf("%d", &robotAddress[k]) != 1)
			return 1;
	}
	startCommunication(robotAddress, 4);
	for (unsigned k = 0; k < 4; k++) {
		turnOnBackIR(robotAddress[k]);
		if (waitForUpdate(robotAddress[k], 100000) != 0) {
			printf("cannot reach robot %d\r\n", robotAddress[k]);
			fflush(stdout);
		}
	}
	stopCommunication();
	return 0;
}
