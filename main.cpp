// back-ir: asks for the addresses of four robots, switches on each robot's
// back IR through the robot communication library, and prints a line for
// every robot that does not answer in time.

#include <array>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <poll.h>
#include <unistd.h>
#endif

#include "pc-side-tovrik-library.h"

namespace {

constexpr std::uint32_t robotCount = 4;
constexpr std::int32_t updateTimeout = 100000;

// Bytes of a rejected entry that its error message quotes; the rest is cut.
constexpr std::size_t quoteLength = 32;

enum class Entry { accepted, rejected, ended, failed };

constexpr bool isBlank(int c)
{
	return c == ' ' || (c >= '\t' && c <= '\r');
}

// Writes the message for a rejected entry. The token is quoted with its
// non-printable bytes escaped, so that nothing the operator typed can reach
// the console raw; only the first quoteLength bytes of it were kept.
void reportRejected(const std::array<char, quoteLength> &kept, std::size_t length)
{
	std::array<char, quoteLength * 4 + 1> quoted{};
	std::size_t n = 0;
	for (std::size_t i = 0; i < length && i < quoteLength; ++i) {
		const auto c = static_cast<unsigned char>(kept[i]);
		if (c == '\\' || c == '\'') {
			quoted[n++] = '\\';
			quoted[n++] = static_cast<char>(c);
		} else if (c >= 0x20 && c < 0x7f) {
			quoted[n++] = static_cast<char>(c);
		} else {
			constexpr const char *hex = "0123456789abcdef";
			quoted[n++] = '\\';
			quoted[n++] = 'x';
			quoted[n++] = hex[c >> 4];
			quoted[n++] = hex[c & 0xf];
		}
	}
	if (length > quoteLength)
		std::fprintf(stderr,
		             "back-ir: '%s...' (%zu bytes) is not a robot address: "
		             "expected a decimal integer from -2147483648 to 2147483647\n",
		             quoted.data(), length);
	else
		std::fprintf(stderr,
		             "back-ir: '%s' is not a robot address: "
		             "expected a decimal integer from -2147483648 to 2147483647\n",
		             quoted.data());
}

// Reads one byte of standard input. Input that another program left
// non-blocking is waited for until it is readable, and an interrupted read is
// retried, so that a pause in the input, even inside an entry, is not taken
// for a failure. The descriptor's flags stay as they were.
int nextByte()
{
	for (;;) {
		errno = 0;
		const int c = std::getchar();
		if (c != EOF || std::ferror(stdin) == 0)
			return c;
		const int error = errno;
		if (error != EAGAIN && error != EWOULDBLOCK && error != EINTR)
			return c;
		std::clearerr(stdin);
#ifndef _WIN32
		if (error != EINTR) {
			pollfd readable{STDIN_FILENO, POLLIN, 0};
			while (poll(&readable, 1, -1) < 0 && errno == EINTR) {
			}
		}
#endif
	}
}

// Reads one blank-delimited token from standard input. A token that is, as a
// whole, an optionally signed decimal integer in the signed 32-bit range is
// stored in address, and the blank after it is left for the next read, as
// "%d" would leave it. Any other token is reported and the rest of its line
// dropped. The value is accumulated digit by digit and saturates, so a token
// of any length costs a fixed amount of memory and never overflows.
Entry readAddress(std::int32_t &address)
{
	int c = 0;
	do
		c = nextByte();
	while (isBlank(c));
	if (c == EOF)
		return std::ferror(stdin) != 0 ? Entry::failed : Entry::ended;

	std::array<char, quoteLength> kept{};
	std::size_t length = 0;
	std::size_t digits = 0;
	std::uint64_t magnitude = 0;
	bool negative = false;
	bool numeric = true;
	for (; c != EOF && !isBlank(c); c = nextByte(), ++length) {
		if (length < quoteLength)
			kept[length] = static_cast<char>(c);
		if (length == 0 && (c == '+' || c == '-')) {
			negative = c == '-';
		} else if (c >= '0' && c <= '9') {
			++digits;
			if (magnitude <= 2147483648U)
				magnitude = magnitude * 10 + static_cast<unsigned>(c - '0');
		} else {
			numeric = false;
		}
	}
	if (c == EOF && std::ferror(stdin) != 0)
		return Entry::failed;

	const std::uint64_t limit = negative ? 2147483648U : 2147483647U;
	if (numeric && digits > 0 && magnitude <= limit) {
		if (c != EOF)
			std::ungetc(c, stdin);
		address = static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
		                                             : static_cast<std::int64_t>(magnitude));
		return Entry::accepted;
	}

