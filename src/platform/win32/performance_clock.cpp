// The performance counter in milliseconds; see performance_clock.h.
#include "platform/win32/performance_clock.h"

#include <windows.h>

namespace tarnel {

std::uint64_t PerformanceMs() {
    static const std::uint64_t frequency = [] {
        LARGE_INTEGER value;
        QueryPerformanceFrequency(&value);
        return std::uint64_t(value.QuadPart);
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    const auto ticks = std::uint64_t(counter.QuadPart);
    return ticks / frequency * 1000 + ticks % frequency * 1000 / frequency;
}

}  // namespace tarnel
