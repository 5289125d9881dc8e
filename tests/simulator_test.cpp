// The simulator's contract, called directly: latency against time-out,
// unknown and offline robots, misuse, malformed settings. Its state lives
// for a process, so every case runs in a child of its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "pc-side-tovrik-library.h"
#include "quoting.hpp"
#include "rows.hpp"
#include "run.hpp"

namespace backir {
namespace {

struct Seen {
	std::string result; // what the case body returned
	std::string out;
	std::string err;
	std::string trace;
	bool traceLeft = false; // whether anything is at the trace's path afterwards
	int status = -1;
};

// Makes what the trace path names before the case runs; returns a
// descriptor to hold open while it runs, or -1.
using Prepare = std::function<int(const std::string &trace)>;

// Runs body in a child with only the given environment (a null value unsets
// the variable), standard input an empty file and standard output and error
// captured in files; prepare, if given, first makes what the trace path
// names. A child that hangs is ended after 20 s.
Seen simulate(const std::vector<std::pair<const char *, const char *>> &env,
              const std::function<std::string()> &body, const Prepare &prepare = {})
{
	const std::string name = backir::freshFolder("tovrik-sim");
	if (name.empty())
		return {};
	const std::filesystem::path folder = name;
	const int held = prepare ? prepare(folder / "trace") : -1;
	const pid_t pid = fork();
	if (pid == 0) {
		alarm(20);
		clearenv();
		setenv("TOVRIK_SIM_TRACE", (folder / "trace").c_str(), 1);
		for (const auto &[variable, value] : env) {
			if (value != nullptr)
				setenv(variable, value, 1);
			else
				unsetenv(variable);
		}
		const std::array<std::pair<const char *, int>, 3> streams{
		        {{"stdin", STDIN_FILENO}, {"stdout", STDOUT_FILENO}, {"stderr", STDERR_FILENO}}};
		for (const auto &[file, fd] : streams) {
			const int opened =
			        open((folder / file).c_str(),
			             (fd == STDIN_FILENO ? O_RDONLY : O_WRONLY) | O_CREAT | O_TRUNC, 0600);
			if (opened < 0 || dup2(opened, fd) < 0)
				_exit(127);
			close(opened);
		}
		std::ofstream((folder / "result").string()) << body();
		_exit(0);
	}
	int status = 0;
	waitpid(pid, &status, 0);
	if (held >= 0)
		close(held);
	// A FIFO is not read: opening it would wait for a writer.
	const bool traced = std::filesystem::is_regular_file(folder / "trace");
	Seen seen{backir::readFile(folder / "result"),
	          backir::readFile(folder / "stdout"),
	          backir::readFile(folder / "stderr"),
	          traced ? backir::readFile(folder / "trace") : std::string(),
	          std::filesystem::exists(std::filesystem::symlink_status(folder / "trace")),
	          WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)};
	std::filesystem::remove_all(folder);
	return seen;
}

// "result ms" for one wait: the result and how long it took.
std::string timedWait(std::int32_t address, std::int32_t timeout)
{
	const auto start = std::chrono::steady_clock::now();
	const int result = waitForUpdate(address, timeout);
	const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
	                        std::chrono::steady_clock::now() - start)
	                        .count();
	return std::to_string(result) + " " + std::to_string(ms);
}

// A wait for one of robots 1, 2 and 3, of which 3 is offline: its result,
// and the bounds of how long it took.
struct Timed {
	const char *name;
	const char *latency; // TOVRIK_SIM_LATENCY_US
	std::int32_t address;
	std::int32_t timeout;
	int result;
	int atLeastMs;
	int belowMs;
	bool signalled = false; // a signal with a handler arrives every 5 ms meanwhile
};

void ignoreSignal(int /*signal*/) {}

// Delivers SIGUSR1, caught by a handler that does nothing, every 5 ms: each
// one interrupts a sleep in progress.
void signalEvery5Ms()
{
	struct sigaction action = {};
	action.sa_handler = ignoreSignal;
	sigaction(SIGUSR1, &action, nullptr);
	sigevent event{};
	event.sigev_notify = SIGEV_SIGNAL;
	event.sigev_signo = SIGUSR1;
	timer_t timer{};
	const itimerspec every{{0, 5000000}, {0, 5000000}};
	if (timer_create(CLOCK_MONOTONIC, &event, &timer) == 0)
		timer_settime(timer, 0, &every, nullptr);
}

class Waiting : public testing::TestWithParam<Timed> {};

TEST_P(Waiting, ResultAndDuration)
{
	const Timed &t = GetParam();
	const Seen seen = simulate({{"TOVRIK_SIM_LATENCY_US", t.latency}, {"TOVRIK_SIM_OFFLINE", "3"}}, [&] {
		const std::array<std::int32_t, 3> robots{1, 2, 3};
		startCommunication(robots.data(), 3);
		if (t.signalled)
			signalEvery5Ms();
		std::string outcome = timedWait(t.address, t.timeout);
		stopCommunication();
		return outcome;
	});
	ASSERT_EQ(seen.status, 0) << seen.err;
	EXPECT_EQ(seen.err, "");
	int result = -1;
	int ms = -1;
	ASSERT_EQ(std::sscanf(seen.result.c_str(), "%d %d", &result, &ms), 2) << seen.result;
	EXPECT_EQ(result, t.result);
	EXPECT_GE(ms, t.atLeastMs);
	EXPECT_LT(ms, t.belowMs);
}

