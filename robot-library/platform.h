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

// Opens the file at path for appending, shared with other processes that
// read or write it meanwhile, not inherited by child processes, and never
// taking the place of a standard stream. On failure returns noTrace and the
// reason in why.
Trace openTrace(const char *path, std::array<char, 256> &why);

// Appends one line to the trace with a single write, so that lines from
// several writers never interleave and what was written survives a crash.
void writeTrace(Trace trace, const char *text, std::size_t length);

// Writes to standard error; a failure is not reported anywhere.
void writeError(const char *text, std::size_t length);

// Returns after at least us microseconds, whatever interrupts the wait.
void sleepMicroseconds(std::int32_t us);

} // namespace platform
