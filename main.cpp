// back-ir: asks for the addresses of four robots, switches on each robot's
// back IR through the robot communication library, and prints a line for
// every robot that does not answer in time.

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdarg>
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
#include <termios.h>
#include <unistd.h>
#endif

#include "pc-side-tovrik-library.h"
#include "quoting.h"

namespace {

constexpr std::uint32_t robotCount = 4;
constexpr std::int32_t updateTimeout = 100000;

// Bytes of a rejected entry that its error message quotes; the rest is cut.
constexpr std::size_t quoteLength = 32;

enum class Entry : std::uint8_t { accepted, rejected, ended, failed };

// ---- What differs between systems ----

enum class Ready : std::uint8_t { toRead, toWrite };

// Returns once the descriptor can be read or written without blocking, or
// has failed, which the next read or write then reports. On Windows, where
// the C runtime has no such wait, a short sleep keeps a retry from spinning.
void waitUntilReady(int fd, Ready ready)
{
#ifdef _WIN32
	(void)fd;
	(void)ready;
	Sleep(1);
#else
	pollfd wanted{fd, static_cast<short>(ready == Ready::toRead ? POLLIN : POLLOUT), 0};
	while (poll(&wanted, 1, -1) < 0 && errno == EINTR) {
	}
#endif
}

#ifndef _WIN32
// A terminal in non-canonical mode whose VMIN is 0 ends a read with nothing
// when no byte came within VTIME: a time-out, not the end of the input.
// Returns true once such a terminal has a byte to read; false for any other
// input, and for a terminal that has hung up. A Windows console has no such
// mode.
bool quietTerminal(int fd)
{
	termios mode{};
	if (tcgetattr(fd, &mode) != 0 || (mode.c_lflag & ICANON) != 0 || mode.c_cc[VMIN] != 0)
		return false;
	pollfd wanted{fd, POLLIN, 0};
	while (poll(&wanted, 1, -1) < 0 && errno == EINTR) {
	}
	return (wanted.revents & POLLIN) != 0 && (wanted.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
}
#endif

int descriptor(FILE *stream)
{
#ifdef _WIN32
	return _fileno(stream);
#else
	return fileno(stream);
#endif
}

// One write of at most length bytes: the count written, or -1 and errno.
long writeSome(int fd, const char *text, std::size_t length)
{
#ifdef _WIN32
	return _write(fd, text, length > 65536 ? 65536U : static_cast<unsigned>(length));
#else
	return static_cast<long>(write(fd, text, length));
#endif
}

// The reason a write failed. Windows' C runtime reports a pipe whose reader
// has gone as EINVAL; the system's own error tells.
int writeFailure()
{
#ifdef _WIN32
	const DWORD error = GetLastError();
	if (error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA || error == ERROR_PIPE_NOT_CONNECTED)
		return EPIPE;
#endif
	return errno != 0 ? errno : EIO;
}

// Windows: the texts carry their own line ends, CR LF on standard output and
// LF on standard error, which text mode would turn into CR CR LF and CR LF.
// A pipe or file on standard input is read byte for byte, as elsewhere: text
// mode would end it at the first Ctrl+Z byte. A console keeps its text mode,
// in which Ctrl+Z at the start of a line ends the input.
void useBinaryStreams()
{
#ifdef _WIN32
	_setmode(_fileno(stdout), _O_BINARY);
	_setmode(_fileno(stderr), _O_BINARY);
	DWORD mode = 0;
	if (GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) == 0)
		_setmode(_fileno(stdin), _O_BINARY);
#endif
}

// ---- Writing ----

// Writes the whole text. Output that another program left non-blocking is
// waited for until it can be written, and an interrupted or short write goes
// on where it stopped, so that no byte is dropped; the descriptor's flags
// stay as they were. Returns 0, or the reason of a failure of another kind.
int writeAll(int fd, const char *text, std::size_t length)
{
	while (length > 0) {
		errno = 0;
		const long n = writeSome(fd, text, length);
		if (n > 0) {
			text += n;
			length -= static_cast<std::size_t>(n);
		} else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
			waitUntilReady(fd, Ready::toWrite);
		} else if (n == 0 || errno != EINTR) {
			return n == 0 ? EIO : writeFailure();
		}
	}
	return 0;
}

// Formats one text into a buffer that holds the longest of them and writes
// it out to the stream's descriptor, past the C library's buffer, which a
// failed write would empty. Returns what writeAll returns.
[[gnu::format(printf, 2, 3)]] int say(FILE *stream, const char *format, ...)
{
	std::array<char, 512> text{};
	std::va_list args;
	va_start(args, format);
	const int n = std::vsnprintf(text.data(), text.size(), format, args);
	va_end(args);
	if (n < 0)
		return EINVAL;
	const auto length =
	        static_cast<std::size_t>(n) < text.size() ? static_cast<std::size_t>(n) : text.size() - 1;
	return writeAll(descriptor(stream), text.data(), length);
}