INSTANTIATE_TEST_SUITE_P(
        Robots, Waiting,
        testing::Values(Timed{.name = "latency_within_time_out_answers_after_latency",
                              .latency = "30000",
                              .address = 1,
                              .timeout = 100000,
                              .result = 0,
                              .atLeastMs = 30,
                              .belowMs = 100},
                        Timed{.name = "latency_equal_to_time_out_answers",
                              .latency = "50000",
                              .address = 2,
                              .timeout = 50000,
                              .result = 0,
                              .atLeastMs = 50,
                              .belowMs = 150},
                        Timed{.name = "latency_beyond_time_out_fails_after_whole_time_out",
                              .latency = "300000",
                              .address = 1,
                              .timeout = 60000,
                              .result = 1,
                              .atLeastMs = 60,
                              .belowMs = 300},
                        Timed{.name = "unknown_address_fails_after_whole_time_out",
                              .latency = "0",
                              .address = 9,
                              .timeout = 60000,
                              .result = 1,
                              .atLeastMs = 60,
                              .belowMs = 300},
                        // Nothing past the given list counts as given.
                        Timed{.name = "address_zero_not_given_fails_after_whole_time_out",
                              .latency = "0",
                              .address = 0,
                              .timeout = 60000,
                              .result = 1,
                              .atLeastMs = 60,
                              .belowMs = 300},
                        Timed{.name = "offline_robot_fails_after_whole_time_out",
                              .latency = "0",
                              .address = 3,
                              .timeout = 60000,
                              .result = 1,
                              .atLeastMs = 60,
                              .belowMs = 300},
                        Timed{.name = "negative_time_out_fails_at_once",
                              .latency = "0",
                              .address = 3,
                              .timeout = -5,
                              .result = 1,
                              .atLeastMs = 0,
                              .belowMs = 50},
                        // Taken as no time: a robot that answers at once still does.
                        Timed{.name = "negative_time_out_answered_by_a_robot_of_latency_zero",
                              .latency = "0",
                              .address = 1,
                              .timeout = -5,
                              .result = 0,
                              .atLeastMs = 0,
                              .belowMs = 50},
                        Timed{.name = "large_negative_time_out_waits_no_time",
                              .latency = "0",
                              .address = 9,
                              .timeout = -100000,
                              .result = 1,
                              .atLeastMs = 0,
                              .belowMs = 50},
                        Timed{.name = "latency_of_int32_max_never_answers_a_short_time_out",
                              .latency = "2147483647",
                              .address = 1,
                              .timeout = 20000,
                              .result = 1,
                              .atLeastMs = 20,
                              .belowMs = 200},
                        Timed{.name = "time_out_over_a_second_waits_it_whole",
                              .latency = "0",
                              .address = 9,
                              .timeout = 1200000,
                              .result = 1,
                              .atLeastMs = 1200,
                              .belowMs = 1500},
                        Timed{.name = "time_out_of_one_whole_second",
                              .latency = "0",
                              .address = 9,
                              .timeout = 1000000,
                              .result = 1,
                              .atLeastMs = 1000,
                              .belowMs = 1300},
                        Timed{.name = "time_out_of_two_whole_seconds",
                              .latency = "0",
                              .address = 9,
                              .timeout = 2000000,
                              .result = 1,
                              .atLeastMs = 2000,
                              .belowMs = 2300},
                        Timed{.name = "time_out_with_a_fraction_of_a_second",
                              .latency = "0",
                              .address = 9,
                              .timeout = 999000,
                              .result = 1,
                              .atLeastMs = 999,
                              .belowMs = 1300},
                        Timed{.name = "wait_interrupted_by_handled_signals_lasts_its_whole_time",
                              .latency = "0",
                              .address = 9,
                              .timeout = 100000,
                              .result = 1,
                              .atLeastMs = 100,
                              .belowMs = 300,
                              .signalled = true},
                        Timed{.name = "latency_interrupted_by_handled_signals_lasts_its_whole_time",
                              .latency = "80000",
                              .address = 1,
                              .timeout = 100000,
                              .result = 0,
                              .atLeastMs = 80,
                              .belowMs = 280,
                              .signalled = true}),
        rowName);

const std::function<std::string()> startAndStop = [] {
	const std::array<std::int32_t, 1> robots{1};
	startCommunication(robots.data(), 1);
	stopCommunication();
	return std::string();
};
const std::string startAndStopTraced = "startCommunication([1], 1)\nstopCommunication()\n";

// "1,2,...,count".
std::string addressList(int count)
{
	std::string list;
	for (int i = 1; i <= count; ++i)
		list += (i > 1 ? "," : "") + std::to_string(i);
	return list;
}

std::vector<std::int32_t> addresses(int count)
{
	std::vector<std::int32_t> list;
	for (int i = 1; i <= count; ++i)
		list.push_back(i);
	return list;
}

// Settings the simulator takes: the robots are started, each is switched on
// and waited for with the row's time-out, and the results are the row's.
struct Accepted {
	const char *name;
	std::string offline;
	std::string latency;
	std::vector<std::int32_t> robots;
	std::int32_t timeout = 1000;
	std::string result{};
	std::string trace{}; // the whole trace; empty: only its first line is checked
};

class Accepting : public testing::TestWithParam<Accepted> {};

TEST_P(Accepting, WithoutAWord)
{
	const Accepted &a = GetParam();
	const Seen seen = simulate(
	        {{"TOVRIK_SIM_OFFLINE", a.offline.c_str()}, {"TOVRIK_SIM_LATENCY_US", a.latency.c_str()}},
	        [&] {
		        const std::int32_t none = 0;
		        startCommunication(a.robots.empty() ? &none : a.robots.data(),
		                           static_cast<int>(a.robots.size()));
		        std::string results;
		        for (const std::int32_t r : a.robots) {
			        turnOnBackIR(r);
			        results += std::to_string(waitForUpdate(r, a.timeout));
		        }
		        stopCommunication();
		        return results;
	        });
	EXPECT_EQ(seen.status, 0);
	EXPECT_EQ(seen.result, a.result);
	EXPECT_EQ(seen.err, "");
	EXPECT_EQ(seen.out, "");
	if (!a.trace.empty()) {
		EXPECT_EQ(seen.trace, a.trace);
	} else {
		EXPECT_EQ(seen.trace.rfind("startCommunication([", 0), 0U) << seen.trace;
	}
}

