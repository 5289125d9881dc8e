// back-ir at a console: on a pseudo-terminal, each prompt must be on the
// screen before the utility waits for its entry, and no robot is addressed
// before the fourth entry has been read.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "run.hpp"

namespace backir {
namespace {

// Reads from the terminal until the screen so far ends with what is
// expected, or two seconds pass.
bool readUntil(int fd, std::string &screen, const std::string &expected)
{
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
	while (screen.size() < expected.size() ||
	       screen.compare(screen.size() - expected.size(), expected.size(), expected) != 0) {
		const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
		                          deadline - std::chrono::steady_clock::now())
		                          .count();
		if (left <= 0)
			return false;
		pollfd p{fd, POLLIN, 0};
		if (poll(&p, 1, static_cast<int>(left)) <= 0)
			continue;
		char buffer[256];
		const ssize_t n = read(fd, buffer, sizeof buffer);
		if (n <= 0)
			return false;
		screen.append(buffer, static_cast<std::size_t>(n));
	}
	return true;
}

TEST(Console, EachPromptShownBeforeItsEntryAndNoCallBeforeTheFourth)
{
	if (windowsProgram())
		GTEST_SKIP() << "under Wine: a Windows program has a console, not a pseudo-terminal";
	const std::string folder = freshFolder("back-ir-console");
	ASSERT_FALSE(folder.empty());
	const std::string trace = folder + "/trace";

	// No echo and no output processing: the screen holds exactly the bytes
	// that the utility wrote, CR LF included.
	termios mode{};
	cfmakeraw(&mode);
	mode.c_lflag |= ICANON;
	mode.c_iflag |= ICRNL;
	int master = -1;
	const pid_t pid = forkpty(&master, nullptr, &mode, nullptr);
	if (pid < 0) {
		std::filesystem::remove_all(folder);
		GTEST_SKIP() << "no pseudo-terminal: " << std::strerror(errno);
	}
	if (pid == 0) {
		if (chdir(folder.c_str()) != 0)
			_exit(127);
		std::vector<std::string> env = libraryEnv(trace, "203");
		std::vector<char *> envp = pointers(env);
		char *const argv[] = {const_cast<char *>(BACK_IR), nullptr};
		execve(BACK_IR, argv, envp.data());
		_exit(127);
	}

	std::string screen;
	const int addresses[] = {201, 202, 203, 204};
	for (unsigned k = 0; k < 4; ++k) {
		ASSERT_TRUE(readUntil(master, screen, prompt(k)))
		        << "prompt " << k << " not shown; screen: " << screen;
		EXPECT_FALSE(std::filesystem::exists(trace)) << "library called before entry " << k;
		const std::string entry = std::to_string(addresses[k]) + "\n";
		ASSERT_EQ(write(master, entry.data(), entry.size()), static_cast<ssize_t>(entry.size()));
	}
	EXPECT_TRUE(readUntil(master, screen, failure(203))) << "screen: " << screen;
	int status = 0;
	waitpid(pid, &status, 0);
	close(master);
	EXPECT_EQ(screen, prompts(0, 3) + failure(203));
	ASSERT_TRUE(WIFEXITED(status));
	EXPECT_EQ(WEXITSTATUS(status), 0);

	EXPECT_EQ(readFile(trace), calls({201, 202, 203, 204}, {203}));
	std::filesystem::remove_all(folder);
}

} // namespace
} // namespace backir
