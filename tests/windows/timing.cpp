// Times the simulator's waits on Windows: a robot that never answers makes
// waitForUpdate last its whole time-out, never less, and without rounding
// it up to the scheduler's tick of 15.6 ms. A busy machine can stretch any
// one wait, so the upper bound holds for the shortest of several, with room
// for a loaded machine but not for a tick; the benchmark is where precise
// figures belong. Prints what it measured.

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
	stopCommunication();
	return status;
}