INSTANTIATE_TEST_SUITE_P(
        Settings, Accepting,
        testing::Values(Accepted{.name = "signed_offline_addresses_and_latency_traced_one_line_a_call",
                                 .offline = "-7,+2",
                                 .latency = "+0",
                                 .robots = {-7, 2, 5},
                                 .result = "110",
                                 .trace = "startCommunication([-7, 2, 5], 3)\n"
                                          "turnOnBackIR(-7)\nwaitForUpdate(-7, 1000) -> 1\n"
                                          "turnOnBackIR(2)\nwaitForUpdate(2, 1000) -> 1\n"
                                          "turnOnBackIR(5)\nwaitForUpdate(5, 1000) -> 0\n"
                                          "stopCommunication()\n"},
                        Accepted{.name = "sixty_four_robots_and_offline_addresses",
                                 .offline = addressList(64),
                                 .latency = "0",
                                 .robots = addresses(64),
                                 .timeout = 0,
                                 .result = std::string(64, '1')},
                        Accepted{.name = "int32_max_as_offline_address",
                                 .offline = "2147483647",
                                 .latency = "0",
                                 .robots = {2147483647, 1},
                                 .result = "10"},
                        Accepted{.name = "all_offline",
                                 .offline = "all",
                                 .latency = "0",
                                 .robots = {1, 2},
                                 .result = "11"},
                        Accepted{.name = "empty_offline_list_is_none",
                                 .offline = "",
                                 .latency = "0",
                                 .robots = {1},
                                 .result = "0"},
                        Accepted{.name = "negative_time_out_traced_as_given",
                                 .offline = "",
                                 .latency = "1000",
                                 .robots = {1},
                                 .timeout = -5,
                                 .result = "1",
                                 .trace = "startCommunication([1], 1)\nturnOnBackIR(1)\n"
                                          "waitForUpdate(1, -5) -> 1\nstopCommunication()\n"},
                        Accepted{.name = "no_robots_at_all",
                                 .offline = "",
                                 .latency = "0",
                                 .robots = {},
                                 .trace = "startCommunication([], 0)\nstopCommunication()\n"}),
        rowName);

struct Misuse {
	const char *name;
	std::function<std::string()> body;
	// Each on standard error after "tovrik-sim: ", in the trace after "error: ".
	std::vector<std::string> messages;
	const char *result = "";
	std::string trace{}; // the whole trace, where the row pins it
};

class Misused : public testing::TestWithParam<Misuse> {};

TEST_P(Misused, ReportedOnStandardErrorAndInTraceWithoutCrash)
{
	const Misuse &m = GetParam();
	const Seen seen = simulate({{"TOVRIK_SIM_LATENCY_US", "0"}}, m.body);
	EXPECT_EQ(seen.status, 0);
	EXPECT_EQ(seen.result, m.result);
	std::string err;
	for (const std::string &message : m.messages) {
		err += "tovrik-sim: " + message + "\n";
		EXPECT_NE(seen.trace.find("error: " + message + "\n"), std::string::npos) << seen.trace;
	}
	EXPECT_EQ(seen.err, err);
	if (!m.trace.empty()) {
		EXPECT_EQ(seen.trace, m.trace);
	}
}

const std::string changed = ": the address array changed since startCommunication: ";

INSTANTIATE_TEST_SUITE_P(
        Calls, Misused,
        testing::Values(
                Misuse{.name = "call_before_start",
                       .body = [] { return std::to_string(waitForUpdate(1, 10)); },
                       .messages = {"waitForUpdate before startCommunication"},
                       .result = "1",
                       .trace =
                               "waitForUpdate(1, 10) -> 1\nerror: waitForUpdate before startCommunication\n"},
                Misuse{.name = "switch_on_as_the_first_call_traced",
                       .body =
                               [] {
	                               turnOnBackIR(5);
	                               return std::string();
                               },
                       .messages = {"turnOnBackIR before startCommunication"},
                       .trace = "turnOnBackIR(5)\nerror: turnOnBackIR before startCommunication\n"},
                Misuse{.name = "stop_as_the_first_call_traced",
                       .body =
                               [] {
	                               stopCommunication();
	                               return std::string();
                               },
                       .messages = {"stopCommunication before startCommunication"},
                       .result = "",
                       .trace = "stopCommunication()\nerror: stopCommunication before startCommunication\n"},
                // A refused stop closes nothing: the start that follows opens.
                Misuse{.name = "start_after_a_refused_stop_opens",
                       .body =
                               [] {
	                               const std::array<std::int32_t, 1> robots{1};
	                               stopCommunication();
	                               startCommunication(robots.data(), 1);
	                               return std::to_string(waitForUpdate(1, 1000));
                               },
                       .messages = {"stopCommunication before startCommunication"},
                       .result = "0"},
                // Robot 1 of the first list answers; 2 of the second does not.
                Misuse{.name = "second_start",
                       .body =
                               [] {
	                               const std::array<std::int32_t, 1> first{1};
	                               const std::array<std::int32_t, 1> second{2};
	                               startCommunication(first.data(), 1);
	                               startCommunication(second.data(), 1);
	                               std::string results = std::to_string(waitForUpdate(1, 1000));
	                               results += std::to_string(waitForUpdate(2, 1000));
	                               stopCommunication();
	                               return results;
                               },
                       .messages = {"startCommunication called again; the first call stands"},
                       .result = "01"},
                Misuse{.name = "negative_count",
                       .body =
                               [] {
	                               const std::array<std::int32_t, 1> robots{1};
	                               startCommunication(robots.data(), -1);
	                               return std::string();
                               },
                       .messages = {"startCommunication: needs an array of 0 to 64 addresses"}},
                Misuse{.name = "start_again_after_stop",
                       .body =
                               [] {
	                               const std::array<std::int32_t, 1> robots{1};
	                               startCommunication(robots.data(), 1);
	                               stopCommunication();
	                               startCommunication(robots.data(), 1);
	                               return std::string();
                               },
                       .messages = {"startCommunication called again; the first call stands"}},
                Misuse{.name = "sixty_five_robots",
                       .body =
                               [] {
	                               const std::array<std::int32_t, 65> robots{};
	                               startCommunication(robots.data(), 65);
	                               return std::string();
                               },
                       .messages = {"startCommunication: needs an array of 0 to 64 addresses"}},
                Misuse{.name = "call_after_stop",
                       .body =
                               [] {
	                               const std::array<std::int32_t, 1> robots{1};
	                               startCommunication(robots.data(), 1);
	                               stopCommunication();
	                               turnOnBackIR(1);
	                               return std::string();
                               },
                       .messages = {"turnOnBackIR after stopCommunication"},
                       .result = "",
                       .trace = "startCommunication([1], 1)\nstopCommunication()\nturnOnBackIR(1)\n"
                                "error: turnOnBackIR after stopCommunication\n"},
                // A known robot does not answer once communication is closed.
                Misuse{.name = "wait_after_stop_fails",
                       .body =
                               [] {
	                               const std::array<std::int32_t, 1> robots{1};
	                               startCommunication(robots.data(), 1);
	                               stopCommunication();
	                               return std::to_string(waitForUpdate(1, 1000));
                               },
                       .messages = {"waitForUpdate after stopCommunication"},
                       .result = "1"},
                Misuse{.name = "array_changed_since_start",
                       .body =
                               [] {
	                               std::array<std::int32_t, 2> robots{1, 2};
	                               startCommunication(robots.data(), 2);
	                               robots[1] = 9;
	                               stopCommunication();
	                               return std::string();
                               },
                       .messages = {"stopCommunication" + changed + "element 1 was 2, now 9"}},
                Misuse{.name = "array_changed_before_a_switch_on_reported",
                       .body =
                               [] {
	                               std::array<std::int32_t, 2> robots{1, 2};
	                               startCommunication(robots.data(), 2);
	                               robots[1] = 5;
	                               turnOnBackIR(1);
	                               robots[1] = 2;
	                               stopCommunication();
	                               return std::string();
                               },
                       .messages = {"turnOnBackIR" + changed + "element 1 was 2, now 5"}},
                Misuse{.name = "array_changed_before_a_wait_reported",
                       .body =
                               [] {
	                               std::array<std::int32_t, 2> robots{1, 2};
	                               startCommunication(robots.data(), 2);
	                               robots[0] = 4;
	                               const std::uint8_t result = waitForUpdate(2, 1000);
	                               robots[0] = 1;
	                               stopCommunication();
	                               return std::to_string(result);
                               },
                       .messages = {"waitForUpdate" + changed + "element 0 was 1, now 4"},
                       .result = "0"},
                // One report a call, for the first element that changed.
                Misuse{.name = "two_elements_changed_one_report_a_call",
                       .body =
                               [] {
	                               std::array<std::int32_t, 3> robots{1, 2, 3};
	                               startCommunication(robots.data(), 3);
	                               robots[0] = 7;
	                               robots[2] = 9;
	                               turnOnBackIR(2);
	                               stopCommunication();
	                               return std::string();
                               },
                       .messages = {"turnOnBackIR" + changed + "element 0 was 1, now 7",
                                    "stopCommunication" + changed + "element 0 was 1, now 7"}},
                Misuse{.name = "null_array",
                       .body =
                               [] {
	                               startCommunication(nullptr, 4);
	                               return std::string();
                               },
                       .messages = {"startCommunication: needs an array of 0 to 64 addresses"}}),
        rowName);

