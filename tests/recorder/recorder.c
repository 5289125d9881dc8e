/*
 * A second implementation of the robot library's four operations, for tests.
 * It records every call in a log of its own format (RECORDER_LOG), and the
 * robots listed in RECORDER_UNREACHABLE (comma-separated, or "all") fail
 * after the whole time-out, counted in microseconds.
 *
 * Like the real library, its waitForUpdate result is 8 bits wide and the rest
 * of the return register is undefined; here the upper bits are set on
 * purpose, so a caller that looks at more than 8 bits takes every robot for
 * unreachable. For an unreachable robot the low byte is the address's own
 * (1 where that is 0), so that results such as 2, 0x80 and 0xff occur too. RECORDER_OMIT, set to an
 * operation's number below, leaves it out, to build a library that lacks it.
 */
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#define EXPORT __attribute__((visibility("default")))

static const int32_t *robots;
static int robotCount;

static void record(const char *format, ...)
{
	const char *path = getenv("RECORDER_LOG");
	FILE *log = path != NULL ? fopen(path, "ae") : NULL;
	if (log == NULL)
		return;
	va_list args;
	va_start(args, format);
	// clang-tidy 14 takes the list for uninitialised here, wrongly.
	vfprintf(log, format, args); // NOLINT(clang-analyzer-valist.Uninitialized)
	va_end(args);
	fclose(log);
}

static void recordRobots(const char *what)
{
	char line[1024];
	size_t used = (size_t)snprintf(line, sizeof line, "%s %d:", what, robotCount);
	for (int i = 0; i < robotCount && used < sizeof line; ++i)
		used += (size_t)snprintf(line + used, sizeof line - used, " %d", (int)robots[i]);
	record("%s\n", line);
}

static int unreachable(int32_t address)
{
	const char *list = getenv("RECORDER_UNREACHABLE");
	if (list == NULL)
		return 0;
	if (strcmp(list, "all") == 0)
		return 1;
	for (char *end; *list != '\0'; list = *end == ',' ? end + 1 : end) {
		const long value = strtol(list, &end, 10);
		if (end == list)
			return 0;
		if (value == address)
			return 1;
	}
	return 0;
}

#ifndef RECORDER_OMIT
#define RECORDER_OMIT 0
#endif
/* #if compares these, which an enum's constants cannot serve.
 * NOLINTBEGIN(cppcoreguidelines-macro-to-enum) */
#define OMIT_startCommunication 1
#define OMIT_turnOnBackIR 2
#define OMIT_waitForUpdate 3
#define OMIT_stopCommunication 4
/* NOLINTEND(cppcoreguidelines-macro-to-enum) */
#define OMITTED(name) (RECORDER_OMIT == OMIT_##name)

#if !OMITTED(startCommunication)
EXPORT void startCommunication(const int32_t *robotAddress, int count)
{
	robots = robotAddress;
	robotCount = count;
	recordRobots("open");
}
#endif

#if !OMITTED(turnOnBackIR)
EXPORT void turnOnBackIR(int32_t robotAddress)
{
	record("ir %d\n", (int)robotAddress);
}
#endif

#if !OMITTED(waitForUpdate)
EXPORT int waitForUpdate(int32_t robotAddress, int32_t timeout)
{
	record("wait %d %d\n", (int)robotAddress, (int)timeout);
	if (!unreachable(robotAddress))
		return 0x5a00;
	const struct timespec pause = {timeout / 1000000, (long)(timeout % 1000000) * 1000L};
	nanosleep(&pause, NULL);
	return 0x5a00 | ((robotAddress & 0xff) != 0 ? (robotAddress & 0xff) : 1);
}
#endif

#if !OMITTED(stopCommunication)
EXPORT void stopCommunication(void)
{
	/* The addresses as they are now: the caller must not have changed them. */
	recordRobots("close");
}
#endif
