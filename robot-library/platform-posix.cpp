// The simulator's platform parts on POSIX systems.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform.h"
#include "quoting.h"

namespace platform {

namespace {

// How long a trace write waits for a pipe's reader to make room.
constexpr long stallMs = 250;

long nowMs()
{
	timespec now{};
	clock_gettime(CLOCK_MONOTONIC, &now);
	return (static_cast<long>(now.tv_sec) * 1000) + (now.tv_nsec / 1000000);
}

// Writes the whole text. A descriptor that is non-blocking is waited for
// until it can be written: for at most limitMs since the last byte went
// through when limitMs is not negative, for as long as it takes otherwise.
// Returns 0 or the reason of the failure, EAGAIN when the wait ran out.
int writeAll(int fd, const char *text, std::size_t length, long limitMs)
{
	long deadline = nowMs() + limitMs;
	while (length > 0) {
		const ssize_t n = write(fd, text, length);
		if (n > 0) {
			text += n;
			length -= static_cast<std::size_t>(n);
			deadline = nowMs() + limitMs;
		} else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
			pollfd writable{fd, POLLOUT, 0};
			int ready = -1;
			for (bool retry = true; retry;) {
				const long left = limitMs < 0 ? -1 : std::max(deadline - nowMs(), 0L);
				ready = poll(&writable, 1, static_cast<int>(left));
				retry = ready < 0 && errno == EINTR;
			}
			if (ready == 0)
				return EAGAIN;
		} else if (n == 0 || errno != EINTR) {
			return n == 0 ? EIO : errno;
		}
	}
	return 0;
}

void describe(int error, Why &why)
{
	std::strncpy(why.data(), std::strerror(error), why.size() - 1);
}

bool sameFile(const struct stat &a, int fd)
{
	struct stat b = {};
	return fstat(fd, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the terminal open as terminal, under another name such as
// /dev/tty, is the one open as fd: the kernel says which device it stands
// for. Where it cannot (an emulator that does not pass the request on),
// /dev/tty (device 5, 0) stands for the controlling terminal, which fd is
// when it can name the foreground process group.
bool sameTerminal(int terminal, int fd)
{
	struct stat t = {};
	struct stat b = {};
	if (isatty(terminal) == 0 || isatty(fd) == 0 || fstat(terminal, &t) != 0 || fstat(fd, &b) != 0)
		return false;
#if defined(TIOCGDEV)
	unsigned int device = 0;
	if (ioctl(terminal, TIOCGDEV, &device) == 0)
		return makedev(major(device), minor(device)) == b.st_rdev;
#endif
	return t.st_rdev == makedev(5, 0) && tcgetpgrp(fd) >= 0;
}

} // namespace

const char *variable(const char *name)
{
	return std::getenv(name);
}

// The descriptor is kept above 2, so that with a standard stream closed the
// program's dialogue can never land in the trace, nor the trace on the
// console. It is opened and kept non-blocking, so that a FIFO nobody reads
// fails at once, and one whose reader stops reading costs a bounded wait,
// instead of holding up the program. A file is created only where nothing
// is, so that a failure removes what this open made and nothing else.
Trace openTrace(const char *path, Why &why)
{
	constexpr int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
	bool created = false;
	int fd = open(path, flags);
	if (fd < 0 && errno == ENOENT) {
		fd = open(path, flags | O_CREAT | O_EXCL, 0666);
		created = fd >= 0;
		if (fd < 0 && errno == EEXIST)
			fd = open(path, flags);
	}
	int error = fd < 0 ? errno : 0;
	if (fd >= 0 && fd <= STDERR_FILENO) {
		const int high = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
		// A descriptor limit that leaves no room above the standard
		// streams is told as EINVAL here.
		error = high >= 0 ? 0 : errno == EINVAL ? EMFILE : errno;
		close(fd);
		fd = high;
	}
	if (fd < 0) {
		if (created)
			unlink(path);
		describe(error, why);
		return noTrace;
	}
	return fd;
}

// A device other than a terminal (/dev/null, say) holds nothing that trace
// lines could corrupt.
const char *sharedStream(Trace trace)
{
	const int fd = static_cast<int>(trace);
	struct stat traced = {};
	if (fstat(fd, &traced) != 0 || (S_ISCHR(traced.st_mode) && isatty(fd) == 0))
		return nullptr;
	if (sameFile(traced, STDIN_FILENO) || sameTerminal(fd, STDIN_FILENO))
		return "standard input";
	if (sameFile(traced, STDOUT_FILENO) || sameTerminal(fd, STDOUT_FILENO))
		return "standard output";
	return nullptr;
}

void closeTrace(Trace trace)
{
	close(static_cast<int>(trace));
}

// The trace is open for appending only, so its last byte is read through
// the path; a file that cannot be read so is taken to end a line.
bool endsMidLine(Trace trace, const char *path)
{
	struct stat traced = {};
	if (fstat(static_cast<int>(trace), &traced) != 0 || !S_ISREG(traced.st_mode) || traced.st_size == 0)
		return false;
	const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
	char last = '\n';
	const bool read = fd >= 0 && sameFile(traced, fd) && pread(fd, &last, 1, traced.st_size - 1) == 1;
	if (fd >= 0)
		close(fd);
	return read && last != '\n';
}

bool writeTrace(Trace trace, const char *text, std::size_t length, bool patient, Why &why)
{
	const int error = writeAll(static_cast<int>(trace), text, length, patient ? stallMs : 0);
	if (error == EAGAIN)
		std::snprintf(why.data(), why.size(), "its reader has stopped reading");
	else if (error != 0)
		describe(error, why);
	return error == 0;
}

void writeError(const char *text, std::size_t length)
{
	writeAll(STDERR_FILENO, text, length, -1);
}

bool showsText()
{
	return quoting::utf8Locale();
}

void sleepMicroseconds(std::int32_t us)
{
	timespec deadline{};
	clock_gettime(CLOCK_MONOTONIC, &deadline);
	deadline.tv_sec += us / 1000000;
	deadline.tv_nsec += static_cast<long>(us % 1000000) * 1000L;
	if (deadline.tv_nsec >= 1000000000L) {
		deadline.tv_sec += 1;
		deadline.tv_nsec -= 1000000000L;
	}
	while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
	}
}

} // namespace platform