struct Setting {
	const char *name;
	const char *variable;
	std::string value;
	const char *message;
	std::string shown{}; // how the message quotes the value; empty: as it is, in single quotes
};

class Malformed : public testing::TestWithParam<Setting> {};

// A malformed setting is named on standard error and the default stands:
// no robot offline, and a latency of 1000 us, which a time-out of 500 us
// does not cover and one of 5000 us does.
TEST_P(Malformed, NamedAndDefaultUsed)
{
	const Setting &s = GetParam();
	const Seen seen = simulate({{s.variable, s.value.c_str()}}, [] {
		const std::array<std::int32_t, 2> robots{1, 2};
		startCommunication(robots.data(), 2);
		std::string results = std::to_string(waitForUpdate(1, 500));
		results += std::to_string(waitForUpdate(1, 5000)) + std::to_string(waitForUpdate(2, 5000));
		stopCommunication();
		return results;
	});
	EXPECT_EQ(seen.status, 0);
	EXPECT_EQ(seen.result, "100");
	const std::string shown = s.shown.empty() ? "'" + s.value + "'" : s.shown;
	EXPECT_EQ(seen.err, std::string("tovrik-sim: ") + s.variable + ": " + shown + " " + s.message + "\n");
}

constexpr const char *latencyMessage = "is not a number of microseconds from 0 to 2147483647; using 1000";
constexpr const char *offlineMessage =
        "is not 'all' or a list of at most 64 comma-separated robot addresses; no robot is offline";

// A value longer than 160 bytes is quoted cut, with its length.
std::string quotedCut(const std::string &value)
{
	return "'" + value.substr(0, 160) + "...' (" + std::to_string(value.size()) + " bytes)";
}

// A value of count bytes 0x01, quoted cut.
std::string escapedCut(std::size_t count)
{
	std::string shown = "'";
	for (int i = 0; i < 160; ++i)
		shown += "\\x01";
	return shown + "...' (" + std::to_string(count) + " bytes)";
}

INSTANTIATE_TEST_SUITE_P(Settings, Malformed,
                         testing::Values(Setting{.name = "latency_not_a_number",
                                                 .variable = "TOVRIK_SIM_LATENCY_US",
                                                 .value = "fast",
                                                 .message = latencyMessage},
                                         Setting{.name = "latency_negative",
                                                 .variable = "TOVRIK_SIM_LATENCY_US",
                                                 .value = "-1",
                                                 .message = latencyMessage},
                                         Setting{.name = "latency_trailing_unit",
                                                 .variable = "TOVRIK_SIM_LATENCY_US",
                                                 .value = "10ms",
                                                 .message = latencyMessage},
                                         Setting{.name = "latency_overflow",
                                                 .variable = "TOVRIK_SIM_LATENCY_US",
                                                 .value = "99999999999",
                                                 .message = latencyMessage},
                                         // What the environment holds reaches the terminal escaped.
                                         Setting{.name = "latency_with_terminal_controls_shown_escaped",
                                                 .variable = "TOVRIK_SIM_LATENCY_US",
                                                 .value = "\x1b[2J\x1b[31m",
                                                 .message = latencyMessage,
                                                 .shown = "'\\x1b[2J\\x1b[31m'"},
                                         Setting{.name = "offline_with_a_line_end_shown_on_one_line",
                                                 .variable = "TOVRIK_SIM_OFFLINE",
                                                 .value = "1\n2",
                                                 .message = offlineMessage,
                                                 .shown = "'1\\x0a2'"},
                                         // Each escape takes four bytes: the message has room for them.
                                         Setting{.name = "offline_of_200_control_bytes_escaped_and_cut",
                                                 .variable = "TOVRIK_SIM_OFFLINE",
                                                 .value = std::string(200, '\x01'),
                                                 .message = offlineMessage,
                                                 .shown = escapedCut(200)},
                                         Setting{.name = "offline_empty_item",
                                                 .variable = "TOVRIK_SIM_OFFLINE",
                                                 .value = "1,,2",
                                                 .message = offlineMessage},
                                         Setting{.name = "offline_trailing_comma",
                                                 .variable = "TOVRIK_SIM_OFFLINE",
                                                 .value = "1,",
                                                 .message = offlineMessage},
                                         Setting{.name = "offline_not_a_number",
                                                 .variable = "TOVRIK_SIM_OFFLINE",
                                                 .value = "one",
                                                 .message = offlineMessage},
                                         Setting{.name = "offline_sign_alone",
                                                 .variable = "TOVRIK_SIM_OFFLINE",
                                                 .value = "1,+",
                                                 .message = offlineMessage},
                                         Setting{.name = "offline_two_signs",
                                                 .variable = "TOVRIK_SIM_OFFLINE",
                                                 .value = "+-1",
                                                 .message = offlineMessage},
                                         Setting{.name = "offline_all_with_more",
                                                 .variable = "TOVRIK_SIM_OFFLINE",
                                                 .value = "allx",
                                                 .message = offlineMessage},
                                         Setting{.name = "offline_above_int32",
                                                 .variable = "TOVRIK_SIM_OFFLINE",
                                                 .value = "2147483648",
                                                 .message = offlineMessage},
                                         Setting{.name = "offline_below_int32",
                                                 .variable = "TOVRIK_SIM_OFFLINE",
                                                 .value = "-2147483649",
                                                 .message = offlineMessage},
                                         Setting{.name = "offline_65_addresses_quoted_cut",
                                                 .variable = "TOVRIK_SIM_OFFLINE",
                                                 .value = addressList(65),
                                                 .message = offlineMessage,
                                                 .shown = quotedCut(addressList(65))},
                                         // The reason stays whole however long the value.
                                         Setting{.name = "offline_of_120_kb_quoted_cut_reason_whole",
                                                 .variable = "TOVRIK_SIM_OFFLINE",
                                                 .value = std::string(120000, 'x'),
                                                 .message = offlineMessage,
                                                 .shown = quotedCut(std::string(120000, 'x'))}),
                         rowName);

