// Fuzzes back-ir's entry reading in-process. main.cpp is compiled in with its
// main renamed, standard input is the fuzz data, and the four operations are
// stand-ins that record their calls. The oracle is the contract, checked
// against a reading of the input written apart from the utility's own:
// either the input held four acceptable tokens before it ended, and exactly
// those four values, in order, reach startCommunication and the per-robot
// calls, with exit status 0; or it did not, and the library is never called
// and the exit status is 1. Standard output must match byte for byte, and
// standard error must carry one line per refused token and per early end.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pc-side-tovrik-library.h"

int backIrMain(int argc, char **argv);

namespace {

std::string calls;

bool unreachable(std::int32_t address)
{
	return address % 3 == 0;
}

struct Expected {
	std::string out;
	std::string calls;
	int status = 0;
	std::size_t errorLines = 0;
};

bool isBlank(std::uint8_t c)
{
	return std::strchr(" \t\n\v\f\r", c) != nullptr && c != '\0';
}

// Whether the token is [+-]?[0-9]+ with a value in the signed 32-bit range.
bool parse(const std::uint8_t *token, std::size_t length, std::int32_t &value)
{
	std::size_t i = token[0] == '+' || token[0] == '-' ? 1 : 0;
	const bool negative = token[0] == '-';
	if (i == length)
		return false;
	for (std::size_t j = i; j < length; ++j)
		if (token[j] < '0' || token[j] > '9')
			return false;
	while (i + 1 < length && token[i] == '0')
		++i;
	if (length - i > 10)
		return false;
	// The fuzzer's bytes as text.
	const auto *digits = reinterpret_cast<const char *>(token + i); // NOLINT(*-reinterpret-cast)
	const long long magnitude = std::stoll(std::string(digits, length - i));
	const long long signedValue = negative ? -magnitude : magnitude;
	if (signedValue < INT32_MIN || signedValue > INT32_MAX)
		return false;
	value = static_cast<std::int32_t>(signedValue);
	return true;
}

Expected expect(const std::uint8_t *data, std::size_t size)
{
	Expected e;
	std::vector<std::int32_t> addresses;
	// A UTF-8 byte-order mark is skipped at the very start, and only there.
	std::size_t i = size >= 3 && data[0] == 0xef && data[1] == 0xbb && data[2] == 0xbf ? 3 : 0;
	while (addresses.size() < 4) {
		e.out += "\r\nInsert the robot address " + std::to_string(addresses.size()) + ": ";
		while (i < size && isBlank(data[i]))
			++i;
		if (i == size) {
			e.status = 1;
			++e.errorLines;
			return e;
		}
		std::size_t end = i;
		while (end < size && !isBlank(data[end]))
			++end;
		std::int32_t value = 0;
		if (parse(data + i, end - i, value)) {
			addresses.push_back(value);
			i = end;
			continue;
		}
		++e.errorLines;
		while (end < size && data[end] != '\n' && data[end] != '\r')
			++end;
		i = end < size ? end + 1 : size;
	}
	e.calls = "start 4:";
	for (const std::int32_t a : addresses)
		e.calls += " " + std::to_string(a);
	e.calls += "\n";
	for (const std::int32_t a : addresses) {
		e.calls += "ir " + std::to_string(a) + "\nwait " + std::to_string(a) + " 100000\n";
		if (unreachable(a))
			e.out += "cannot reach robot " + std::to_string(a) + "\r\n";
	}
	e.calls += "stop\n";
	return e;
}

std::size_t countLines(const char *text, std::size_t length)
{
	std::size_t lines = 0;
	for (std::size_t i = 0; i < length; ++i)
		lines += text[i] == '\n' ? 1 : 0;
	return lines;
}

// What was written to the file, which is then closed.
std::string contents(FILE *file)
{
	std::string text;
	if (std::fseek(file, 0, SEEK_SET) != 0)
		std::abort();
	for (int c = 0; (c = std::getc(file)) != EOF;)
		text += static_cast<char>(c);
	std::fclose(file);
	return text;
}

} // namespace

extern "C" void startCommunication(const std::int32_t *robotAddress, int robotCount)
{
	calls += "start " + std::to_string(robotCount) + ":";
	for (int i = 0; i < robotCount; ++i)
		calls += " " + std::to_string(robotAddress[i]);
	calls += "\n";
}

extern "C" void turnOnBackIR(std::int32_t robotAddress)
{
	calls += "ir " + std::to_string(robotAddress) + "\n";
}

extern "C" std::uint8_t waitForUpdate(std::int32_t robotAddress, std::int32_t timeout)
{
	calls += "wait " + std::to_string(robotAddress) + " " + std::to_string(timeout) + "\n";
	return unreachable(robotAddress) ? 1 : 0;
}

extern "C" void stopCommunication(void)
{
	calls += "stop\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
	calls.clear();
	// back-ir writes to its streams' descriptors, so they are files.
	// fmemopen takes a writable buffer, but a stream opened "r" never writes to it.
	// NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast)
	FILE *in = size > 0 ? fmemopen(const_cast<std::uint8_t *>(data), size, "r")
	                    : std::fopen("/dev/null", "r");
	FILE *outStream = std::tmpfile();
	FILE *errStream = std::tmpfile();
	if (in == nullptr || outStream == nullptr || errStream == nullptr)
		std::abort();
	FILE *const savedIn = stdin;
	FILE *const savedOut = stdout;
	FILE *const savedErr = stderr;
	stdin = in;
	stdout = outStream;
	stderr = errStream;
	const int status = backIrMain(1, nullptr);
	stdin = savedIn;
	stdout = savedOut;
	stderr = savedErr;
	std::fclose(in);
	const std::string got = contents(outStream);
	const std::string err = contents(errStream);

	const Expected e = expect(data, size);
	const std::size_t errorLines = countLines(err.data(), err.size());
	if (status != e.status || got != e.out || calls != e.calls || errorLines != e.errorLines) {
		std::fprintf(stderr,
		             "contract broken: status %d (expected %d), %zu error lines (expected %zu)\n"
		             "calls:\n%s\nexpected calls:\n%s\nstandard error:\n%.*s\n",
		             status, e.status, errorLines, e.errorLines, calls.c_str(), e.calls.c_str(),
		             static_cast<int>(err.size()), err.data());
		std::abort();
	}
	return 0;
}
