// The four operations with C++ linkage: a library that exports them under
// decorated names, which the utility cannot use.
#include <cstdint>

#define EXPORT __attribute__((visibility("default")))

EXPORT void startCommunication(const std::int32_t * /*robots*/, int /*count*/) {}
EXPORT void turnOnBackIR(std::int32_t /*robot*/) {}
EXPORT std::uint8_t waitForUpdate(std::int32_t /*robot*/, std::int32_t /*timeout*/)
{
	return 0;
}
EXPORT void stopCommunication() {}
