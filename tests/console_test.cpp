// back-ir at a console: on a pseudo-terminal, each prompt must be on the
// screen before the utility waits for its entry, and no robot is addressed
// before the fourth entry has been read.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "rows.hpp"
#include "run.hpp"

namespace backir {
namespace {

// Where the text waited for must show on the screen: at its end (the
// program wrote exactly that last), or anywhere (Wine's console adds escape
// sequences of its own around the program's text).
enum class Shown : std::uint8_t { atTheEnd, anywhere };

bool shows(const std::string &screen, const std::string &text, Shown where)
{
	if (where == Shown::anywhere)
		return screen.find(text) != std::string::npos;
	return screen.size() >= text.size() &&
	       screen.compare(screen.size() - text.size(), text.size(), text) == 0;
}

// Reads from the terminal into screen until it shows the text, or the time
// is up.
bool readUntil(int fd, std::string &screen, const std::string &text, Shown where = Shown::atTheEnd,
               std::chrono::seconds limit = std::chrono::seconds(2))
{
	const auto deadline = std::chrono::steady_clock::now() + limit;
	while (!shows(screen, text, where)) {
		const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
		                          deadline - std::chrono::steady_clock::now())
		                          .count();
		if (left <= 0)
			return false;
		pollfd p{fd, POLLIN, 0};
		if (poll(&p, 1, static_cast<int>(std::min<long long>(left, 100))) <= 0)
			continue;
		char buffer[4096];
		const ssize_t n = read(fd, buffer, sizeof buffer);
		if (n <= 0)
			return false;
		screen.append(buffer, static_cast<std::size_t>(n));
	}
	return true;
}

// Types text at the terminal; true when all of it went in.
bool type(int master, const std::string &text)
{
	return write(master, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

// How a console is started: its terminal's settings, and what a program
// before back-ir may have left.
struct Options {
	bool canonical = false;        // the terminal hands over a line at a time
	bool flowControl = false;      // Ctrl+S and Ctrl+Q stop and resume output
	bool nonBlocking = false;      // standard input (on a terminal, output too) left non-blocking
	bool noHangUp = false;         // SIGHUP ignored, as under nohup
	bool errorToFile = false;      // standard error goes to a file, not to the terminal
	bool timedReads = false;       // non-canonical with VMIN 0: a read ends empty after 0.2 s of quiet
	const char *traceTo = nullptr; // the simulator's trace there, not in the folder
	bool interrupted = false;      // a signal whose handler does not restart calls, every 0.3 s
	const char *preload = nullptr; // a fixture library preloaded into the program
};

// Terminal settings: no echo and no output processing, so that the screen
// holds exactly the bytes that the utility wrote, CR LF included.
termios rawMode(const Options &options)
{
	termios mode{};
	cfmakeraw(&mode);
	if (options.canonical)
		mode.c_lflag |= ICANON;
	mode.c_iflag |= ICRNL | (options.flowControl ? IXON : 0);
	mode.c_cc[VSTOP] = '\x13';  // Ctrl+S
	mode.c_cc[VSTART] = '\x11'; // Ctrl+Q
	mode.c_cc[VEOF] = '\x04';   // Ctrl+D
	if (options.timedReads) {
		mode.c_cc[VMIN] = 0;
		mode.c_cc[VTIME] = 2;
	}
	return mode;
}

struct Console {
	int master = -1;
	pid_t pid = -1;
	std::string folder;
	std::string trace;
	std::string skipped;   // why there is no console to test, if there is none
	double cpuSeconds = 0; // the program's user and system time, once it has ended
};

// Starts back-ir on a new pseudo-terminal in a fresh folder, as the options
// say; the child sets what a program before back-ir may have left before
// the program starts.
Console start(const Options &options)
{
	Console console;
	if (windowsProgram()) {
		console.skipped = "under Wine: a Windows program has a console, not a pseudo-terminal";
		return console;
	}
	console.folder = freshFolder("back-ir-console");
	console.trace = console.folder + "/trace";
	termios settings = rawMode(options);
	const pid_t runner = getpid();
	console.pid = forkpty(&console.master, nullptr, &settings, nullptr);
	if (console.pid < 0) {
		console.skipped = std::string("no pseudo-terminal: ") + std::strerror(errno);
		std::filesystem::remove_all(console.folder);
	}
	if (console.pid == 0) {
		startAsFromAShell(runner);
		if (chdir(console.folder.c_str()) != 0)
			_exit(127);
		if (options.nonBlocking && fcntl(STDIN_FILENO, F_SETFL, O_NONBLOCK) < 0)
			_exit(127);
		if (options.noHangUp)
			std::signal(SIGHUP, SIG_IGN);
		if (options.errorToFile) {
			const int fd = open("err", O_WRONLY | O_CREAT | O_TRUNC, 0600);
			if (fd < 0 || dup2(fd, STDERR_FILENO) < 0)
				_exit(127);
			close(fd);
		}
		std::vector<std::string> env =
		        libraryEnv(options.traceTo != nullptr ? options.traceTo : console.trace, "203");
		const char *preload = options.interrupted ? "libinterrupter.so" : options.preload;
		if (options.interrupted)
			env.emplace_back("INTERRUPTER_EVERY_US=300000");
		if (preload != nullptr)
			env.insert(env.end(),
			           {std::string("LD_PRELOAD=") + preload, "LD_LIBRARY_PATH=" FIXTURE_DIR,
			            "ASAN_OPTIONS=verify_asan_link_order=0"});
		execProgram(env);
	}
	return console;
}

// Gives the program two seconds to end, then hangs up the terminal, which
// ends one that still waits for input; returns the exit status.
int finish(Console &console)
{
	int status = 0;
	rusage usage{};
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
	pid_t ended = 0;
	while ((ended = wait4(console.pid, &status, WNOHANG, &usage)) == 0 &&
	       std::chrono::steady_clock::now() < deadline)
		usleep(1000);
	close(console.master);
	if (ended == 0)
		wait4(console.pid, &status, 0, &usage);
	const auto seconds = [](const timeval &t) {
		return static_cast<double>(t.tv_sec) + (static_cast<double>(t.tv_usec) / 1e6);
	};
	console.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
	return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// GTEST_SKIP returns from the test itself, so this is a macro.
// NOLINTNEXTLINE(cppcoreguidelines-macro-usage)
#define SKIP_WITHOUT_A_TERMINAL(console)                                                                     \
	if (!(console).skipped.empty())                                                                      \
		GTEST_SKIP() << (console).skipped;

TEST(Console, EachPromptShownBeforeItsEntryAndNoCallBeforeTheFourth)
{
	Console console = start({.canonical = true});
	SKIP_WITHOUT_A_TERMINAL(console);

	std::string screen;
	const int addresses[] = {201, 202, 203, 204};
	for (unsigned k = 0; k < 4; ++k) {
		ASSERT_TRUE(readUntil(console.master, screen, prompt(k)))
		        << "prompt " << k << " not shown; screen: " << screen;
		EXPECT_FALSE(std::filesystem::exists(console.trace)) << "library called before entry " << k;
		ASSERT_TRUE(type(console.master, std::to_string(addresses[k]) + "\n"));
	}
	EXPECT_TRUE(readUntil(console.master, screen, failure(203))) << "screen: " << screen;
	EXPECT_EQ(finish(console), 0);
	EXPECT_EQ(screen, prompts(0, 3) + failure(203));
	EXPECT_EQ(readFile(console.trace), calls({201, 202, 203, 204}, {203}));
	std::filesystem::remove_all(console.folder);
}

// The operator stops the output (Ctrl+S) of a terminal that another program
// left non-blocking, types the four addresses, and lets the output go on
// (Ctrl+Q): every prompt and the failure line still reach the screen.
TEST(Console, OutputStoppedAndResumedOnANonBlockingTerminalLosesNothing)
{
	Console console = start({.canonical = true, .flowControl = true, .nonBlocking = true});
	SKIP_WITHOUT_A_TERMINAL(console);

	std::string screen;
	ASSERT_TRUE(readUntil(console.master, screen, prompt(0))) << "screen: " << screen;
	ASSERT_TRUE(type(console.master, "\x13" /* Ctrl+S */ "201 202 203 204\n"));
	EXPECT_FALSE(readUntil(console.master, screen, failure(203))) << "output was not stopped";
	ASSERT_TRUE(type(console.master, "\x11")); // Ctrl+Q
	EXPECT_TRUE(readUntil(console.master, screen, failure(203))) << "screen: " << screen;
	EXPECT_EQ(finish(console), 0);
	EXPECT_EQ(screen, prompts(0, 3) + failure(203));
	std::filesystem::remove_all(console.folder);
}

// A terminal that another program left in timed non-canonical mode (VMIN 0,
// as `stty -icanon min 0 time 2` sets it) ends a read empty after a quiet
// moment: that is not the end of the input, and it is waited out without
// spinning, also when a signal interrupts the wait after the empty read
// (one every 0.3 s does, against reads that end after 0.2 s).
struct QuietRow {
	const char *name;
	bool interrupted;
};

class QuietMoment : public testing::TestWithParam<QuietRow> {};

TEST_P(QuietMoment, OnATerminalWithTimedReadsIsNotTheEnd)
{
	if (GetParam().interrupted && wrapped())
		GTEST_SKIP() << "under BACK_IR_WRAPPER: the preloaded library is for this machine";
	Console console = start({.timedReads = true, .interrupted = GetParam().interrupted});
	SKIP_WITHOUT_A_TERMINAL(console);

	std::string screen;
	ASSERT_TRUE(readUntil(console.master, screen, prompt(0))) << "screen: " << screen;
	ASSERT_TRUE(type(console.master, "201 "));
	ASSERT_TRUE(readUntil(console.master, screen, prompt(1))) << "screen: " << screen;
	usleep(700000);
	ASSERT_TRUE(type(console.master, "202 203 204\r"));
	EXPECT_TRUE(readUntil(console.master, screen, failure(203))) << "screen: " << screen;
	EXPECT_EQ(finish(console), 0);
	EXPECT_EQ(screen, prompts(0, 3) + failure(203));
	if (!wrapped()) {
		EXPECT_LT(console.cpuSeconds, 0.3);
	}
	std::filesystem::remove_all(console.folder);
}

INSTANTIATE_TEST_SUITE_P(Console, QuietMoment,
                         testing::Values(QuietRow{"Undisturbed", false}, QuietRow{"Interrupted", true}),
                         rowName);

// The terminal hangs up, under nohup, while the program waits for the rest
// of what the operator typed after the third address: the cut token is not
// taken for an address, a refused token's message waits for a line end
// that never comes, and the read failure is reported with its reason;
// nothing is sent to the robots.
struct HangUpRow {
	const char *name;
	const char *typed;
};

class HangUp : public testing::TestWithParam<HangUpRow> {};

TEST_P(HangUp, IsAReadFailure)
{
	Console console = start({.noHangUp = true, .errorToFile = true});
	SKIP_WITHOUT_A_TERMINAL(console);

	std::string screen;
	ASSERT_TRUE(readUntil(console.master, screen, prompt(0))) << "screen: " << screen;
	ASSERT_TRUE(type(console.master, GetParam().typed));
	ASSERT_TRUE(readUntil(console.master, screen, prompt(3))) << "screen: " << screen;
	// The hang-up comes while the program waits in its read: one that starts
	// after the hang-up sees the end of the input instead.
	usleep(200000);
	close(console.master);
	int status = 0;
	waitpid(console.pid, &status, 0);
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
	EXPECT_EQ(readFile(console.folder + "/err"),
	          "back-ir: cannot read standard input: Input/output error; 3 of 4 robot "
	          "addresses entered, nothing was sent to the robots\n");
	EXPECT_FALSE(std::filesystem::exists(console.trace));
	std::filesystem::remove_all(console.folder);
}

INSTANTIATE_TEST_SUITE_P(Console, HangUp,
                         testing::Values(HangUpRow{"InsideAnEntry", "1 2 3 4"},
                                         HangUpRow{"InsideTheRestOfARefusedLine", "1 2 3 x 9"}),
                         rowName);

// What the operator types on a terminal set up so, and what the screen then
// shows, all of it; the status, what standard error says where it goes to a
// file, and whether a trace is written.
struct TypedRow {
	const char *name;
	Options options;
	const char *typed;
	std::string shown;
	int status;
	const char *errors; // standard error's file, if the row sends it there
	bool simulatorOnly; // the row names the simulator's trace
};

class Typed : public testing::TestWithParam<TypedRow> {};

TEST_P(Typed, ScreenShowsAllAndTheRunEnds)
{
	const TypedRow &row = GetParam();
	if (row.simulatorOnly && testedLibrary != Library::simulator)
		GTEST_SKIP() << "the simulator's trace only";
	if (row.options.preload != nullptr && wrapped())
		GTEST_SKIP() << "under BACK_IR_WRAPPER: the preloaded library is for this machine";
	Console console = start(row.options);
	SKIP_WITHOUT_A_TERMINAL(console);

	std::string screen;
	ASSERT_TRUE(readUntil(console.master, screen, prompt(0))) << "screen: " << screen;
	ASSERT_TRUE(type(console.master, row.typed));
	EXPECT_TRUE(readUntil(console.master, screen, row.shown.substr(prompt(0).size())))
	        << "screen: " << screen;
	EXPECT_EQ(finish(console), row.status);
	EXPECT_EQ(screen, row.shown);
	if (row.errors != nullptr) {
		EXPECT_EQ(readFile(console.folder + "/err"), row.errors);
	}
	if (row.options.traceTo == nullptr) {
		EXPECT_FALSE(std::filesystem::exists(console.trace));
	}
	std::filesystem::remove_all(console.folder);
}

INSTANTIATE_TEST_SUITE_P(
        Console, Typed,
        testing::Values(
                // A canonical terminal whose VMIN slot holds 0 is not a timed
                // one: Ctrl+D at the start of a line ends the input there and
                // then.
                TypedRow{"EndOfFileKeyOnACanonicalTerminalWithVminZeroEndsTheInput",
                         {.canonical = true, .timedReads = true},
                         "201 202\n\x04",
                         prompts(0, 2) + ended(2),
                         1,
                         nullptr,
                         false},
                // The simulator's trace named as the program's own terminal,
                // /dev/tty: the trace lines would land in the dialogue, so the
                // simulator writes none and says why.
                TypedRow{"OwnTerminalAsTraceRefused",
                         {.canonical = true, .errorToFile = true, .traceTo = "/dev/tty"},
                         "201 202 203 204\n",
                         prompts(0, 3) + failure(203),
                         0,
                         "tovrik-sim: TOVRIK_SIM_TRACE: '/dev/tty' is the program's standard input; "
                         "no trace is written\n",
                         true},
                // The same where the kernel does not say which device /dev/tty
                // stands for (an emulator that does not pass the request on):
                // /dev/tty's own device number tells.
                TypedRow{"OwnTerminalAsTraceRefusedWhereTheKernelNamesNoDevice",
                         {.canonical = true,
                          .errorToFile = true,
                          .traceTo = "/dev/tty",
                          .preload = "libno-tty-device.so"},
                         "201 202 203 204\n",
                         prompts(0, 3) + failure(203),
                         0,
                         "tovrik-sim: TOVRIK_SIM_TRACE: '/dev/tty' is the program's standard input; "
                         "no trace is written\n",
                         true}),
        rowName);

// ---- A Windows back-ir under Wine, on a pseudo-terminal ----

// Wine gives the program a console of its own there, as Windows does for a
// double-click.
struct WineConsole {
	int master = -1;
	pid_t pid = -1;
	std::string screen;
	std::string skipped;
};

WineConsole startUnderWine(const std::vector<std::string> &env)
{
	WineConsole console;
	if (!windowsProgram()) {
		console.skipped = "a console of its own is what Wine gives a Windows program";
		return console;
	}
	// Raw from the start, as Wine's console sets the terminal once it runs:
	// keys typed before then reach it as typed.
	termios raw{};
	cfmakeraw(&raw);
	const pid_t runner = getpid();
	console.pid = forkpty(&console.master, nullptr, &raw, nullptr);
	if (console.pid < 0)
		console.skipped = std::string("no pseudo-terminal: ") + std::strerror(errno);
	if (console.pid == 0) {
		startAsFromAShell(runner);
		execProgram(env);
	}
	return console;
}

// Reads until the screen shows the prompt, and a moment more: keys typed the
// instant it shows can reach Wine's console before the program reads them,
// where they are lost; an operator is not that quick. On a busy machine
// Wine's console can take many seconds to pass keys on, so the waits are
// long; they end as soon as what they wait for shows.
bool prompted(WineConsole &console);

// Reads until the screen shows text anywhere, or the time is up.
bool shown(WineConsole &console, const std::string &text, int seconds)
{
	return readUntil(console.master, console.screen, text, Shown::anywhere,
	                 std::chrono::seconds(seconds));
}

bool prompted(WineConsole &console)
{
	const bool seen = shown(console, "Insert the robot address 0:", 60);
	usleep(1000000);
	return seen;
}

// The exit status once the program has ended within the time, or -1; a
// program still running then is ended.
int endedWithin(WineConsole &console, int seconds)
{
	int status = 0;
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
	while (waitpid(console.pid, &status, WNOHANG) == 0) {
		if (std::chrono::steady_clock::now() >= deadline) {
			kill(console.pid, SIGKILL);
			waitpid(console.pid, &status, 0);
			close(console.master);
			return -1;
		}
		// What it writes meanwhile is read, so that no full terminal holds it up.
		pollfd p{console.master, POLLIN, 0};
		char buffer[4096];
		if (poll(&p, 1, 10) > 0) {
			const ssize_t n = read(console.master, buffer, sizeof buffer);
			if (n > 0)
				console.screen.append(buffer, static_cast<std::size_t>(n));
		}
	}
	close(console.master);
	return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

constexpr const char *holdLine = "Press Enter to close this window.";

// Alone on its console, back-ir holds the window open until a fresh Enter:
// an Enter typed ahead with the entries does not close it, nor does another
// key.
TEST(WindowsConsole, OwnWindowHoldsUntilAFreshEnter)
{
	WineConsole console = startUnderWine(libraryEnv("", ""));
	if (!console.skipped.empty())
		GTEST_SKIP() << console.skipped;
	ASSERT_TRUE(prompted(console)) << console.screen;
	ASSERT_TRUE(type(console.master, "1 2 3 4\r\r"));
	EXPECT_TRUE(shown(console, holdLine, 60)) << console.screen;
	usleep(500000);
	EXPECT_EQ(waitpid(console.pid, nullptr, WNOHANG), 0) << "the window closed without a fresh Enter";
	ASSERT_TRUE(type(console.master, "x"));
	usleep(500000);
	EXPECT_EQ(waitpid(console.pid, nullptr, WNOHANG), 0) << "the window closed on a key other than Enter";
	ASSERT_TRUE(type(console.master, "\r"));
	EXPECT_EQ(endedWithin(console, 30), 0) << "Enter did not close the window: " << console.screen;
}

// A trace named as the console (CONOUT$) puts none of its lines into the
// dialogue, and the simulator names it. (Under Wine the console opened for
// appending only refuses the writes: "Access denied".)
TEST(WindowsConsole, TraceToTheConsoleKeepsItsLinesOutOfTheDialogue)
{
	WineConsole console = startUnderWine(libraryEnv("CONOUT$", ""));
	if (!console.skipped.empty())
		GTEST_SKIP() << console.skipped;
	ASSERT_TRUE(prompted(console)) << console.screen;
	ASSERT_TRUE(type(console.master, "1 2 3 4\r"));
	EXPECT_TRUE(shown(console, holdLine, 60)) << console.screen;
	EXPECT_NE(console.screen.find("tovrik-sim: TOVRIK_SIM_TRACE: "), std::string::npos) << console.screen;
	EXPECT_NE(console.screen.find("'CONOUT$'"), std::string::npos) << console.screen;
	EXPECT_EQ(console.screen.find("startCommunication("), std::string::npos) << console.screen;
	ASSERT_TRUE(type(console.master, "\r"));
	EXPECT_EQ(endedWithin(console, 30), 0) << console.screen;
}

// The simulator's messages reach a console as text, whatever its code page.
TEST(WindowsConsole, NonAsciiMessageShownAsWritten)
{
	std::vector<std::string> env = libraryEnv("", "");
	env.emplace_back("TOVRIK_SIM_OFFLINE=Pr\xc3\xbc"
	                 "fstand");
	env.emplace_back("LANG=C.UTF-8");
	WineConsole console = startUnderWine(env);
	if (!console.skipped.empty())
		GTEST_SKIP() << console.skipped;
	ASSERT_TRUE(prompted(console)) << console.screen;
	ASSERT_TRUE(type(console.master, "1 2 3 4\r"));
	EXPECT_TRUE(shown(console, holdLine, 60)) << console.screen;
	EXPECT_NE(console.screen.find("'Pr\xc3\xbc"
	                              "fstand'"),
	          std::string::npos)
	        << console.screen;
	ASSERT_TRUE(type(console.master, "\r"));
	EXPECT_EQ(endedWithin(console, 30), 0) << console.screen;
}

} // namespace
} // namespace backir
