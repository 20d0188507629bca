// Marks along the program's roads, for the launch benchmark's breakdown by step. The program
// itself notes nothing: its MarkStep does nothing, and only the benchmark's build of the program
// links one that notes the time of each mark.
#pragma once

namespace tarnel {

// `step` names what has just been done ("settings read", "Quake started").
void MarkStep(const char* step);

}  // namespace tarnel
