// The simulator's platform parts on Windows.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <windows.h>

#include "platform.h"

// The library links no C++ runtime, so its memory comes from malloc, not
// from new or a container; and a trace is a descriptor on POSIX systems, a
// handle here, carried in the same integer type.
// NOLINTBEGIN(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory)
// NOLINTBEGIN(cppcoreguidelines-pro-type-reinterpret-cast,performance-no-int-to-ptr)

namespace platform {

namespace {

// CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, which older MinGW-w64 headers lack.
constexpr DWORD highResolutionTimer = 0x00000002;

// Writes the whole text. Returns 0 or the system's error.
DWORD writeAll(HANDLE handle, const char *text, std::size_t length)
{
	while (length > 0) {
		DWORD written = 0;
		const DWORD chunk = length > 65536 ? 65536 : static_cast<DWORD>(length);
		if (WriteFile(handle, text, chunk, &written, nullptr) == 0)
			return GetLastError();
		if (written == 0)
			return ERROR_WRITE_FAULT;
		text += written;
		length -= written;
	}
	return 0;
}

bool isStandard(HANDLE handle)
{
	constexpr std::array<DWORD, 3> standard{STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
	return std::any_of(standard.begin(), standard.end(),
	                   [&](DWORD which) { return GetStdHandle(which) == handle; });
}

// The system's wording of an error, without the full stop and line end it
// ends with.
void describe(DWORD error, Why &why)
{
	const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
	                               error, 0, why.data(), static_cast<DWORD>(why.size()), nullptr);
	std::size_t length = n;
	while (length > 0 && (why[length - 1] == '\r' || why[length - 1] == '\n' || why[length - 1] == '.'))
		--length;
	if (length == 0)
		length = static_cast<std::size_t>(std::snprintf(why.data(), why.size(), "error %lu", error));
	why[length < why.size() ? length : why.size() - 1] = '\0';
}

// path converted from UTF-8 to the system's wide characters, in memory
// that the caller frees; nullptr if that fails.
wchar_t *wide(const char *path)
{
	const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
	auto *converted =
	        n > 0 ? static_cast<wchar_t *>(std::malloc(sizeof(wchar_t) * static_cast<std::size_t>(n)))
	              : nullptr;
	if (converted != nullptr &&
	    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, converted, n) != n) {
		std::free(converted);
		converted = nullptr;
	}
	return converted;
}

} // namespace

// Read with the wide-character API, so that a value outside the ANSI code
// page, a path most of all, arrives whole. The simulator reads each of its
// variables once; the converted value is kept for the process.
const char *variable(const char *name)
{
	std::array<wchar_t, 64> wideName{};
	for (std::size_t i = 0; name[i] != '\0' && i + 1 < wideName.size(); ++i)
		wideName[i] = static_cast<wchar_t>(name[i]);
	const DWORD size = GetEnvironmentVariableW(wideName.data(), nullptr, 0);
	if (size == 0)
		return nullptr;
	auto *value = static_cast<wchar_t *>(std::malloc(sizeof(wchar_t) * size));
	char *converted = nullptr;
	if (value != nullptr && GetEnvironmentVariableW(wideName.data(), value, size) + 1 == size) {
		const int n = WideCharToMultiByte(CP_UTF8, 0, value, -1, nullptr, 0, nullptr, nullptr);
		converted = n > 0 ? static_cast<char *>(std::malloc(static_cast<std::size_t>(n))) : nullptr;
		if (converted != nullptr)
			WideCharToMultiByte(CP_UTF8, 0, value, -1, converted, n, nullptr, nullptr);
	}
	std::free(value);
	return converted;
}

