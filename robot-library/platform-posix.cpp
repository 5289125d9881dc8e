// The simulator's platform parts on POSIX systems.

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "platform.h"

namespace platform {

namespace {

// Writes the whole text; a descriptor that another program left
// non-blocking is waited for. Returns 0 or the reason of the failure.
int writeAll(int fd, const char *text, std::size_t length)
{
	while (length > 0) {
		const ssize_t n = write(fd, text, length);
		if (n > 0) {
			text += n;
			length -= static_cast<std::size_t>(n);
		} else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
			pollfd writable{fd, POLLOUT, 0};
			while (poll(&writable, 1, -1) < 0 && errno == EINTR) {
			}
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

} // namespace

const char *variable(const char *name)
{
	return std::getenv(name);
}

// The descriptor is kept above 2, so that with a standard stream closed the
// program's dialogue can never land in the trace, nor the trace on the
// console. It is opened without blocking, so that a FIFO nobody reads fails
// at once instead of holding up the program; the lines are then written with
// blocking writes, so that none is lost to a slow reader.
Trace openTrace(const char *path, Why &why)
{
	int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
	if (fd >= 0) {
		const int flags = fcntl(fd, F_GETFL);
		if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
			close(fd);
			fd = -1;
		}
	}
	if (fd >= 0 && fd <= STDERR_FILENO) {
		const int high = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
		close(fd);
		fd = high;
	}
	if (fd < 0) {
		describe(errno, why);
		return noTrace;
	}
	return fd;
}

bool writeTrace(Trace trace, const char *text, std::size_t length, Why &why)
{
	const int error = writeAll(static_cast<int>(trace), text, length);
	if (error != 0)
		describe(error, why);
	return error == 0;
}

void writeError(const char *text, std::size_t length)
{
	writeAll(STDERR_FILENO, text, length);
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