// A malformed setting's value is quoted as every message quotes a value:
// without a UTF-8 locale, and in one.
class SettingQuoting : public testing::TestWithParam<Quoting> {};

void namedAndQuoted(const Quoting &q, const char *lang)
{
	const Seen seen = simulate({{"TOVRIK_SIM_OFFLINE", q.value.c_str()}, {"LANG", lang}}, startAndStop);
	EXPECT_EQ(seen.status, 0);
	EXPECT_EQ(seen.err, "tovrik-sim: TOVRIK_SIM_OFFLINE: " + shown(q, lang != nullptr, false) + " " +
	                            offlineMessage + "\n");
}

TEST_P(SettingQuoting, WithoutAUtf8Locale)
{
	namedAndQuoted(GetParam(), nullptr);
}

TEST_P(SettingQuoting, InAUtf8Locale)
{
	namedAndQuoted(GetParam(), "C.UTF-8");
}

INSTANTIATE_TEST_SUITE_P(Values, SettingQuoting, testing::ValuesIn(quotingCases(160)), rowName);

// Which locale shows UTF-8 as text: the first of LC_ALL, LC_CTYPE and LANG
// that is set and not empty names it.
struct Locale {
	const char *name;
	const char *lcAll = nullptr;
	const char *lcCtype = nullptr;
	const char *lang = nullptr;
	bool text = false;
};

class Locales : public testing::TestWithParam<Locale> {};

TEST_P(Locales, DecideWhetherUtf8IsShown)
{
	const Locale &l = GetParam();
	const Quoting utf8 = quotingCases(160)[3];
	ASSERT_EQ(utf8.name, "utf8_text_shown_in_a_utf8_locale_only");
	const Seen seen = simulate({{"TOVRIK_SIM_OFFLINE", utf8.value.c_str()},
	                            {"LC_ALL", l.lcAll},
	                            {"LC_CTYPE", l.lcCtype},
	                            {"LANG", l.lang}},
	                           startAndStop);
	EXPECT_EQ(seen.err, "tovrik-sim: TOVRIK_SIM_OFFLINE: " + shown(utf8, l.text, false) + " " +
	                            offlineMessage + "\n");
}

INSTANTIATE_TEST_SUITE_P(
        Settings, Locales,
        testing::Values(
                Locale{.name = "lang_c_utf8", .lang = "C.UTF-8", .text = true},
                Locale{.name = "lc_ctype_lower_case_without_hyphen", .lcCtype = "de_DE.utf8", .text = true},
                Locale{.name = "utf8_with_a_modifier", .lang = "sr_RS.UTF-8@latin", .text = true},
                Locale{.name = "lc_all_c_overrides_lang", .lcAll = "C", .lang = "C.UTF-8"},
                Locale{.name = "lc_ctype_latin1_overrides_lang",
                       .lcCtype = "de_DE.ISO-8859-1",
                       .lang = "C.UTF-8"},
                Locale{.name = "empty_lc_all_passed_over", .lcAll = "", .lang = "C.UTF-8", .text = true},
                Locale{.name = "codeset_that_only_starts_as_utf8", .lang = "C.UTF-80"},
                Locale{.name = "no_locale_at_all"}),
        rowName);

// Where the trace goes: what the trace path names before the run (made by
// prepare), what the run leaves there and what it says. In err, "PATH"
// stands for the trace path as messages quote it.
struct Destination {
	const char *name;
	Prepare prepare = {};
	std::function<std::string()> body = startAndStop;
	std::string err{};
	std::string trace{};        // what the trace file holds afterwards, if it is one
	const char *path = nullptr; // TOVRIK_SIM_TRACE; nullptr: the file "trace" of the case's folder
	std::string result{};
	bool left = true; // whether anything is at the path afterwards
};

class TraceDestination : public testing::TestWithParam<Destination> {};

std::string quotedPath(const std::string &path)
{
	return path.size() > 160 ? quotedCut(path) : "'" + path + "'";
}

TEST_P(TraceDestination, WrittenAsItCanBe)
{
	const Destination &d = GetParam();
	std::string path;
	std::vector<std::pair<const char *, const char *>> env;
	if (d.path != nullptr)
		env.emplace_back("TOVRIK_SIM_TRACE", d.path);
	const Seen seen = simulate(env, d.body, [&](const std::string &trace) {
		path = d.path != nullptr ? d.path : trace;
		return d.prepare ? d.prepare(trace) : -1;
	});
	std::string err = d.err;
	for (std::size_t at = 0; (at = err.find("PATH", at)) != std::string::npos;)
		err.replace(at, 4, quotedPath(path));
	EXPECT_EQ(seen.status, 0);
	EXPECT_EQ(seen.result, d.result);
	EXPECT_EQ(seen.err, err);
	EXPECT_EQ(seen.out, "");
	EXPECT_EQ(seen.trace, d.trace);
	if (d.path == nullptr) {
		EXPECT_EQ(seen.traceLeft, d.left);
	}
}

