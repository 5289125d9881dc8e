// The simulator's contract, called directly: latency against time-out,
// unknown and offline robots, misuse, malformed settings. Its state lives
// for a process, so every case runs in a child of its own.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "pc-side-tovrik-library.h"
#include "run.hpp"

namespace {

struct Seen {
	std::string result; // what the case body returned
	std::string err;
	std::string trace;
	int status = -1;
};

// Runs body in a child with only the given environment and its standard
// error captured.
Seen simulate(const std::vector<std::pair<const char *, const char *>> &env,
              const std::function<std::string()> &body)
{
	const std::string name = backir::freshFolder("tovrik-sim");
	if (name.empty())
		return {};
	const std::filesystem::path folder = name;
	const pid_t pid = fork();
	if (pid == 0) {
		clearenv();
		setenv("TOVRIK_SIM_TRACE", (folder / "trace").c_str(), 1);
		for (const auto &[name, value] : env)
			setenv(name, value, 1);
		const int err = open((folder / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
		dup2(err, STDERR_FILENO);
		close(err);
		std::ofstream((folder / "result").string()) << body();
		_exit(0);
	}
	int status = 0;
	waitpid(pid, &status, 0);
	Seen seen{backir::readFile(folder / "result"), backir::readFile(folder / "stderr"),
	          backir::readFile(folder / "trace"),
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
};

void PrintTo(const Timed &row, std::ostream *os)
{
	*os << row.name;
}

class Waiting : public testing::TestWithParam<Timed> {};

TEST_P(Waiting, ResultAndDuration)
{
	const Timed &t = GetParam();
	const Seen seen = simulate({{"TOVRIK_SIM_LATENCY_US", t.latency}, {"TOVRIK_SIM_OFFLINE", "3"}}, [&] {
		const std::array<std::int32_t, 3> robots{1, 2, 3};
		startCommunication(robots.data(), 3);
		const std::string outcome = timedWait(t.address, t.timeout);
		stopCommunication();
		return outcome;
	});
	ASSERT_EQ(seen.status, 0) << seen.err;
	EXPECT_EQ(seen.err, "");
	int result = -1, ms = -1;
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
                Timed{"negative_time_out_fails_at_once", "0", 3, -5, 1, 0, 50}),
        [](const auto &info) { return std::string(info.param.name); });

TEST(Simulator, TraceHasOneLinePerCallWithResults)
{
	const Seen seen = simulate({{"TOVRIK_SIM_OFFLINE", "-7,2"}, {"TOVRIK_SIM_LATENCY_US", "0"}}, [] {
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
};

void PrintTo(const Misuse &row, std::ostream *os)
{
	*os << row.name;
}

class Misused : public testing::TestWithParam<Misuse> {};

TEST_P(Misused, ReportedOnStandardErrorAndInTraceWithoutCrash)
{
	const Misuse &m = GetParam();
	const Seen seen = simulate({{"TOVRIK_SIM_LATENCY_US", "0"}}, m.body);
	EXPECT_EQ(seen.status, 0);
	EXPECT_EQ(seen.err, std::string("tovrik-sim: ") + m.message + "\n");
	EXPECT_NE(seen.trace.find(std::string("error: ") + m.message + "\n"), std::string::npos)
	        << seen.trace;
}

INSTANTIATE_TEST_SUITE_P(Calls, Misused,
                         testing::Values(Misuse{"call_before_start",
                                                [] { return std::to_string(waitForUpdate(1, 10)); },
                                                "waitForUpdate before startCommunication"},
                                         Misuse{"second_start",
                                                [] {
	                                                const std::array<std::int32_t, 1> robots{1};
	                                                startCommunication(robots.data(), 1);
	                                                startCommunication(robots.data(), 1);
	                                                stopCommunication();
	                                                return std::string();
                                                },
                                                "startCommunication called again; the first call stands"},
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
                         [](const auto &info) { return std::string(info.param.name); });

struct Setting {
	const char *name;
	const char *variable;
	const char *value;
	const char *message;
};

void PrintTo(const Setting &row, std::ostream *os)
{
	*os << row.name;
}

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
                        Setting{"offline_not_a_number", "TOVRIK_SIM_OFFLINE", "one", offlineMessage}),
        [](const auto &info) { return std::string(info.param.name); });

// With standard output closed, the trace must not take its descriptor, or
// the program's dialogue would be written into the trace.
TEST(Simulator, TraceNeverTakesAStandardDescriptor)
{
	const Seen seen = simulate({}, [] {
		close(STDIN_FILENO);
		close(STDOUT_FILENO);
		const std::array<std::int32_t, 1> robots{1};
		startCommunication(robots.data(), 1);
		const bool free = fcntl(STDIN_FILENO, F_GETFD) < 0 && fcntl(STDOUT_FILENO, F_GETFD) < 0;
		stopCommunication();
		return std::string(free ? "free" : "taken");
	});
	EXPECT_EQ(seen.result, "free");
	EXPECT_EQ(seen.trace, "startCommunication([1], 1)\nstopCommunication()\n");
}

} // namespace
