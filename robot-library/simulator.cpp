// A simulated robot link with the interface of libpc-side-tovrik-library.
//
// Every robot given to startCommunication answers after a fixed latency; a
// robot that is offline, unknown, or slower than the time-out makes
// waitForUpdate wait the whole time-out and fail. Set up through the
// environment, read once at the first call:
//   TOVRIK_SIM_OFFLINE     at most 64 comma-separated addresses that never
//                          answer, or "all"
//   TOVRIK_SIM_LATENCY_US  how long a robot takes to answer, in microseconds
//   TOVRIK_SIM_TRACE       a file that gets one line per call, appended at once
// Misuse (a call out of order, an address array changed since the start) is
// reported on standard error and in the trace. Nothing goes to standard
// output, which belongs to the program's own dialogue.

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "pc-side-tovrik-library.h"
#include "platform.h"
#include "quoting.h"

// An attribute, which no function could stand for.
// NOLINTBEGIN(cppcoreguidelines-macro-usage)
#if defined(__GNUC__)
#define PRINTF_FORMAT(formatAt, argumentsAt) __attribute__((__format__(__printf__, formatAt, argumentsAt)))
#else
#define PRINTF_FORMAT(formatAt, argumentsAt)
#endif
// NOLINTEND(cppcoreguidelines-macro-usage)

namespace {

constexpr int maxRobots = 64;
constexpr std::int32_t defaultLatencyUs = 1000;

enum class Phase : std::uint8_t { idle, open, closed };

// Plain data with its defaults in the type, set at load time (constinit):
// the library has no constructors.
struct Link {
	bool configured = false;
	platform::Trace trace = platform::noTrace;
	const char *tracePath = nullptr;
	bool traceLost = false;
	bool traceEndUnknown = false; // whether the trace may end in a cut line
	std::int32_t latencyUs = defaultLatencyUs;
	bool allOffline = false;
	int offlineCount = 0;
	std::array<std::int32_t, maxRobots> offline{};