// A file name longer than any file system takes.
const std::string longPath = "/tmp/" + std::string(5000, 'x');

// A trace file that holds TEXT before the run.
Prepare holding(const char *text)
{
	return [text](const std::string &trace) {
		std::ofstream(trace) << text;
		return -1;
	};
}

// 10000 lines traced, with a signal every 5 ms meanwhile if signalled:
// whether that took less than 0.9 s.
std::function<std::string()> manyLinesTimed(bool signalled)
{
	return [signalled] {
		if (signalled)
			signalEvery5Ms();
		const auto start = std::chrono::steady_clock::now();
		const std::array<std::int32_t, 1> robots{1};
		startCommunication(robots.data(), 1);
		for (int i = 0; i < 10000; ++i)
			turnOnBackIR(1);
		stopCommunication();
		return std::chrono::steady_clock::now() - start < std::chrono::milliseconds(900)
		               ? std::string("within 0.9 s")
		               : std::string("over 0.9 s");
	};
}

const std::string stalledReader = "tovrik-sim: TOVRIK_SIM_TRACE: cannot write PATH: its reader has stopped "
                                  "reading; the trace is incomplete\n";

// How many descriptors the process has open.
std::size_t openDescriptors()
{
	std::size_t count = 0;
	for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd")) {
		(void)entry;
		++count;
	}
	return count - 1; // less the iterator's own
}

// Starts and stops: whether the library then holds no more descriptors than
// the trace's, of which there are traces (0 or 1).
std::function<std::string()> descriptorsLeft(std::size_t traces)
{
	return [traces] {
		const std::size_t before = openDescriptors();
		startAndStop();
		const std::size_t more = openDescriptors() - before;
		return more == traces ? std::string("only the trace's left open")
		                      : std::to_string(more) + " more open";
	};
}

// With the given standard stream closed and no descriptor left above the
// standard ones: starts and stops.
std::function<std::string()> atTheDescriptorLimitWithout(int stream)
{
	return [stream] {
		rlimit was{};
		getrlimit(RLIMIT_NOFILE, &was);
		const rlimit three{3, was.rlim_max};
		close(stream);
		setrlimit(RLIMIT_NOFILE, &three);
		std::string result = startAndStop();
		setrlimit(RLIMIT_NOFILE, &was);
		return result;
	};
}

const std::string tooManyFiles =
        "tovrik-sim: TOVRIK_SIM_TRACE: cannot open PATH: Too many open files; no trace is written\n";

// A FIFO with a reader that holds it open and never reads.
int stalledFifo(const std::string &trace)
{
	mkfifo(trace.c_str(), 0600);
	return open(trace.c_str(), O_RDONLY | O_NONBLOCK);
}

INSTANTIATE_TEST_SUITE_P(
        Paths, TraceDestination,
        testing::Values(
                Destination{.name = "file_appended_not_truncated",
                            .prepare = holding("earlier run\n"),
                            .trace = "earlier run\n" + startAndStopTraced},
                // A line that a full disk or a size limit cut is not glued to
                // this run's first line.
                Destination{.name = "file_ending_in_a_cut_line_gets_a_line_end_first",
                            .prepare = holding("startCommunicati"),
                            .body = descriptorsLeft(1),
                            .trace = "startCommunicati\n" + startAndStopTraced,
                            .result = "only the trace's left open"},
                Destination{
                        .name = "fifo_without_reader_refused_at_once",
                        .prepare =
                                [](const std::string &trace) {
	                                mkfifo(trace.c_str(), 0600);
	                                return -1;
                                },
                        .err = "tovrik-sim: TOVRIK_SIM_TRACE: cannot open PATH: No such device or address; "
                               "no trace is written\n"},
                // A reader that stops reading holds the robots up for a
                // moment at most, once.
                Destination{.name = "fifo_whose_reader_stalls_costs_one_short_wait",
                            .prepare = stalledFifo,
                            .body = manyLinesTimed(false),
                            .err = stalledReader,
                            .result = "within 0.9 s"},
                // Signals that interrupt that wait do not make it endless.
                Destination{.name = "fifo_whose_reader_stalls_while_signals_arrive_costs_one_short_wait",
                            .prepare = stalledFifo,
                            .body = manyLinesTimed(true),
                            .err = stalledReader,
                            .result = "within 0.9 s"},
                // Trace lines would land in the report or the dialogue.
                Destination{.name = "standard_output_refused_and_closed",
                            .body = descriptorsLeft(0),
                            .err = "tovrik-sim: TOVRIK_SIM_TRACE: PATH is the program's standard output; no "
                                   "trace is written\n",
                            .path = "/dev/stdout",
                            .result = "only the trace's left open"},
                Destination{.name = "standard_input_refused",
                            .err = "tovrik-sim: TOVRIK_SIM_TRACE: PATH is the program's standard input; no "
                                   "trace is written\n",
                            .path = "/dev/stdin"},
                Destination{.name = "standard_error_takes_the_trace",
                            .err = startAndStopTraced,
                            .path = "/dev/stderr"},
                Destination{.name = "path_too_long_quoted_cut_reason_whole",
                            .err = "tovrik-sim: TOVRIK_SIM_TRACE: cannot open PATH: File name too long; no "
                                   "trace is written\n",
                            .path = longPath.c_str()},
                // With standard output closed and no descriptor left above
                // the standard ones, the cause is named and the file that
                // could not be used is not left behind.
                Destination{.name = "descriptor_limit_named_and_no_file_left",
                            .body = atTheDescriptorLimitWithout(STDOUT_FILENO),
                            .err = tooManyFiles,
                            .left = false},
                // The same with standard input closed, whose descriptor the
                // file takes first.
                Destination{.name = "descriptor_limit_with_standard_input_closed_no_file_left",
                            .body = atTheDescriptorLimitWithout(STDIN_FILENO),
                            .err = tooManyFiles,
                            .left = false},
                // A line end is asked of the file through a descriptor of its
                // own, which may be that of closed standard input.
                Destination{.name = "file_ending_in_a_cut_line_with_standard_input_closed",
                            .prepare = holding("startCommunicati"),
                            .body =
                                    [] {
	                                    close(STDIN_FILENO);
	                                    return descriptorsLeft(1)();
                                    },
                            .trace = "startCommunicati\n" + startAndStopTraced,
                            .result = "only the trace's left open"},
                // The trace is created readable for all, as the umask allows.
                Destination{.name = "file_created_with_the_umask_mode",
                            .body =
                                    [] {
	                                    umask(022);
	                                    startAndStop();
	                                    const char *trace = std::getenv("TOVRIK_SIM_TRACE");
	                                    struct stat made = {};
	                                    if (trace == nullptr || stat(trace, &made) != 0)
		                                    return std::string("no trace");
	                                    return std::to_string(made.st_mode & 07777U);
                                    },
                            .trace = startAndStopTraced,
                            .result = std::to_string(0644)},
                // A link to where nothing is: nothing is made through it.
                Destination{.name = "dangling_link_not_followed",
                            .prepare =
                                    [](const std::string &trace) {
	                                    symlink((trace + ".target").c_str(), trace.c_str());
	                                    return -1;
                                    },
                            .body =
                                    [] {
	                                    startAndStop();
	                                    const char *trace = std::getenv("TOVRIK_SIM_TRACE");
	                                    if (trace == nullptr)
		                                    return std::string("no trace path");
	                                    return std::string(
	                                            std::filesystem::exists(std::string(trace) + ".target")
	                                                    ? "made"
	                                                    : "not made");
                                    },
                            .err = "tovrik-sim: TOVRIK_SIM_TRACE: cannot open PATH: No such file or "
                                   "directory; no trace is written\n",
                            .result = "not made"},
                // /dev/null is no stream that trace lines could corrupt, even
                // where it is standard input too.
                Destination{.name = "null_device_taken_when_it_is_standard_input_too",
                            .body =
                                    [] {
	                                    const int null = open("/dev/null", O_RDONLY);
	                                    if (null < 0 || dup2(null, STDIN_FILENO) < 0)
		                                    return std::string("no /dev/null");
	                                    close(null);
	                                    return startAndStop();
                                    },
                            .path = "/dev/null"},
                Destination{.name = "empty_path_is_no_trace", .path = ""}),
        rowName);