// Windows closes a console window that it opened for the program (a
// double-click, start) the moment the program ends, and the report with it.
// When this is the only process on its console and the dialogue is on it,
// one line asks the operator to press Enter first. The console's input is
// read as key events, which end on Enter wherever the console is shown (a
// line read after a flush of the input never returns under Wine at a
// terminal); what was typed before the line appears is dropped, so that
// only a fresh Enter closes the window.
void holdWindowOpen()
{
#ifdef _WIN32
	const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
	DWORD mode = 0;
	DWORD outputMode = 0;
	std::array<DWORD, 2> processes{};
	if (GetConsoleProcessList(processes.data(), static_cast<DWORD>(processes.size())) != 1 ||
	    GetConsoleMode(in, &mode) == 0 ||
	    GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &outputMode) == 0)
		return;
	INPUT_RECORD event{};
	DWORD n = 0;
	DWORD waiting = 0;
	while (GetNumberOfConsoleInputEvents(in, &waiting) != 0 && waiting > 0 &&
	       ReadConsoleInputW(in, &event, 1, &n) != 0) {
	}
	say(stdout, "\r\nPress Enter to close this window.");
	while (ReadConsoleInputW(in, &event, 1, &n) != 0 && n == 1) {
		if (event.EventType == KEY_EVENT && event.Event.KeyEvent.bKeyDown != 0 &&
		    (event.Event.KeyEvent.wVirtualKeyCode == VK_RETURN ||
		     event.Event.KeyEvent.uChar.UnicodeChar == L'\r'))
			break;
	}
#endif
}

// ---- Reading ----

constexpr bool isBlank(int c)
{
	return c == ' ' || (c >= '\t' && c <= '\r');
}

// Standard input as the entries read it.
struct Reader {
	bool atStart = true; // no entry has been read yet
	int error = 0;       // the reason a read failed; 0 while none has
};

// Reads one byte of standard input: EOF at its end, and EOF with the reason
// in reader.error when a read fails. Input that another program left
// non-blocking, or a terminal that times its reads out, is waited for until
// it is readable, and an interrupted read is retried, so that a pause in the
// input, even inside an entry, is not taken for a failure or the end. The
// descriptor's flags and the terminal's mode stay as they were.
int nextByte(Reader &reader)
{
	for (;;) {
		errno = 0;
		const int c = std::getchar();
		if (c != EOF)
			return c;
		if (std::ferror(stdin) == 0) {
#ifndef _WIN32
			if (quietTerminal(descriptor(stdin))) {
				std::clearerr(stdin);
				continue;
			}
#endif
			return c;
		}
		const int error = errno;
		if (error != EAGAIN && error != EWOULDBLOCK && error != EINTR) {
			reader.error = error != 0 ? error : EIO;
			return c;
		}
		std::clearerr(stdin);
		if (error != EINTR)
			waitUntilReady(descriptor(stdin), Ready::toRead);
	}
}

// A token as it is read: its first bytes, for the message that refuses it
// (quoteLength, and 3 more for a character that starts before the cut), its
// length, and its value, accumulated digit by digit. The value saturates,
// so that a token of any length costs a fixed amount of memory and never
// overflows.
struct Token {
	std::array<char, quoteLength + 3> kept{};
	std::size_t length = 0;
	std::size_t digits = 0;
	std::uint64_t magnitude = 0;
	bool negative = false;
	bool numeric = true; // nothing so far but a leading sign and digits
};

void extend(Token &token, int c)
{
	if (token.length < token.kept.size())
		token.kept[token.length] = static_cast<char>(c);
	if (token.length == 0 && (c == '+' || c == '-')) {
		token.negative = c == '-';
	} else if (c >= '0' && c <= '9') {
		++token.digits;
		if (token.magnitude <= 2147483648U)
			token.magnitude = token.magnitude * 10 + static_cast<unsigned>(c - '0');
	} else {
		token.numeric = false;
	}
	++token.length;
}

// A token that is, as a whole, an optionally signed decimal integer in the
// signed 32-bit range is an address.
bool isAddress(const Token &token, std::int32_t &address)
{
	const std::uint64_t limit = token.negative ? 2147483648U : 2147483647U;
	if (!token.numeric || token.digits == 0 || token.magnitude > limit)
		return false;
	address = static_cast<std::int32_t>(token.negative ? -static_cast<std::int64_t>(token.magnitude)
	                                                   : static_cast<std::int64_t>(token.magnitude));
	return true;
}

