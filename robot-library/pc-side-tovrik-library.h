/*
 * The four operations of the robot communication library
 * libpc-side-tovrik-library, as back-ir calls them. The same declarations
 * serve the simulator in this folder and a real library linked in its place.
 */
#ifndef PC_SIDE_TOVRIK_LIBRARY_H
#define PC_SIDE_TOVRIK_LIBRARY_H

#include <stdint.h>

/*
 * TOVRIK_API: how the operations cross the library's boundary. On Windows
 * the library exports them from its DLL and a program imports them; on
 * other systems the library exports them by default visibility while
 * everything else in it stays hidden. TOVRIK_CALL: the C calling
 * convention, under which a DLL exports the names undecorated.
 */
#if defined(_WIN32)
#define TOVRIK_CALL __cdecl
#if defined(TOVRIK_BUILDING_LIBRARY)
#define TOVRIK_API __declspec(dllexport)
#else
#define TOVRIK_API __declspec(dllimport)
#endif
#elif defined(TOVRIK_BUILDING_LIBRARY) && defined(__GNUC__)
#define TOVRIK_CALL
#define TOVRIK_API __attribute__((visibility("default")))
#else
#define TOVRIK_CALL
#define TOVRIK_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Opens communication with the robots whose addresses are the robotCount
 * consecutive values at robotAddress. The library may keep the pointer and
 * read the addresses until stopCommunication has returned.
 */
TOVRIK_API void TOVRIK_CALL startCommunication(const int32_t *robotAddress, int robotCount);

/* Asks the robot at robotAddress to switch on its back IR. */
TOVRIK_API void TOVRIK_CALL turnOnBackIR(int32_t robotAddress);

/*
 * Waits for an update from the robot at robotAddress, at most timeout.
 * Zero: the update came in time; non-zero: the robot cannot be reached.
 * The result is 8 bits wide; the rest of the return register is undefined.
 */
TOVRIK_API uint8_t TOVRIK_CALL waitForUpdate(int32_t robotAddress, int32_t timeout);

/* Ends the communication that startCommunication opened. */
TOVRIK_API void TOVRIK_CALL stopCommunication(void);

#ifdef __cplusplus
}
#endif

#endif
