// The three operations on the launch statistics file; each read and write is one profile call,
// and a change holds the file's lock from its read to its write.
#pragma once
#include <cstdint>
#include <string>

#include "platform/profile.h"

namespace tarnel {

// Writes 0 unless the key already holds a count (-1 and texts that are no number count as none).
void SeedLaunchCount(Profile& profile, const std::string& key);

// Adds one launch; a missing or unreadable count counts as 0.
void IncrementLaunchCount(Profile& profile, const std::string& key);

// The count to show; a missing or unreadable count reads as 0.
std::int32_t ReadLaunchCount(Profile& profile, const std::string& key);

}  // namespace tarnel