	Phase phase = Phase::idle;
	const std::int32_t *live = nullptr;
	int count = 0;
	std::array<std::int32_t, maxRobots> known{};
};

constinit Link sim;

// A call goes to the trace; a problem to standard error and the trace; a
// problem with the trace itself to standard error only.
enum class Line : std::uint8_t { call, problem, traceProblem };

// A line as it is built: its first byte is kept free for the line end that
// a trace ending in a cut line needs first.
using LineBuffer = std::array<char, 1024>;

PRINTF_FORMAT(2, 3) void note(Line kind, const char *format, ...);

// The bytes of a value that its message quotes; the rest is cut.
constexpr std::size_t quotedBytes = 160;
using Quoted = std::array<char, quoting::room(quotedBytes)>;

// The value in single quotes, as back-ir quotes a refused entry
// (quoting.h), UTF-8 text as it is where standard error shows it so; the
// quoted text, in QUOTED.
const char *quote(const char *value, Quoted &quoted)
{
	const std::size_t length = std::strlen(value);
	quoting::quote(value, length, length, quotedBytes, platform::showsText(), quoted.data());
	return quoted.data();
}

// Notes that a setting's value is refused, in one line: "SETTING: 'VALUE'
// is not ", then WHAT, NUMBER and THEN as they are.
void refused(const char *setting, const char *value, const char *what, int number, const char *then)
{
	Quoted quoted{};
	note(Line::problem, "%s: %s is not %s%d%s", setting, quote(value, quoted), what, number, then);
}

// Appends a line (from line[1]) to the trace. A trace that ends in a cut
// line, left by an earlier run or an earlier write, gets a line end first,
// so that every line starts on a line of its own. A line that cannot be
// written is reported once, on standard error only; a pipe whose reader has
// stopped reading is not waited for again. The calls go on, and so does the
// trace, which may catch up once the reason has gone (a file system with
// room again, say).
void writeTraceLine(LineBuffer &line, std::size_t length)
{
	std::size_t first = 1;
	if (sim.traceEndUnknown) {
		sim.traceEndUnknown = false;
		if (platform::endsMidLine(sim.trace, sim.tracePath)) {
			line[0] = '\n';
			first = 0;
		}
	}
	platform::Why why{};
	if (platform::writeTrace(sim.trace, line.data() + first, length - first, !sim.traceLost, why))
		return;
	sim.traceEndUnknown = true;
	if (sim.traceLost)
		return;
	sim.traceLost = true;
	Quoted path{};
	note(Line::traceProblem, "TOVRIK_SIM_TRACE: cannot write %s: %s; the trace is incomplete",
	     quote(sim.tracePath, path), why.data());
}

// Appends one line to the trace, with a single write, so that what was traced
// survives a crash of the process that follows. A problem is also reported
// on standard error. A line too long for the buffer is cut, never overrun.
void note(Line kind, const char *format, ...)
{
	constexpr const char *tracePrefix = "error: ";
	LineBuffer line{};
	const std::size_t prefix = kind != Line::call ? std::strlen(tracePrefix) : 0;
	std::memcpy(line.data() + 1, tracePrefix, prefix);
	const std::size_t start = 1 + prefix;
	std::va_list args;
	va_start(args, format);
	const int n = std::vsnprintf(line.data() + start, line.size() - start - 1, format, args);
	va_end(args);
	std::size_t length = start + (n < 0 ? 0 : static_cast<std::size_t>(n));
	length = std::min(length, line.size() - 2);
	line[length++] = '\n';
	if (kind != Line::call) {
		constexpr const char *errorPrefix = "tovrik-sim: ";
		platform::writeError(errorPrefix, std::strlen(errorPrefix));
		platform::writeError(line.data() + start, length - start);
	}
	if (kind != Line::traceProblem && sim.trace != platform::noTrace)
		writeTraceLine(line, length);
}

// Parses the whole of [first, last) as an optionally signed decimal number
// in the signed 32-bit range, the syntax back-ir takes for an address.
// Written out rather than std::from_chars, whose templates an unoptimised
// build would export from this library.
bool parseNumber(const char *first, const char *last, std::int32_t &value)
{
	const bool negative = first != last && *first == '-';
	if (first != last && (*first == '-' || *first == '+'))
		++first;
	if (first == last)
		return false;
	std::int64_t magnitude = 0;
	for (; first != last; ++first) {
		if (*first < '0' || *first > '9')
			return false;
		magnitude = magnitude * 10 + (*first - '0');
		if (magnitude > 2147483648)
			return false;
	}
	if (!negative && magnitude > 2147483647)
		return false;
	value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
	return true;
}

void readOffline()
{
	const char *value = platform::variable("TOVRIK_SIM_OFFLINE");
	if (value == nullptr)
		return;
	if (std::strcmp(value, "all") == 0) {
		sim.allOffline = true;
		return;
	}
	if (*value == '\0')
		return;
	int count = 0;
	const char *first = value;
	const char *end = value + std::strlen(value);
	for (;;) {
		const char *last = first;
		while (last != end && *last != ',')
			++last;
		if (count == maxRobots ||
		    !parseNumber(first, last, sim.offline[static_cast<std::size_t>(count)])) {
			refused("TOVRIK_SIM_OFFLINE", value, "'all' or a list of at most ", maxRobots,
			        " comma-separated robot addresses; no robot is offline");
			return;
		}
		++count;
		if (last == end)
			break;
		first = last + 1;
	}
	sim.offlineCount = count;
}

void readLatency()
{
	sim.latencyUs = defaultLatencyUs;
	const char *value = platform::variable("TOVRIK_SIM_LATENCY_US");
	if (value == nullptr)
		return;
	std::int32_t latency = 0;
	if (!parseNumber(value, value + std::strlen(value), latency) || latency < 0) {
		refused("TOVRIK_SIM_LATENCY_US", value,
		        "a number of microseconds from 0 to 2147483647; using ", defaultLatencyUs, "");
		return;
	}
	sim.latencyUs = latency;
}

void openTrace()
{
	const char *path = platform::variable("TOVRIK_SIM_TRACE");
	if (path == nullptr || *path == '\0')
		return;
	platform::Why why{};
	sim.tracePath = path;
	Quoted quoted{};
	quote(path, quoted);
	sim.trace = platform::openTrace(path, why);
	if (sim.trace == platform::noTrace) {
		note(Line::problem, "TOVRIK_SIM_TRACE: cannot open %s: %s; no trace is written",
		     quoted.data(), why.data());
		return;
	}
	// Trace lines would land in the report or the dialogue.
	if (const char *stream = platform::sharedStream(sim.trace)) {
		platform::closeTrace(sim.trace);
		sim.trace = platform::noTrace;
		note(Line::problem, "TOVRIK_SIM_TRACE: %s is the program's %s; no trace is written",
		     quoted.data(), stream);
		return;
	}
	sim.traceEndUnknown = true;
}

void configure()
{
	if (sim.configured)
		return;
	openTrace();
	sim.configured = true;
	readOffline();
	readLatency();
}

// The radio loop of a real link reads the caller's array all along; so does
// this one, and it tells when the array no longer holds what it was given.
void checkLive(const char *operation)
{
	for (int i = 0; i < sim.count; ++i) {
		const std::int32_t now = sim.live[i];
		const std::int32_t was = sim.known[static_cast<std::size_t>(i)];
		if (now != was) {
			note(Line::problem,
			     "%s: the address array changed since startCommunication: "
			     "element %d was %d, now %d",
			     operation, i, was, now);
			return;
		}
	}
}

// True when the link is open; otherwise the misuse is reported.
bool isOpen(const char *call)
{
	if (sim.phase == Phase::open)
		return true;
	note(Line::problem, "%s %s", call,
	     sim.phase == Phase::idle ? "before startCommunication" : "after stopCommunication");
	return false;
}

bool isKnown(std::int32_t address)
{
	for (int i = 0; i < sim.count; ++i)
		if (sim.known[static_cast<std::size_t>(i)] == address)
			return true;
	return false;
}

bool isOffline(std::int32_t address)
{
	if (sim.allOffline)
		return true;
	for (int i = 0; i < sim.offlineCount; ++i)
		if (sim.offline[static_cast<std::size_t>(i)] == address)
			return true;
	return false;
}

} // namespace

