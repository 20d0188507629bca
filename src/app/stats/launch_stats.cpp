// The three operations on the launch statistics file. A seed or an increment holds the file's lock
// from its read to its write, so that copies started together lose none of each other's changes.
#include "app/stats/launch_stats.h"

#include "core/stats/launch_count.h"

namespace tarnel {

namespace {

// A key that cannot be stored is a server without a count, and nothing is ever written for it.
std::int32_t StoredCountOr(Profile& profile, const std::string& key, std::int32_t fallback) {
    if (!IsStorableKey(key)) {
        return fallback;
    }
    return LaunchCountOr(profile.Read(kStatisticsFile, key, kConnectsKey), fallback);
}

void StoreCount(Profile& profile, const std::string& key, std::int32_t count) {
    if (IsStorableKey(key)) {
        profile.Write(kStatisticsFile, key, kConnectsKey, FormatLaunchCount(count));
    }
}

}  // namespace

void SeedLaunchCount(Profile& profile, const std::string& key) {
    const auto lock = profile.Lock(kStatisticsFile);
    if (StoredCountOr(profile, key, -1) == -1) {
        StoreCount(profile, key, 0);
    }
}

void IncrementLaunchCount(Profile& profile, const std::string& key) {
    const auto lock = profile.Lock(kStatisticsFile);
    StoreCount(profile, key, NextLaunchCount(StoredCountOr(profile, key, 0)));
}

std::int32_t ReadLaunchCount(Profile& profile, const std::string& key) {
    return StoredCountOr(profile, key, 0);
}

}  // namespace tarnel
