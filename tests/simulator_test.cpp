// The simulator's contract, called directly: latency against time-out,
// unknown and offline robots, misuse, malformed settings. Its state lives
// for a process, so every case runs in a child of its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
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
#include "rows.hpp"
#include "run.hpp"

namespace backir {
namespace {

struct Seen {
	std::string result; // what the case body returned
	std::string err;
	std::string trace;
	int status = -1;
};

// Runs body in a child with only the given environment (a null value unsets
// the variable) and its standard error captured; prepare, if given, first
// makes what the trace path names.
// A child that hangs is ended after 20 s.
Seen simulate(const std::vector<std::pair<const char *, const char *>> &env,
              const std::function<std::string()> &body,
              const std::function<void(const std::string &trace)> &prepare = {})
{
	const std::string name = backir::freshFolder("tovrik-sim");
	if (name.empty())
		return {};
	const std::filesystem::path folder = name;
	if (prepare)
		prepare(folder / "trace");
	const pid_t pid = fork();
	if (pid == 0) {
		alarm(20);
		clearenv();
		setenv("TOVRIK_SIM_TRACE", (folder / "trace").c_str(), 1);
		for (const auto &[name, value] : env) {
			if (value != nullptr)
				setenv(name, value, 1);
			else
				unsetenv(name);
		}
		const int err = open((folder / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
		if (err < 0 || dup2(err, STDERR_FILENO) < 0)
			_exit(127);
		close(err);
		std::ofstream((folder / "result").string()) << body();
		_exit(0);
	}
	int status = 0;
	waitpid(pid, &status, 0);
	// A FIFO is not read: opening it would wait for a writer.
	const bool traced = std::filesystem::is_regular_file(folder / "trace");
	Seen seen{backir::readFile(folder / "result"), backir::readFile(folder / "stderr"),
	          traced ? backir::readFile(folder / "trace") : std::string(),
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

struct Timed {
	const char *name;
	const char *latency;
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
        testing::Values(
                Timed{"latency_within_time_out_answers_after_latency", "30000", 1, 100000, 0, 30, 100},
                Timed{"latency_equal_to_time_out_answers", "50000", 2, 50000, 0, 50, 150},
                Timed{"latency_beyond_time_out_fails_after_whole_time_out", "300000", 1, 60000, 1, 60, 300},
                Timed{"unknown_address_fails_after_whole_time_out", "0", 9, 60000, 1, 60, 300},
                Timed{"offline_robot_fails_after_whole_time_out", "0", 3, 60000, 1, 60, 300},
                Timed{"negative_time_out_fails_at_once", "0", 3, -5, 1, 0, 50},
                Timed{"large_negative_time_out_waits_no_time", "0", 9, -100000, 1, 0, 50},
                Timed{"latency_of_int32_max_never_answers_a_short_time_out", "2147483647", 1, 20000, 1, 20,
                      200},
                Timed{"time_out_over_a_second_waits_it_whole", "0", 9, 1200000, 1, 1200, 1500},
                Timed{"time_out_with_a_fraction_of_a_second", "0", 9, 999000, 1, 999, 1300},
                Timed{"wait_interrupted_by_handled_signals_lasts_its_whole_time", "0", 9, 100000, 1, 100, 300,
                      true},
                Timed{"latency_interrupted_by_handled_signals_lasts_its_whole_time", "80000", 1, 100000, 0,
                      80, 280, true}),
        rowName);

TEST(Simulator, TraceHasOneLinePerCallWithResults)
{
	const Seen seen = simulate({{"TOVRIK_SIM_OFFLINE", "-7,+2"}, {"TOVRIK_SIM_LATENCY_US", "+0"}}, [] {
		const std::array<std::int32_t, 3> robots{-7, 2, 5};
		startCommunication(robots.data(), 3);
		std::string results;
		for (const std::int32_t r : robots) {
			turnOnBackIR(r);
			results += std::to_string(waitForUpdate(r, 1000));
		}
		stopCommunication();
		return results;
	});
	EXPECT_EQ(seen.result, "110");
	EXPECT_EQ(seen.err, "");
	EXPECT_EQ(seen.trace, "startCommunication([-7, 2, 5], 3)\n"
	                      "turnOnBackIR(-7)\nwaitForUpdate(-7, 1000) -> 1\n"
	                      "turnOnBackIR(2)\nwaitForUpdate(2, 1000) -> 1\n"
	                      "turnOnBackIR(5)\nwaitForUpdate(5, 1000) -> 0\n"
	                      "stopCommunication()\n");
}

struct Misuse {
	const char *name;
	std::function<std::string()> body;
	const char *message; // on standard error after "tovrik-sim: ", in the trace after "error: "
	const char *result = "";
};

class Misused : public testing::TestWithParam<Misuse> {};

TEST_P(Misused, ReportedOnStandardErrorAndInTraceWithoutCrash)
{
	const Misuse &m = GetParam();
	const Seen seen = simulate({{"TOVRIK_SIM_LATENCY_US", "0"}}, m.body);
	EXPECT_EQ(seen.status, 0);
	EXPECT_EQ(seen.result, m.result);
	EXPECT_EQ(seen.err, std::string("tovrik-sim: ") + m.message + "\n");
	EXPECT_NE(seen.trace.find(std::string("error: ") + m.message + "\n"), std::string::npos)
	        << seen.trace;
}

INSTANTIATE_TEST_SUITE_P(
        Calls, Misused,
        testing::Values(Misuse{"call_before_start", [] { return std::to_string(waitForUpdate(1, 10)); },
                               "waitForUpdate before startCommunication", "1"},
                        // Robot 1 of the first list answers; 2 of the second does not.
                        Misuse{"second_start",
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
                               "startCommunication called again; the first call stands", "01"},
                        Misuse{"negative_count",
                               [] {
	                               const std::array<std::int32_t, 1> robots{1};
	                               startCommunication(robots.data(), -1);
	                               return std::string();
                               },
                               "startCommunication: needs an array of 0 to 64 addresses"},
                        Misuse{"start_again_after_stop",
                               [] {
	                               const std::array<std::int32_t, 1> robots{1};
	                               startCommunication(robots.data(), 1);
	                               stopCommunication();
	                               startCommunication(robots.data(), 1);
	                               return std::string();
                               },
                               "startCommunication called again; the first call stands"},
                        Misuse{"sixty_five_robots",
                               [] {
	                               const std::array<std::int32_t, 65> robots{};
	                               startCommunication(robots.data(), 65);
	                               return std::string();
                               },
                               "startCommunication: needs an array of 0 to 64 addresses"},
                        Misuse{"call_after_stop",
                               [] {
	                               const std::array<std::int32_t, 1> robots{1};
	                               startCommunication(robots.data(), 1);
	                               stopCommunication();
	                               turnOnBackIR(1);
	                               return std::string();
                               },
                               "turnOnBackIR after stopCommunication"},
                        Misuse{"array_changed_since_start",
                               [] {
	                               std::array<std::int32_t, 2> robots{1, 2};
	                               startCommunication(robots.data(), 2);
	                               robots[1] = 9;
	                               stopCommunication();
	                               return std::string();
                               },
                               "stopCommunication: the address array changed since "
                               "startCommunication: element 1 was 2, now 9"},
                        Misuse{"null_array",
                               [] {
	                               startCommunication(nullptr, 4);
	                               return std::string();
                               },
                               "startCommunication: needs an array of 0 to 64 addresses"}),
        rowName);

struct Setting {
	const char *name;
	const char *variable;
	const char *value;
	const char *message;
};

class Malformed : public testing::TestWithParam<Setting> {};

// A malformed setting is named on standard error and the default stands:
// no robot offline, and a latency of 1000 us, which a time-out of 500 us
// does not cover and one of 5000 us does.
TEST_P(Malformed, NamedAndDefaultUsed)
{
	const Setting &s = GetParam();
	const Seen seen = simulate({{s.variable, s.value}}, [] {
		const std::array<std::int32_t, 2> robots{1, 2};
		startCommunication(robots.data(), 2);
		std::string results = std::to_string(waitForUpdate(1, 500));
		results += std::to_string(waitForUpdate(1, 5000)) + std::to_string(waitForUpdate(2, 5000));
		stopCommunication();
		return results;
	});
	EXPECT_EQ(seen.status, 0);
	EXPECT_EQ(seen.result, "100");
	EXPECT_EQ(seen.err,
	          std::string("tovrik-sim: ") + s.variable + ": '" + s.value + "' " + s.message + "\n");
}

// "1,2,...,count".
const std::string &addressList(int count)
{
	static std::array<std::string, 66> lists;
	std::string &list = lists.at(static_cast<std::size_t>(count));
	if (list.empty())
		for (int i = 1; i <= count; ++i) {
			if (i > 1)
				list += ',';
			list += std::to_string(i);
		}
	return list;
}

constexpr const char *latencyMessage = "is not a number of microseconds from 0 to 2147483647; using 1000";
constexpr const char *offlineMessage =
        "is not 'all' or a list of at most 64 comma-separated robot addresses; no robot is offline";

INSTANTIATE_TEST_SUITE_P(
        Settings, Malformed,
        testing::Values(Setting{"latency_not_a_number", "TOVRIK_SIM_LATENCY_US", "fast", latencyMessage},
                        Setting{"latency_negative", "TOVRIK_SIM_LATENCY_US", "-1", latencyMessage},
                        Setting{"latency_trailing_unit", "TOVRIK_SIM_LATENCY_US", "10ms", latencyMessage},
                        Setting{"latency_overflow", "TOVRIK_SIM_LATENCY_US", "99999999999", latencyMessage},
                        Setting{"offline_empty_item", "TOVRIK_SIM_OFFLINE", "1,,2", offlineMessage},
                        Setting{"offline_trailing_comma", "TOVRIK_SIM_OFFLINE", "1,", offlineMessage},
                        Setting{"offline_not_a_number", "TOVRIK_SIM_OFFLINE", "one", offlineMessage},
                        Setting{"offline_sign_alone", "TOVRIK_SIM_OFFLINE", "1,+", offlineMessage},
                        Setting{"offline_two_signs", "TOVRIK_SIM_OFFLINE", "+-1", offlineMessage},
                        Setting{"offline_all_with_more", "TOVRIK_SIM_OFFLINE", "allx", offlineMessage},
                        Setting{"offline_above_int32", "TOVRIK_SIM_OFFLINE", "2147483648", offlineMessage},
                        Setting{"offline_below_int32", "TOVRIK_SIM_OFFLINE", "-2147483649", offlineMessage},
                        Setting{"offline_65_addresses", "TOVRIK_SIM_OFFLINE", addressList(65).c_str(),
                                offlineMessage}),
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

} // namespace

namespace {

// 64 addresses are the most, both in startCommunication and offline.
TEST(Simulator, SixtyFourAddressesAccepted)
{
	const Seen seen = simulate(
	        {{"TOVRIK_SIM_OFFLINE", addressList(64).c_str()}, {"TOVRIK_SIM_LATENCY_US", "0"}}, [] {
		        std::array<std::int32_t, 64> robots{};
		        for (std::size_t i = 0; i < robots.size(); ++i)
			        robots.at(i) = static_cast<std::int32_t>(i + 1);
		        startCommunication(robots.data(), 64);
		        std::string results = std::to_string(waitForUpdate(64, 0));
		        stopCommunication();
		        return results;
	        });
	EXPECT_EQ(seen.result, "1");
	EXPECT_EQ(seen.err, "");
	EXPECT_EQ(seen.trace.rfind("startCommunication([1, 2, ", 0), 0U) << seen.trace;
	EXPECT_NE(seen.trace.find(", 64], 64)\nwaitForUpdate(64, 0) -> 1\nstopCommunication()\n"),
	          std::string::npos)
	        << seen.trace;
}

const std::function<std::string()> startAndStop = [] {
	const std::array<std::int32_t, 1> robots{1};
	startCommunication(robots.data(), 1);
	stopCommunication();
	return std::string();
};

// The trace is appended to: what an earlier run left stays.
TEST(Simulator, TraceAppendedNotTruncated)
{
	const Seen seen = simulate({}, startAndStop,
	                           [](const std::string &trace) { std::ofstream(trace) << "earlier run\n"; });
	EXPECT_EQ(seen.trace, "earlier run\nstartCommunication([1], 1)\nstopCommunication()\n");
}

// A FIFO that nobody reads fails at once, with one message, instead of
// holding up the caller until a reader comes.
TEST(Simulator, TraceFifoWithoutReaderDoesNotHang)
{
	std::string path;
	const Seen seen = simulate({}, startAndStop, [&](const std::string &trace) {
		path = trace;
		mkfifo(trace.c_str(), 0600);
	});
	EXPECT_EQ(seen.status, 0);
	EXPECT_EQ(seen.err, "tovrik-sim: TOVRIK_SIM_TRACE: cannot open '" + path +
	                            "': No such device or address; no trace is written\n");
}

// The largest address and the largest latency are settings like any other.
TEST(Simulator, Int32MaxAcceptedAsOfflineAddress)
{
	const Seen seen =
	        simulate({{"TOVRIK_SIM_OFFLINE", "2147483647"}, {"TOVRIK_SIM_LATENCY_US", "0"}}, [] {
		        const std::array<std::int32_t, 2> robots{2147483647, 1};
		        startCommunication(robots.data(), 2);
		        std::string results = std::to_string(waitForUpdate(2147483647, 1000));
		        results += std::to_string(waitForUpdate(1, 1000));
		        stopCommunication();
		        return results;
	        });
	EXPECT_EQ(seen.result, "10");
	EXPECT_EQ(seen.err, "");
}

// A malformed value far longer than a line is named cut, within one line.
TEST(Simulator, LongMalformedValueReportedCutToOneLine)
{
	const std::string value(3000, 'x');
	const Seen seen = simulate({{"TOVRIK_SIM_OFFLINE", value.c_str()}}, startAndStop);
	EXPECT_EQ(seen.status, 0);
	const std::string start = "tovrik-sim: TOVRIK_SIM_OFFLINE: '" + std::string(100, 'x');
	EXPECT_EQ(seen.err.rfind(start, 0), 0U) << seen.err;
	EXPECT_EQ(seen.err.find('\n'), seen.err.size() - 1) << seen.err;
	EXPECT_LE(seen.err.size(), 1100U);
	EXPECT_EQ(seen.err.find(value), std::string::npos);
}

// A trace FIFO whose reader starts late and reads slowly gets every line:
// the writes wait for it instead of failing once the pipe is full.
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
			usleep(300000);
			fcntl(fd, F_SETFL, 0);
			long lines = 0;
			char buffer[512];
			for (ssize_t n = 0; (n = read(fd, buffer, sizeof buffer)) > 0; usleep(20))
				lines += std::count(buffer, buffer + n, '\n');
			const std::string text = std::to_string(lines);
			(void)!write(counted[1], text.data(), text.size());
			_exit(0);
		}
		close(fd);
		close(counted[1]);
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
