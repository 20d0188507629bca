// The three operations on the launch statistics file; each read and write is one profile call.
#include "app/launch_stats.h"

#include "core/launch_count.h"

namespace tarnel {

namespace {

std::int32_t StoredCountOr(Profile& profile, const std::string& key, std::int32_t fallback) {
    return LaunchCountOr(profile.Read(kStatisticsFile, key, kConnectsKey), fallback);
}

}  // namespace

// A key that cannot be stored is a server without a count, and nothing is ever written for it.
void SeedLaunchCount(Profile& profile, const std::string& key) {
    if (!IsStorableKey(key)) {
        return;
    }
    if (StoredCountOr(profile, key, -1) == -1) {
        profile.Write(kStatisticsFile, key, kConnectsKey, FormatLaunchCount(0));
    }
}

void IncrementLaunchCount(Profile& profile, const std::string& key) {
    if (!IsStorableKey(key)) {
        return;
    }
    const std::int32_t next = NextLaunchCount(StoredCountOr(profile, key, 0));
    profile.Write(kStatisticsFile, key, kConnectsKey, FormatLaunchCount(next));
}

std::int32_t ReadLaunchCount(Profile& profile, const std::string& key) {
    return IsStorableKey(key) ? StoredCountOr(profile, key, 0) : 0;
}

}  // namespace tarnel
