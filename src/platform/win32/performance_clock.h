// Milliseconds from the performance counter: the clock pings are taken by, shared by the check's
// socket and the favourites' port. The tick count moves in 10-16 ms steps on Windows, too coarse
// for a ping on a LAN.
#pragma once
#include <cstdint>

namespace tarnel {

std::uint64_t PerformanceMs();

}  // namespace tarnel