// Opened for appending only, so that each write lands at the end, shared
// for reading and writing, and not inherited. A handle whose value a closed
// standard stream still names is replaced by a copy, so that the program's
// dialogue can never land in the trace. A file that this open created is
// removed again when the trace cannot be used.
Trace openTrace(const char *path, Why &why)
{
	wchar_t *widePath = wide(path);
	if (widePath == nullptr) {
		describe(ERROR_NO_UNICODE_TRANSLATION, why);
		return noTrace;
	}
	SECURITY_ATTRIBUTES notInherited{sizeof notInherited, nullptr, FALSE};
	HANDLE handle = CreateFileW(widePath, FILE_APPEND_DATA,
	                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &notInherited,
	                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
	const bool created = handle != INVALID_HANDLE_VALUE && GetLastError() != ERROR_ALREADY_EXISTS;
	if (handle != INVALID_HANDLE_VALUE && isStandard(handle)) {
		HANDLE copy = INVALID_HANDLE_VALUE;
		if (DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, FALSE,
		                    DUPLICATE_SAME_ACCESS) == 0)
			copy = INVALID_HANDLE_VALUE;
		const DWORD error = GetLastError();
		CloseHandle(handle);
		handle = copy;
		SetLastError(error);
	}
	if (handle == INVALID_HANDLE_VALUE) {
		describe(GetLastError(), why);
		if (created)
			DeleteFileW(widePath);
	}
	std::free(widePath);
	return handle == INVALID_HANDLE_VALUE ? noTrace : reinterpret_cast<Trace>(handle);
}

// Two handles of one file, told by volume and file index; of one console,
// told by both being consoles.
namespace {

// Whether the stream is open on the trace's file: the same volume and file
// index. For a file that a Unix shell redirected the stream to, Wine gives
// no volume (0), and before Wine 10 no file index either, only a file ID:
// the index or that ID then decides.
bool sameFile(HANDLE trace, const BY_HANDLE_FILE_INFORMATION &traced, HANDLE stream)
{
	BY_HANDLE_FILE_INFORMATION info{};
	if (GetFileInformationByHandle(stream, &info) != 0)
		return (info.dwVolumeSerialNumber == traced.dwVolumeSerialNumber ||
		        info.dwVolumeSerialNumber == 0) &&
		       info.nFileIndexHigh == traced.nFileIndexHigh &&
		       info.nFileIndexLow == traced.nFileIndexLow;
	FILE_ID_INFO traceId{};
	FILE_ID_INFO streamId{};
	return GetFileInformationByHandleEx(trace, FileIdInfo, &traceId, sizeof traceId) != 0 &&
	       GetFileInformationByHandleEx(stream, FileIdInfo, &streamId, sizeof streamId) != 0 &&
	       (streamId.VolumeSerialNumber == traceId.VolumeSerialNumber ||
	        streamId.VolumeSerialNumber == 0) &&
	       std::memcmp(&streamId.FileId, &traceId.FileId, sizeof traceId.FileId) == 0;
}

} // namespace

const char *sharedStream(Trace trace)
{
	auto *const handle = reinterpret_cast<HANDLE>(trace);
	DWORD mode = 0;
	const bool console = GetConsoleMode(handle, &mode) != 0;
	BY_HANDLE_FILE_INFORMATION traced{};
	const bool file = !console && GetFileInformationByHandle(handle, &traced) != 0;
	const auto same = [&](DWORD which) {
		const HANDLE stream = GetStdHandle(which);
		if (console)
			return GetConsoleMode(stream, &mode) != 0;
		return file && sameFile(handle, traced, stream);
	};
	if (same(STD_INPUT_HANDLE))
		return "standard input";
	if (same(STD_OUTPUT_HANDLE))
		return "standard output";
	return nullptr;
}

void closeTrace(Trace trace)
{
	CloseHandle(reinterpret_cast<HANDLE>(trace));
}