	while (c != EOF && c != '\n')
		c = nextByte();
	if (c == EOF && std::ferror(stdin) != 0)
		return Entry::failed;
	reportRejected(kept, length);
	return Entry::rejected;
}

// The reason a write to standard output failed. Windows' C runtime reports
// a pipe whose reader has gone as EINVAL; the system's own error tells.
int writeFailure()
{
#ifdef _WIN32
	const DWORD error = GetLastError();
	if (error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA || error == ERROR_PIPE_NOT_CONNECTED)
		return EPIPE;
#endif
	return errno != 0 ? errno : EIO;
}

// Pushes out what is buffered for standard output, so that a prompt is seen
// before its entry is read and a failure line is not held back during the
// next wait. printed is the result of the write before it, which fails by
// itself when standard output is unbuffered; errno was cleared before it.
// The error flag is asked too, since a C runtime may report a failed flush
// as a success. The first error is kept for the report at the end; the run
// goes on.
void flushOutput(int printed, int &writeError)
{
	if (printed >= 0)
		printed = std::fflush(stdout);
	if ((printed < 0 || std::ferror(stdout) != 0) && writeError == 0)
		writeError = writeFailure();
}

} // namespace

int main(int /*argc*/, char ** /*argv*/)
{
	// A reader of standard output that has gone, or a file-size limit, makes
	// the write fail instead of ending the run with a signal: every robot is
	// still asked and communication closed, and the failure is reported at
	// the end. No handler is installed; an interruption from outside keeps
	// its default action.
#ifdef SIGPIPE
	std::signal(SIGPIPE, SIG_IGN);
#endif
#ifdef SIGXFSZ
	std::signal(SIGXFSZ, SIG_IGN);
#endif
#ifdef _WIN32
	// The texts carry their own line ends, CR LF on standard output and LF on
	// standard error; in text mode the C runtime would make each LF a CR LF
	// of its own. Standard input may stay in text mode: a CR is a blank to
	// the entry reading anyway.
	_setmode(_fileno(stdout), _O_BINARY);
	_setmode(_fileno(stderr), _O_BINARY);
#endif

	std::array<std::int32_t, robotCount> robotAddress{};
	int writeError = 0;

	for (std::uint32_t k = 0; k < robotCount;) {
		errno = 0;
		const int printed = std::printf("\r\nInsert the robot address %d: ", static_cast<int>(k));
		flushOutput(printed, writeError);
		switch (readAddress(robotAddress[k])) {
		case Entry::accepted:
			++k;
			break;
		case Entry::rejected:
			break;
		case Entry::ended:
			std::fprintf(stderr,
			             "back-ir: input ended after %u of %u robot addresses; "
			             "nothing was sent to the robots\n",
			             k, robotCount);
			return 1;
		case Entry::failed:
			std::fprintf(stderr,
			             "back-ir: cannot read standard input: %s; "
			             "%u of %u robot addresses entered, nothing was sent to the robots\n",
			             std::strerror(errno), k, robotCount);
			return 1;
		}
	}

	startCommunication(robotAddress.data(), static_cast<int>(robotCount));
	for (std::uint32_t k = 0; k < robotCount; ++k) {
		turnOnBackIR(robotAddress[k]);
		if (waitForUpdate(robotAddress[k], updateTimeout) != 0) {
			errno = 0;
			const int printed = std::printf("cannot reach robot %d\r\n", robotAddress[k]);
			flushOutput(printed, writeError);
		}
	}
	stopCommunication();

	errno = 0;
	flushOutput(0, writeError);
	if (writeError != 0) {
		std::fprintf(stderr, "back-ir: cannot write standard output: %s\n",
		             std::strerror(writeError));
		return 1;
	}
	return 0;
}
