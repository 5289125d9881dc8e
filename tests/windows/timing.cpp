// Times the simulator's waits on Windows: a robot that never answers makes
// waitForUpdate last its whole time-out, never less, and without rounding
// it up to the scheduler's tick of 15.6 ms. A busy machine can stretch any
// one wait, so the upper bound holds for the shortest of several, with room
// for a loaded machine but not for a tick; the benchmark is where precise
// figures belong. The waits are slept, not spun: five waits of 100 ms cost
// little processor time. Prints what it measured.

#include <cstdint>
#include <cstdio>
#include <windows.h>

#include "pc-side-tovrik-library.h"

int main()
{
	constexpr std::int32_t timeoutsUs[] = {1000, 100000};
	constexpr double slackMs = 12.0;
	constexpr int waits = 9;
	const std::int32_t robots[] = {1};
	LARGE_INTEGER frequency{};
	QueryPerformanceFrequency(&frequency);
	startCommunication(robots, 1);
	int status = 0;
	for (const std::int32_t timeoutUs : timeoutsUs) {
		const double askedMs = timeoutUs / 1000.0;
		double least = 1e9;
		double most = 0;
		for (int i = 0; i < waits; ++i) {
			LARGE_INTEGER start{};
			LARGE_INTEGER end{};
			QueryPerformanceCounter(&start);
			const int result = waitForUpdate(9, timeoutUs);
			QueryPerformanceCounter(&end);
			const double ms = static_cast<double>(end.QuadPart - start.QuadPart) * 1000.0 /
			                  static_cast<double>(frequency.QuadPart);
			least = ms < least ? ms : least;
			most = ms > most ? ms : most;
			if (result != 1)
				status = 1;
		}
		const bool within = least >= askedMs && least < askedMs + slackMs;
		std::printf("time-out %ld us: %d waits lasted %.3f to %.3f ms (expected none below %.3f, the "
		            "shortest below %.3f): %s\n",
		            static_cast<long>(timeoutUs), waits, least, most, askedMs, askedMs + slackMs,
		            within ? "ok" : "MISSED");
		if (!within)
			status = 1;
	}
	// Processor time, user and kernel, in 100 ns units.
	const auto cpuMs = [] {
		FILETIME created{};
		FILETIME ended{};
		FILETIME kernel{};
		FILETIME user{};
		GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
		const auto units = [](const FILETIME &t) {
			return (static_cast<unsigned long long>(t.dwHighDateTime) << 32U) | t.dwLowDateTime;
		};
		return static_cast<double>(units(kernel) + units(user)) / 10000.0;
	};
	constexpr double cpuLimitMs = 100.0;
	const double before = cpuMs();
	for (int i = 0; i < 5; ++i)
		waitForUpdate(9, 100000);
	const double spent = cpuMs() - before;
	const bool slept = spent < cpuLimitMs;
	std::printf("5 waits of 100 ms took %.1f ms of processor time (expected below %.1f): %s\n", spent,
	            cpuLimitMs, slept ? "ok" : "MISSED");
	if (!slept)
		status = 1;
	stopCommunication();
	return status;
}