// With standard streams closed, the trace must not take their descriptors,
// or the program's dialogue or errors would be written into it; and the
// trace's own descriptor is not inherited by a program that this one runs.
struct Closed {
	const char *name;
	std::vector<int> streams;
};

class StreamsClosed : public testing::TestWithParam<Closed> {};

TEST_P(StreamsClosed, TraceTakesNoStandardDescriptorAndIsNotInherited)
{
	const Closed &c = GetParam();
	const Seen seen = simulate({}, [&] {
		for (const int fd : c.streams)
			close(fd);
		const std::array<std::int32_t, 1> robots{1};
		startCommunication(robots.data(), 1);
		std::string found;
		for (const int fd : c.streams)
			if (fcntl(fd, F_GETFD) >= 0)
				found += "descriptor " + std::to_string(fd) + " taken; ";
		// The one descriptor that names the trace.
		for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd")) {
			std::error_code error;
			const auto target = std::filesystem::read_symlink(entry.path(), error);
			if (!error && target.filename() == "trace") {
				const int fd = std::stoi(entry.path().filename().string());
				found += "trace on " +
				         std::string(fd > 2 ? "a high descriptor" : "a standard one");
				found += (fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0 ? ", not inherited"
				                                                : ", inherited";
			}
		}
		stopCommunication();
		return found;
	});
	EXPECT_EQ(seen.result, "trace on a high descriptor, not inherited");
	EXPECT_EQ(seen.trace, "startCommunication([1], 1)\nstopCommunication()\n");
}

INSTANTIATE_TEST_SUITE_P(Descriptors, StreamsClosed,
                         testing::Values(Closed{"all_three", {0, 1, 2}}, Closed{"only_standard_error", {2}},
                                         Closed{"only_standard_output", {1}}, Closed{"none", {}}),
                         rowName);

