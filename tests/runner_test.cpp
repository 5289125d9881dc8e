// The runner that every end-to-end row goes through: a program that writes
// without end is stopped at a bound, and whatever a run starts ends with it.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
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

// BACK_IR_WRAPPER's words, as sh would split them; a Wine prefix in a build
// folder whose path holds blanks and quotes is one word.
TEST(Runner, WrapperSplitIntoWordsAsShSplitsThem)
{
	struct Case {
		const char *wrapper;
		std::vector<std::string> words;
	};
	const std::vector<Case> cases{
	        {"valgrind  --quiet\t--error-exitcode=99", {"valgrind", "--quiet", "--error-exitcode=99"}},
	        {"env 'WINEPREFIX=/b ir/x' wine64", {"env", "WINEPREFIX=/b ir/x", "wine64"}},
	        {"env 'P=/back ir '\\''clone'\\'' two' wine", {"env", "P=/back ir 'clone' two", "wine"}},
	        {"a\\ b ''", {"a b", ""}},
	        {"  ", {}},
	};
	// The rows after this one run with the variables as they were.
	std::vector<std::pair<const char *, std::string>> kept;
	for (const char *name : {"BACK_IR_WRAPPER", "BACK_IR_PROGRAM"})
		if (const char *value = std::getenv(name); value != nullptr)
			kept.emplace_back(name, value);
	setenv("BACK_IR_PROGRAM", "/bin/true", 1);
	for (const Case &c : cases) {
		setenv("BACK_IR_WRAPPER", c.wrapper, 1);
		std::vector<std::string> expected = c.words;
		expected.emplace_back("/bin/true");
		EXPECT_EQ(command(), expected) << "BACK_IR_WRAPPER=" << c.wrapper;
	}
	unsetenv("BACK_IR_WRAPPER");
	unsetenv("BACK_IR_PROGRAM");
	for (const auto &[name, value] : kept)
		setenv(name, value.c_str(), 1);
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
bool gone(pid_t pid)
{
	const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
	const std::size_t state = stat.rfind(')');
	return stat.empty() || (state != std::string::npos && stat.compare(state, 3, ") Z") == 0);
}

// Waits up to tries times 10 ms for the process to be gone; ends it if it is
// not.
bool goneWithin(pid_t pid, int tries)
{
	bool ended = gone(pid);
	for (int i = 0; i < tries && !ended; ++i) {
		usleep(10000);
		ended = gone(pid);
	}
	if (!ended)
		kill(pid, SIGKILL);
	return ended;
}

TEST(Runner, WhatTheRunLeftBehindEndsWithIt)
{
	if (wrapped())
		GTEST_SKIP() << "under BACK_IR_WRAPPER the wrapper would run the stand-in program";
	const Outcome outcome =
	        runInstead("/bin/sh", {"-c", "/bin/sleep 60 </dev/null >/dev/null 2>&1 & echo $!"});
	ASSERT_EQ(outcome.status, 0) << outcome.describe();
	const pid_t left = std::stoi(outcome.out);
	EXPECT_TRUE(goneWithin(left, 100)) << "process " << left << " is still running";
}

// A test that ctest kills at its time limit takes its run with it: the
// program started for it, in a process group of its own, does not go on.
TEST(Runner, TheRunEndsWhenItsTestIsKilled)
{
	if (wrapped())
		GTEST_SKIP() << "under BACK_IR_WRAPPER the wrapper would run the stand-in program";
	const std::string folder = freshFolder("back-ir-runner");
	ASSERT_FALSE(folder.empty());
	const std::string pidFile = folder + "/pid";
	const pid_t test = fork();
	if (test == 0) {
		// The run's own folder goes inside this test's, which is removed
		// below: the killed test cannot remove it.
		setenv("TMPDIR", folder.c_str(), 1);
		runInstead("/bin/sh", {"-c", "echo $$ >'" + pidFile + ".new'; mv '" + pidFile + ".new' '" +
		                                     pidFile + "'; exec /bin/sleep 60"});
		_exit(0);
	}
	std::string started;
	for (int i = 0; i < 500 && started.empty(); ++i) {
		usleep(10000);
		started = readFile(pidFile);
	}
	kill(test, SIGKILL);
	waitpid(test, nullptr, 0);
	std::filesystem::remove_all(folder);
	ASSERT_FALSE(started.empty()) << "the run did not start";
	const pid_t program = std::stoi(started);
	EXPECT_TRUE(goneWithin(program, 100)) << "process " << program << " outlived its test";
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
