// What the simulator needs of the operating system, written once for POSIX
// systems and once for Windows; everything else in it is the same on both.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {

// An open trace file, or noTrace.
using Trace = std::intptr_t;
constexpr Trace noTrace = -1;

// The reason of a failure, in the system's words.
using Why = std::array<char, 256>;

// The value of an environment variable, in UTF-8, or nullptr when it is not
// set. It stays valid for as long as the process runs.
const char *variable(const char *name);

// Opens the file at path (UTF-8) for appending, shared with other processes
// that read or write it meanwhile, not inherited by child processes, and
// never taking the place of a standard stream. On failure returns noTrace
// and the reason in why, and leaves no file that it created.
Trace openTrace(const char *path, Why &why);

// "standard input" or "standard output" when the trace is the same file,
// pipe or terminal as that stream of the program, which trace lines would
// corrupt; nullptr otherwise.
const char *sharedStream(Trace trace);

void closeTrace(Trace trace);

// True when the trace is a file whose last byte is not a line end: a line
// that an earlier write left cut.
bool endsMidLine(Trace trace, const char *path);

// Appends one line to the trace with a single write where it can, so that
// lines from several writers never interleave and what was written survives
// a crash. A pipe whose reader does not read is waited for a short while
// when patient, not at all otherwise. On failure returns false and the
// reason in why.
bool writeTrace(Trace trace, const char *text, std::size_t length, bool patient, Why &why);

// Writes UTF-8 text to standard error, as wide characters to a console that
// takes them; a failure is not reported anywhere.
void writeError(const char *text, std::size_t length);

// Whether standard error shows UTF-8 as text: in a UTF-8 locale on POSIX
// systems, on a console on Windows (writeError gives it wide characters).
bool showsText();

// Returns after at least us microseconds, whatever interrupts the wait.
void sleepMicroseconds(std::int32_t us);

} // namespace platform
