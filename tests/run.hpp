// Runs back-ir end to end: a fresh temporary folder for each run, a scrubbed
// environment, the simulator's trace collected, and everything captured.
#pragma once

#include <csignal>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace backir {

enum class Input {
	pipe,
	closed,
	directory,
	file,        // a file in the run's folder; Outcome::unread then holds what the program left of it
	promptPaced, // a pipe; each line (ended by LF or CR) is written only once as many prompts have
	             // arrived
	trickle,     // a pipe left non-blocking for the program, fed a byte every 20 ms
	late,        // a pipe written 300 ms after the start, so that the program's first read waits
	heldOpen,    // a pipe left non-blocking, written 1 s after the start and kept open until the end
};
enum class Output {
	pipe,
	full,
	closed,
	fullUnbuffered,  // /dev/full, with stdbuf's library making standard output unbuffered
	readerGone,      // a pipe whose read end was closed before the program started
	readerLeaves,    // a pipe whose reader closes it once the four prompts have arrived
	sizeLimit,       // a file whose size limit leaves room for the four prompts only
	fullForAMoment,  // a pipe left non-blocking and full when the program starts, read from 2.5 s on
	fullAndBlocking, // a blocking pipe, full when the program starts, read from 2.5 s on
	file,            // the file "out" in the run's folder, made empty; Outcome::out holds it afterwards
	sealed,          // a memory file sealed against writes: each write fails with EPERM
};
enum class Error {
	pipe,
	readerGone,
	fullForAMoment,  // as Output::fullForAMoment
	fullAndBlocking, // as Output::fullAndBlocking
};

// The library that makes standard output unbuffered for stdbuf -o0.
constexpr const char *stdbufLibrary = "/usr/libexec/coreutils/libstdbuf.so";

// The library the tested back-ir runs against decides how robots are made
// unreachable and what its trace of the calls looks like.
enum class Library { simulator, recorder };
#ifdef BACK_IR_RECORDER
constexpr Library testedLibrary = Library::recorder;
#else
constexpr Library testedLibrary = Library::simulator;
#endif

struct Invocation {
	std::string input{};             // written to standard input through a pipe
	std::string unreachable{};       // robots that never answer: a comma-separated list, or "all"
	std::vector<std::string> env{};  // more NAME=value; the library's own are always set
	std::vector<std::string> args{}; // after the program name
	Input from = Input::pipe;        // what standard input is
	Output to = Output::pipe;        // what standard output is
	Error errorsTo = Error::pipe;    // what standard error is
	std::string interruptAfter{};    // send interruptSignal 30 ms after standard output shows this
	int interruptSignal = SIGINT;
	std::string traceName = "trace"; // the trace's file name in the run's folder
	std::string traceBefore{};       // what the trace file holds before the run; empty: there is none
	bool traceWriteOnly = false;     // the trace file is its owner's to write, not to read (0200)
};

// BACK_IR_WRAPPER, when set, is a command (such as valgrind with its options)
// that every run of the program goes through, its words split as sh splits
// them (single quotes and backslashes keep blanks in a word).
bool wrapped();

// BACK_IR_PROGRAM, when set, is the program to run in place of the back-ir
// of this build: a Windows build's back-ir.exe, say, with Wine as the
// wrapper, or a cross-build's back-ir with qemu-user.
std::string program();
bool windowsProgram(); // the program is a Windows one, run under Wine
bool otherBuild();     // the program is another build's, for another system or architecture
// The program with BACK_IR_WRAPPER before it: what a run executes (the first
// word is looked up on PATH).
std::vector<std::string> command();

struct Outcome {
	std::string out;
	std::string err;
	std::string trace;
	bool traced = false; // the simulator opened its trace at all
	int status = -1;     // exit status, 128 + signal, or -1 on time-out or too much output
	std::string ended;   // how the run ended, in words: its status, its signal, or the runner's limit and
	                     // what it waited for
	double seconds = 0;
	double cpuSeconds = 0;          // the program's user and system time
	long peakKb = 0;                // the program's peak resident memory, sampled while it runs
	std::vector<std::string> files; // what the run left in its folder, sorted
	std::string unread;             // Input::file: what a reader of the same input finds after the run
	std::string describe() const;   // everything captured, for a failure message
};

Outcome run(const Invocation &invocation);

// The environment that points the library's trace at a file and makes the
// given robots unreachable; nothing else.
std::vector<std::string> libraryEnv(const std::string &trace, const std::string &unreachable);

// Helpers that the tests share.
std::string readFile(const std::string &path);      // the whole file; empty if absent
std::string freshFolder(const std::string &prefix); // a new temporary folder; empty on failure
// In a child process: runs the program (command()) with args after it and
// exactly the environment env; never returns.
[[noreturn]] void execProgram(std::vector<std::string> env, const std::vector<std::string> &args = {});
// In a child process: makes it start as it would from a fresh shell (every
// signal at its default, none blocked), and end when runner, its parent,
// ends.
void startAsFromAShell(pid_t runner);
// Starts the program with exactly the environment env, and in, out and err
// as its standard streams; it also inherits every descriptor of the caller's
// without FD_CLOEXEC. Returns its process ID, or -1 if fork failed.
pid_t startProgram(const std::vector<std::string> &env, int in, int out, int err);

// Expected texts.
std::string prompt(unsigned k);
std::string prompts(unsigned from, unsigned to); // prompt(from) ... prompt(to)
std::string failure(std::int32_t address);
std::string rejected(const std::string &quoted);
std::string rejectedCut(const std::string &quoted, std::size_t bytes); // the first 32 bytes quoted
std::string ended(unsigned entered);
std::string unreadable(const std::string &reason); // standard input failed before any entry
// The library's trace of a whole run over these addresses, where the
// unreachable ones fail.
std::string calls(const std::vector<std::int32_t> &addresses,
                  const std::vector<std::int32_t> &unreachable = {}, Library library = testedLibrary);

} // namespace backir
