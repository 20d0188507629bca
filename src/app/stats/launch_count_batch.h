// Seeding and reading the launch counts of many servers with one read and at most one write of
// the statistics file, leaving it as one profile call per count would.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/text/ansi_code_page.h"
#include "core/stats/profile_text.h"
#include "platform/profile.h"
#include "platform/statistics_file.h"

namespace tarnel {

// The caller holds the statistics file's profile lock for the batch's whole life, so that no
// other copy of the program changes the file between the load and the store.
class LaunchCountBatch {
public:
    // Loads the file (IoError when it exists but cannot be read). A text that cannot be kept in
    // memory byte for byte is left to the profile calls, one per count. The keys are UTF-8, and
    // the text in memory holds them as the profile calls store them (see Utf8Profile).
    LaunchCountBatch(Profile& profile, StatisticsFile& file, const AnsiCodePage& codePage);

    // SeedLaunchCount and then ReadLaunchCount for the key.
    std::int32_t SeedAndRead(const std::string& key);

    // Writes the file once when a seed changed it. Throws WriteError when the system refuses.
    void Store();

private:
    StatisticsFile& file_;
    std::optional<ProfileText> text_;
    bool changed_ = false;
    // The counts' profile: the text in memory, or the system's profile calls.
    std::unique_ptr<Profile> memory_;
    std::unique_ptr<Profile> memoryInUtf8_;
    Profile& counts_;
};

}  // namespace tarnel
