// The simulator's trace on Windows: its handle is not inherited by child
// processes, never takes the value that a closed standard handle still
// stands for, and shares the file, so that another program can read the
// trace meanwhile. Prints what it found.
// usage: simulator-trace-handle [standard-output-closed]

#include <array>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>
#include <windows.h>

#include "pc-side-tovrik-library.h"

namespace {

// Handles are values of a process's own table; none of them a pointer.
// NOLINTBEGIN(cppcoreguidelines-pro-type-reinterpret-cast,performance-no-int-to-ptr)

// This process's handle of the file whose path ends in name, or nullptr.
HANDLE handleNaming(const std::wstring &name)
{
	constexpr ULONG_PTR lastHandle = 0x40000;
	for (ULONG_PTR value = 4; value < lastHandle; value += 4) {
		auto *const handle = reinterpret_cast<HANDLE>(value);
		DWORD flags = 0;
		if (GetHandleInformation(handle, &flags) == 0 || GetFileType(handle) != FILE_TYPE_DISK)
			continue;
		std::array<wchar_t, MAX_PATH + 1> path{};
		const DWORD n =
		        GetFinalPathNameByHandleW(handle, path.data(), MAX_PATH, FILE_NAME_NORMALIZED);
		const std::wstring found(path.data(), n < MAX_PATH ? n : 0);
		if (found.size() >= name.size() &&
		    found.compare(found.size() - name.size(), name.size(), name) == 0)
			return handle;
	}
	return nullptr;
}

// NOLINTEND(cppcoreguidelines-pro-type-reinterpret-cast,performance-no-int-to-ptr)

int check(bool holds, const char *what)
{
	std::fprintf(stderr, "trace-handle: %s: %s\n", what, holds ? "ok" : "MISSED");
	return holds ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
	// A folder of this run's own for the trace.
	std::array<wchar_t, MAX_PATH + 1> temporary{};
	GetTempPathW(MAX_PATH, temporary.data());
	const std::wstring folder =
	        std::wstring(temporary.data()) + L"back-ir-trace-" + std::to_wstring(GetCurrentProcessId());
	const std::wstring name = L"trace.txt";
	const std::wstring trace = folder + L"\\" + name;
	if (CreateDirectoryW(folder.c_str(), nullptr) == 0)
		return check(false, "a folder for the trace");

	// Standard output closed, its value still standing for it: the next
	// handle opened may be given that value.
	const HANDLE standardOutput = GetStdHandle(STD_OUTPUT_HANDLE);
	if (argc > 1 && std::string(argv[1]) == "standard-output-closed")
		CloseHandle(standardOutput);
	SetEnvironmentVariableW(L"TOVRIK_SIM_TRACE", trace.c_str());
	const std::array<std::int32_t, 1> robots{1};
	startCommunication(robots.data(), 1);

	int status = 0;
	const HANDLE held = handleNaming(name);
	status |= check(held != nullptr, "the simulator holds the trace open");
	status |= check(held != standardOutput && held != GetStdHandle(STD_INPUT_HANDLE) &&
	                        held != GetStdHandle(STD_ERROR_HANDLE),
	                "its handle is none that a standard stream stands for");
	DWORD flags = HANDLE_FLAG_INHERIT;
	status |= check(GetHandleInformation(held, &flags) != 0 && (flags & HANDLE_FLAG_INHERIT) == 0,
	                "its handle is not inherited");
	const HANDLE reader = CreateFileW(trace.c_str(), GENERIC_READ,
	                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
	                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
	std::array<char, 256> text{};
	DWORD n = 0;
	const bool read =
	        reader != INVALID_HANDLE_VALUE &&
	        ReadFile(reader, text.data(), static_cast<DWORD>(text.size() - 1), &n, nullptr) != 0;
	status |= check(read && std::string(text.data(), n) == "startCommunication([1], 1)\n",
	                "another handle reads the trace meanwhile");
	if (reader != INVALID_HANDLE_VALUE)
		CloseHandle(reader);
	stopCommunication();
	if (held != nullptr)
		CloseHandle(held);
	DeleteFileW(trace.c_str());
	RemoveDirectoryW(folder.c_str());
	return status;
}