void TOVRIK_CALL startCommunication(const std::int32_t *robotAddress, int robotCount)
{
	configure();
	if (robotAddress == nullptr || robotCount < 0 || robotCount > maxRobots) {
		note(Line::call, "startCommunication(%p, %d)", static_cast<const void *>(robotAddress),
		     robotCount);
		note(Line::problem, "startCommunication: needs an array of 0 to %d addresses", maxRobots);
		return;
	}
	std::array<char, 1024> list{};
	std::size_t used = 0;
	for (int i = 0; i < robotCount && used < list.size(); ++i) {
		const int n = std::snprintf(list.data() + used, list.size() - used, "%s%d",
		                            i == 0 ? "" : ", ", robotAddress[i]);
		used += n > 0 ? static_cast<std::size_t>(n) : 0;
	}
	note(Line::call, "startCommunication([%s], %d)", list.data(), robotCount);
	if (sim.phase != Phase::idle) {
		note(Line::problem, "startCommunication called again; the first call stands");
		return;
	}
	sim.phase = Phase::open;
	sim.live = robotAddress;
	sim.count = robotCount;
	for (int i = 0; i < robotCount; ++i)
		sim.known[static_cast<std::size_t>(i)] = robotAddress[i];
}

void TOVRIK_CALL turnOnBackIR(std::int32_t robotAddress)
{
	configure();
	note(Line::call, "turnOnBackIR(%d)", robotAddress);
	if (isOpen("turnOnBackIR"))
		checkLive("turnOnBackIR");
}

std::uint8_t TOVRIK_CALL waitForUpdate(std::int32_t robotAddress, std::int32_t timeout)
{
	configure();
	// A misused call's line comes before its problem, as for every call: its
	// result is known at once.
	if (sim.phase != Phase::open) {
		note(Line::call, "waitForUpdate(%d, %d) -> 1", robotAddress, timeout);
		isOpen("waitForUpdate");
		return 1;
	}
	checkLive("waitForUpdate");
	const std::int32_t limit = timeout < 0 ? 0 : timeout;
	const bool answers = isKnown(robotAddress) && !isOffline(robotAddress) && sim.latencyUs <= limit;
	platform::sleepMicroseconds(answers ? sim.latencyUs : limit);
	const std::uint8_t result = answers ? 0 : 1;
	note(Line::call, "waitForUpdate(%d, %d) -> %d", robotAddress, timeout, result);
	return result;
}

void TOVRIK_CALL stopCommunication(void)
{
	configure();
	note(Line::call, "stopCommunication()");
	if (!isOpen("stopCommunication"))
		return;
	checkLive("stopCommunication");
	sim.phase = Phase::closed;
}