// Without TOVRIK_SIM_TRACE nothing is written anywhere: not to standard
// input, which a console opens for reading and writing (here a file opened
// so), nor to any other descriptor.
TEST(Simulator, WithoutTraceWritesToNoDescriptor)
{
	std::string in;
	const auto inFolder = [&](const std::string &trace) {
		in = std::filesystem::path(trace).replace_filename("in").string();
		return -1;
	};
	const Seen seen = simulate(
	        {{"TOVRIK_SIM_TRACE", nullptr}, {"TOVRIK_SIM_OFFLINE", "1"}},
	        [&] {
		        const std::string typed = "1 2 3 4\n";
		        const int fd = open(in.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
		        if (fd < 0 ||
		            write(fd, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size()) ||
		            lseek(fd, 0, SEEK_SET) != 0 || dup2(fd, STDIN_FILENO) < 0 ||
		            dup2(fd, STDOUT_FILENO) < 0)
			        return std::string("set-up failed");
		        close(fd);
		        const std::array<std::int32_t, 2> robots{1, 2};
		        startCommunication(robots.data(), 2);
		        turnOnBackIR(1);
		        std::string results = std::to_string(waitForUpdate(1, 1000));
		        stopCommunication();
		        return results + " " + backir::readFile(in);
	        },
	        inFolder);
	EXPECT_EQ(seen.result, "1 1 2 3 4\n");
	EXPECT_EQ(seen.err, "");
}

// A trace line that cannot be written is reported once on standard error;
// the calls go on as before.
struct Lost {
	const char *name;
	const char *trace; // nullptr: the trace file, already as large as the file-size limit
	const char *reason;
};

class TraceLost : public testing::TestWithParam<Lost> {};

constexpr rlim_t sizeLimit = 4096;
const std::string filler(sizeLimit, '-');

TEST_P(TraceLost, ReportedOnceAndTheRunGoesOn)
{
	const Lost &l = GetParam();
	std::string path;
	const Seen seen = simulate(
	        {{"TOVRIK_SIM_OFFLINE", "2"}, {"TOVRIK_SIM_LATENCY_US", "0"}},
	        [&] {
		        if (l.trace != nullptr) {
			        setenv("TOVRIK_SIM_TRACE", l.trace, 1);
		        } else {
			        std::signal(SIGXFSZ, SIG_IGN);
			        const rlimit full{sizeLimit, RLIM_INFINITY};
			        setrlimit(RLIMIT_FSIZE, &full);
		        }
		        const std::array<std::int32_t, 2> robots{1, 2};
		        startCommunication(robots.data(), 2);
		        std::string results;
		        for (const std::int32_t r : robots) {
			        turnOnBackIR(r);
			        results += std::to_string(waitForUpdate(r, 1000));
		        }
		        stopCommunication();
		        return results;
	        },
	        [&](const std::string &trace) {
		        path = l.trace != nullptr ? l.trace : trace;
		        if (l.trace == nullptr)
			        std::ofstream(trace) << filler;
		        return -1;
	        });
	EXPECT_EQ(seen.status, 0);
	EXPECT_EQ(seen.result, "01");
	EXPECT_EQ(seen.err, "tovrik-sim: TOVRIK_SIM_TRACE: cannot write '" + path + "': " + l.reason +
	                            "; the trace is incomplete\n");
	EXPECT_EQ(seen.trace, l.trace != nullptr ? "" : filler);
}

INSTANTIATE_TEST_SUITE_P(Writes, TraceLost,
                         testing::Values(Lost{"full_device", "/dev/full", "No space left on device"},
                                         Lost{"file_size_limit", nullptr, "File too large"}),
                         rowName);

// Whether the trace ends in a cut line is asked once, not before every
// line: 100000 lines to a file cost about what they cost to /dev/null,
// where nothing is asked (asking before each line takes about five times
// as long). The cost is the processor time that the lines take, not the
// time they take: a disk that other programs keep busy makes the writes
// wait, and a busy machine makes the run wait for a processor, but
// neither makes it work more.
TEST(Simulator, TraceAsksForACutLineOnceNotForEveryLine)
{
	const auto lines = [] {
		const std::array<std::int32_t, 1> robots{1};
		startCommunication(robots.data(), 1);
		const std::clock_t start = std::clock();
		for (int i = 0; i < 100000; ++i)
			turnOnBackIR(1);
		const long long us = static_cast<long long>(std::clock() - start) * 1000000 / CLOCKS_PER_SEC;
		stopCommunication();
		return std::to_string(us);
	};
	// The shortest of three runs: a busy machine can make a run only longer.
	const auto shortest = [&](const std::vector<std::pair<const char *, const char *>> &env) {
		long best = LONG_MAX;
		for (int i = 0; i < 3; ++i) {
			const Seen seen = simulate(env, lines);
			EXPECT_EQ(seen.err, "");
			best = std::min(best, std::atol(seen.result.c_str()));
		}
		return best;
	};
	const long toNull = shortest({{"TOVRIK_SIM_TRACE", "/dev/null"}});
	const long toFile = shortest({}); // the case's own trace file
	EXPECT_LT(toFile, (3 * toNull) + 50000) << "/dev/null: " << toNull << " us";
}

// A line that the size limit cut is ended before the first line that can
// be written again, once the limit is lifted: the lines after it are whole.
TEST(Simulator, TraceLineCutByTheSizeLimitEndedOnceWritingWorksAgain)
{
	std::string path;
	const Seen seen = simulate(
	        {{"TOVRIK_SIM_LATENCY_US", "0"}},
	        [] {
		        std::signal(SIGXFSZ, SIG_IGN);
		        const rlimit tight{sizeLimit + 10, RLIM_INFINITY};
		        setrlimit(RLIMIT_FSIZE, &tight);
		        const std::array<std::int32_t, 1> robots{1};
		        startCommunication(robots.data(), 1);
		        const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
		        setrlimit(RLIMIT_FSIZE, &none);
		        turnOnBackIR(1);
		        stopCommunication();
		        return std::string();
	        },
	        [&](const std::string &trace) {
		        path = trace;
		        std::ofstream(trace) << filler;
		        return -1;
	        });
	EXPECT_EQ(seen.status, 0);
	EXPECT_EQ(seen.err, "tovrik-sim: TOVRIK_SIM_TRACE: cannot write '" + path +
	                            "': File too large; the trace is incomplete\n");
	// The filler ends mid-line too, so the first line starts with a line end.
	EXPECT_EQ(seen.trace, filler + "\nstartComm\nturnOnBackIR(1)\nstopCommunication()\n");
}

} // namespace

namespace {

// A trace FIFO whose reader starts a little late and reads slowly gets
// every line: the writes wait for it while it reads, instead of failing once
// the pipe is full.
TEST(Simulator, TraceFifoWithASlowReaderLosesNoLine)
{
	constexpr int turns = 10000;
	pid_t reader = -1;
	int counted[2] = {-1, -1};
	ASSERT_EQ(pipe(counted), 0);
	// The reader counts the lines it gets and sends the count back.
	const auto startReader = [&](const std::string &trace) {
		mkfifo(trace.c_str(), 0600);
		// Opened here, so that the simulator's open finds a reader.
		const int fd = open(trace.c_str(), O_RDONLY | O_NONBLOCK);
		reader = fork();
		if (reader == 0) {
			close(counted[0]);
			usleep(50000);
			fcntl(fd, F_SETFL, 0);
			// A read finds no writer, and returns 0, until the simulator
			// has opened its end, which a busy machine may delay: only once
			// a line has come is that the end of the trace (or after 20 s
			// of none).
			long lines = 0;
			char buffer[512];
			for (int idle = 0; lines == 0 ? idle < 20000 : true; usleep(1000)) {
				const ssize_t n = read(fd, buffer, sizeof buffer);
				if (n > 0)
					lines += std::count(buffer, buffer + n, '\n');
				else if (lines > 0)
					break;
				else
					++idle;
			}
			const std::string text = std::to_string(lines);
			(void)!write(counted[1], text.data(), text.size());
			_exit(0);
		}
		close(fd);
		close(counted[1]);
		return -1;
	};
	const Seen seen = simulate(
	        {},
	        [] {
		        const std::array<std::int32_t, 1> robots{1};
		        startCommunication(robots.data(), 1);
		        for (int i = 0; i < turns; ++i)
			        turnOnBackIR(1);
		        stopCommunication();
		        return std::string("done");
	        },
	        startReader);
	ASSERT_GT(reader, 0);
	char text[32] = {};
	const ssize_t n = read(counted[0], text, sizeof text - 1);
	close(counted[0]);
	waitpid(reader, nullptr, 0);
	EXPECT_EQ(seen.result, "done");
	EXPECT_EQ(seen.err, "");
	EXPECT_EQ(std::string(text, n > 0 ? static_cast<std::size_t>(n) : 0), std::to_string(turns + 2));
}

} // namespace
} // namespace backir