// The trace is open for appending only, so its last byte is read through a
// handle of its own; a file that cannot be read so is taken to end a line.
bool endsMidLine(Trace trace, const char *path)
{
	LARGE_INTEGER size{};
	if (GetFileType(reinterpret_cast<HANDLE>(trace)) != FILE_TYPE_DISK ||
	    GetFileSizeEx(reinterpret_cast<HANDLE>(trace), &size) == 0 || size.QuadPart == 0)
		return false;
	wchar_t *widePath = wide(path);
	const HANDLE reader = widePath == nullptr
	                              ? INVALID_HANDLE_VALUE
	                              : CreateFileW(widePath, GENERIC_READ,
	                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
	                                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
	std::free(widePath);
	if (reader == INVALID_HANDLE_VALUE)
		return false;
	LARGE_INTEGER at{};
	at.QuadPart = size.QuadPart - 1;
	char last = '\n';
	DWORD n = 0;
	const bool read = SetFilePointerEx(reader, at, nullptr, FILE_BEGIN) != 0 &&
	                  ReadFile(reader, &last, 1, &n, nullptr) != 0 && n == 1;
	CloseHandle(reader);
	return read && last != '\n';
}

// A pipe's writes block until its reader has taken them, whatever patient
// says: Windows has no non-blocking writes to an anonymous pipe.
bool writeTrace(Trace trace, const char *text, std::size_t length, bool /*patient*/, Why &why)
{
	const DWORD error = writeAll(reinterpret_cast<HANDLE>(trace), text, length);
	if (error != 0)
		describe(error, why);
	return error == 0;
}

// A console shows text in its own code page, which UTF-8 bytes written to it
// are not: it is given the text as wide characters. A pipe or file gets the
// UTF-8 bytes.
void writeError(const char *text, std::size_t length)
{
	const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
	if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
		return;
	DWORD mode = 0;
	const int size = static_cast<int>(length);
	const int n = GetConsoleMode(handle, &mode) != 0 && size > 0
	                      ? MultiByteToWideChar(CP_UTF8, 0, text, size, nullptr, 0)
	                      : 0;
	auto *converted =
	        n > 0 ? static_cast<wchar_t *>(std::malloc(sizeof(wchar_t) * static_cast<std::size_t>(n)))
	              : nullptr;
	if (converted != nullptr && MultiByteToWideChar(CP_UTF8, 0, text, size, converted, n) == n) {
		DWORD written = 0;
		WriteConsoleW(handle, converted, static_cast<DWORD>(n), &written, nullptr);
	} else {
		writeAll(handle, text, length);
	}
	std::free(converted);
}

bool showsText()
{
	DWORD mode = 0;
	return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

// A high-resolution waitable timer where the system has one (Windows 10
// 1803 and later), an ordinary one otherwise, waits for all but the last
// two milliseconds; the rest is spent yielding, with the performance
// counter telling when the time is up. Neither rounds the wait to the
// scheduler's tick, and it never ends early.
void sleepMicroseconds(std::int32_t us)
{
	LARGE_INTEGER frequency{};
	LARGE_INTEGER now{};
	QueryPerformanceFrequency(&frequency);
	QueryPerformanceCounter(&now);
	const LONGLONG deadline =
	        now.QuadPart + (((static_cast<LONGLONG>(us) * frequency.QuadPart) + 999999) / 1000000);
	HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, highResolutionTimer, TIMER_ALL_ACCESS);
	if (timer == nullptr)
		timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
	for (;;) {
		QueryPerformanceCounter(&now);
		const LONGLONG left = deadline - now.QuadPart;
		if (left <= 0)
			break;
		const LONGLONG leftUs = left * 1000000 / frequency.QuadPart;
		if (timer != nullptr && leftUs > 2000) {
			// Relative due time, in units of 100 ns, negative.
			LARGE_INTEGER due{};
			due.QuadPart = -(leftUs - 2000) * 10;
			if (SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE) != 0) {
				WaitForSingleObject(timer, INFINITE);
				continue;
			}
		}
		SwitchToThread();
	}
	if (timer != nullptr)
		CloseHandle(timer);
}

} // namespace platform

// NOLINTEND(cppcoreguidelines-pro-type-reinterpret-cast,performance-no-int-to-ptr)
// NOLINTEND(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory)
