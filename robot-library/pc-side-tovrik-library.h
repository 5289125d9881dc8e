/*
 * The four operations of the robot communication library
 * libpc-side-tovrik-library, as back-ir calls them. The same declarations
 * serve the simulator in this folder and a real library linked in its place.
 */
#ifndef PC_SIDE_TOVRIK_LIBRARY_H
#define PC_SIDE_TOVRIK_LIBRARY_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Opens communication with the robots whose addresses are the robotCount
 * consecutive values at robotAddress. The library may keep the pointer and
 * read the addresses until stopCommunication has returned.
 */
void startCommunication(const int32_t *robotAddress, int robotCount);

/* Asks the robot at robotAddress to switch on its back IR. */
void turnOnBackIR(int32_t robotAddress);

/*
 * Waits for an update from the robot at robotAddress, at most timeout.
 * Zero: the update came in time; non-zero: the robot cannot be reached.
 * The result is 8 bits wide; the rest of the return register is undefined.
 */
uint8_t waitForUpdate(int32_t robotAddress, int32_t timeout);

/* Ends the communication that startCommunication opened. */
void stopCommunication(void);

#ifdef __cplusplus
}
#endif

#endif
