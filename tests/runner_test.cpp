// The runner that every end-to-end row goes through: a program that writes
// without end is stopped at a bound, and whatever a run starts ends with it.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "run.hpp"

namespace backir {
namespace {

// Runs program with args in place of back-ir.
Outcome runInstead(const char *program, const std::vector<std::string> &args)
{
	setenv("BACK_IR_PROGRAM", program, 1);
	Invocation invocation;
	invocation.args = args;
	Outcome outcome = run(invocation);
	unsetenv("BACK_IR_PROGRAM");
	return outcome;
}

TEST(Runner, OutputWithoutEndIsCutAndTheRunEnded)
{
	if (wrapped())
		GTEST_SKIP() << "under BACK_IR_WRAPPER the wrapper would run the stand-in program";
	const Outcome outcome = runInstead("/usr/bin/yes", {});
	EXPECT_EQ(outcome.status, -1);
	EXPECT_LE(outcome.out.size(), (16U << 20U) + 65536U);
	EXPECT_NE(outcome.err.find("run: ended after 16 MiB of output"), std::string::npos);
}

// A process that the run left behind: gone, or ended and not yet reaped.
bool ended(pid_t pid)
{
	const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
	const std::size_t state = stat.rfind(')');
	return stat.empty() || (state != std::string::npos && stat.compare(state, 3, ") Z") == 0);
}

TEST(Runner, WhatTheRunLeftBehindEndsWithIt)
{
	if (wrapped())
		GTEST_SKIP() << "under BACK_IR_WRAPPER the wrapper would run the stand-in program";
	const Outcome outcome =
	        runInstead("/bin/sh", {"-c", "/bin/sleep 60 </dev/null >/dev/null 2>&1 & echo $!"});
	ASSERT_EQ(outcome.status, 0) << outcome.describe();
	const pid_t left = std::stoi(outcome.out);
	bool gone = ended(left);
	for (int i = 0; i < 100 && !gone; ++i) {
		usleep(10000);
		gone = ended(left);
	}
	EXPECT_TRUE(gone) << "process " << left << " is still running";
	if (!gone)
		kill(left, SIGKILL);
}

// Started from a shell that ignores SIGHUP (nohup) or with SIGTERM blocked,
// the runner still gives the program every signal at its default: a row's
// signal ends it as it would from a fresh shell.
TEST(Runner, SignalsTheRunnerIgnoresOrBlocksReachTheProgram)
{
	if (wrapped())
		GTEST_SKIP() << "under BACK_IR_WRAPPER the wrapper would run the stand-in program";
	const auto hangUp = std::signal(SIGHUP, SIG_IGN);
	sigset_t terminate{};
	sigset_t was{};
	sigemptyset(&terminate);
	sigaddset(&terminate, SIGTERM);
	sigprocmask(SIG_BLOCK, &terminate, &was);
	const Outcome hungUp = runInstead("/bin/sh", {"-c", "kill -HUP $$; echo survived"});
	const Outcome terminated = runInstead("/bin/sh", {"-c", "kill -TERM $$; echo survived"});
	sigprocmask(SIG_SETMASK, &was, nullptr);
	std::signal(SIGHUP, hangUp);
	EXPECT_EQ(hungUp.status, 128 + SIGHUP) << hungUp.describe();
	EXPECT_EQ(terminated.status, 128 + SIGTERM) << terminated.describe();
}

} // namespace
} // namespace backir
