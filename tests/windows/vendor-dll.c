/*
 * A vendor's DLL for tests: the four operations, each call appended as a
 * line to the file of the DLL's own path with ".calls" after it, so that a
 * test sees whether anything called it. VENDOR_CALL: the calling
 * convention to build it with (__stdcall, say; __cdecl by default).
 */
#include <stdint.h>
#include <stdio.h>
#include <wchar.h>
#include <windows.h>

#ifndef VENDOR_CALL
#define VENDOR_CALL __cdecl
#endif

static wchar_t logPath[MAX_PATH + 8];

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID reserved)
{
	(void)reserved;
	if (reason == DLL_PROCESS_ATTACH) {
		const DWORD length = GetModuleFileNameW(self, logPath, MAX_PATH);
		if (length == 0 || length >= MAX_PATH)
			return FALSE;
		wcscpy(logPath + length, L".calls");
	}
	return TRUE;
}

static void record(const char *call)
{
	FILE *log = _wfopen(logPath, L"a");
	if (log == NULL)
		return;
	fprintf(log, "%s\n", call);
	fclose(log);
}

__declspec(dllexport) void VENDOR_CALL startCommunication(const int32_t *robotAddress, int robotCount)
{
	(void)robotAddress;
	(void)robotCount;
	record("startCommunication");
}

__declspec(dllexport) void VENDOR_CALL turnOnBackIR(int32_t robotAddress)
{
	(void)robotAddress;
	record("turnOnBackIR");
}

__declspec(dllexport) uint8_t VENDOR_CALL waitForUpdate(int32_t robotAddress, int32_t timeout)
{
	(void)robotAddress;
	(void)timeout;
	record("waitForUpdate");
	return 0;
}

__declspec(dllexport) void VENDOR_CALL stopCommunication(void)
{
	record("stopCommunication");
}