// Whether standard error shows UTF-8 as text. On Windows the bytes of an
// entry are in the console's code page, and shown escaped.
bool showsText()
{
#ifdef _WIN32
	return false;
#else
	return quoting::utf8Locale();
#endif
}

// Writes the message for a rejected entry, the token quoted.
void reportRejected(const Token &token)
{
	std::array<char, quoting::room(quoteLength)> quoted{};
	quoting::quote(token.kept.data(), token.length < token.kept.size() ? token.length : token.kept.size(),
	               token.length, quoteLength, showsText(), quoted.data());
	say(stderr,
	    "back-ir: %s is not a robot address: "
	    "expected a decimal integer from -2147483648 to 2147483647\n",
	    quoted.data());
}

// Returns the first byte of the next entry. At the very start of the input,
// a UTF-8 byte-order mark, which Windows editors and some PowerShell pipes
// write, is skipped first; the start of one that is not whole begins the
// token, so that it is refused as typed. Blanks before the entry are
// skipped.
int startEntry(Reader &reader, Token &token)
{
	constexpr std::array<int, 3> byteOrderMark{0xef, 0xbb, 0xbf};
	int c = nextByte(reader);
	if (reader.atStart) {
		reader.atStart = false;
		std::size_t marked = 0;
		while (marked < byteOrderMark.size() && c == byteOrderMark[marked]) {
			++marked;
			c = nextByte(reader);
		}
		if (marked < byteOrderMark.size()) {
			for (std::size_t i = 0; i < marked; ++i)
				extend(token, byteOrderMark[i]);
			if (marked > 0)
				return c;
		}
	}
	while (isBlank(c))
		c = nextByte(reader);
	return c;
}

// Drops the rest of a refused entry's line, up to an LF or a CR, whichever
// comes first: a terminal in raw mode or a serial console ends its lines
// with CR alone, and the message then comes as soon as the line is ended.
void dropLine(Reader &reader, int c)
{
	while (c != EOF && c != '\n' && c != '\r')
		c = nextByte(reader);
}

// Reads one blank-delimited token from standard input. An address is stored,
// and the blank after it is pushed back, as "%d" would leave it, so that a
// reader of the same standard input after back-ir finds the rest of the line.
// Any other token is reported and the rest of its line dropped.
Entry readAddress(Reader &reader, std::int32_t &address)
{
	Token token;
	int c = startEntry(reader, token);
	if (c == EOF && token.length == 0)
		return reader.error != 0 ? Entry::failed : Entry::ended;
	for (; c != EOF && !isBlank(c); c = nextByte(reader))
		extend(token, c);
	if (reader.error != 0)
		return Entry::failed;
	if (isAddress(token, address)) {
		if (c != EOF)
			std::ungetc(c, stdin);
		return Entry::accepted;
	}
	dropLine(reader, c);
	if (reader.error != 0)
		return Entry::failed;
	reportRejected(token);
	return Entry::rejected;
}

// Ends the run with the given exit status, once the operator has seen the
// report.
int finish(int status)
{
	holdWindowOpen();
	return status;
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
	useBinaryStreams();

	std::array<std::int32_t, robotCount> robotAddress{};
	// The first failure to write standard output, reported at the end; the
	// run goes on. A failure to write standard error changes nothing.
	int writeError = 0;
	auto keep = [&writeError](int error) {
		if (writeError == 0)
			writeError = error;
	};

	Reader reader;
	for (std::uint32_t k = 0; k < robotCount;) {
		keep(say(stdout, "\r\nInsert the robot address %d: ", static_cast<int>(k)));
		const Entry entry = readAddress(reader, robotAddress[k]);
		switch (entry) {
		case Entry::accepted:
			++k;
			break;
		case Entry::rejected:
			break;
		case Entry::ended:
			say(stderr,
			    "back-ir: input ended after %u of %u robot addresses; "
			    "nothing was sent to the robots\n",
			    k, robotCount);
			return finish(1);
		case Entry::failed:
			say(stderr,
			    "back-ir: cannot read standard input: %s; "
			    "%u of %u robot addresses entered, nothing was sent to the robots\n",
			    std::strerror(reader.error), k, robotCount);
			return finish(1);
		}
	}

	startCommunication(robotAddress.data(), static_cast<int>(robotCount));
	for (std::uint32_t k = 0; k < robotCount; ++k) {
		turnOnBackIR(robotAddress[k]);
		if (waitForUpdate(robotAddress[k], updateTimeout) != 0)
			keep(say(stdout, "cannot reach robot %d\r\n", robotAddress[k]));
	}
	stopCommunication();

	if (writeError != 0) {
		say(stderr, "back-ir: cannot write standard output: %s\n", std::strerror(writeError));
		return finish(1);
	}
	return finish(0);
}
