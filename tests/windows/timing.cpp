// Times the simulator's waits on Windows: a robot that never answers makes
// waitForUpdate last its whole time-out, never less, and without rounding
// it up to the scheduler's tick of 15.6 ms. Prints what it measured.

#include <cstdint>
#include <cstdio>
#include <windows.h>

#include "pc-side-tovrik-library.h"

int main()
{
	struct Case {
		std::int32_t timeoutUs;
		double belowMs;
	};
	constexpr Case cases[] = {{1000, 5.0}, {100000, 110.0}};
	constexpr int waits = 5;
	const std::int32_t robots[] = {1};
	LARGE_INTEGER frequency{};
	QueryPerformanceFrequency(&frequency);
	startCommunication(robots, 1);
	int status = 0;
	for (const Case &c : cases) {
		double least = 1e9, most = 0;
		for (int i = 0; i < waits; ++i) {
			LARGE_INTEGER start{}, end{};
			QueryPerformanceCounter(&start);
			const int result = waitForUpdate(9, c.timeoutUs);
			QueryPerformanceCounter(&end);
			const double ms = static_cast<double>(end.QuadPart - start.QuadPart) * 1000.0 /
			                  static_cast<double>(frequency.QuadPart);
			least = ms < least ? ms : least;
			most = ms > most ? ms : most;
			if (result != 1)
				status = 1;
		}
		const bool within = least >= c.timeoutUs / 1000.0 && most < c.belowMs;
		std::printf("time-out %ld us: %d waits lasted %.3f to %.3f ms (expected at least %.3f, below "
		            "%.1f): %s\n",
		            static_cast<long>(c.timeoutUs), waits, least, most, c.timeoutUs / 1000.0,
		            c.belowMs, within ? "ok" : "MISSED");
		if (!within)
			status = 1;
	}
	stopCommunication();
	return status;
}
