// The profile calls with the launch statistics file kept whole; see statistics_profile.h.
#include "app/stats/statistics_profile.h"

#include "core/text/errors.h"
#include "core/stats/launch_count.h"

namespace tarnel {

std::string StatisticsProfile::Read(const std::string& file, const std::string& section,
                                    const std::string& key) {
    if (file != kStatisticsFile) {
        return system_.Read(file, section, key);
    }
    const std::optional<ProfileText> text = LoadText();
    return text ? text->Read(section, key) : system_.Read(file, section, key);
}

bool StatisticsProfile::Has(const std::string& file, const std::string& section,
                            const std::string& key) {
    if (file != kStatisticsFile) {
        return system_.Has(file, section, key);
    }
    return !Read(file, section, key).empty();
}

void StatisticsProfile::Write(const std::string& file, const std::string& section,
                              const std::string& key, const std::string& value) {
    if (file != kStatisticsFile) {
        system_.Write(file, section, key, value);
        return;
    }
    // From the load to the store, no other copy may change the file.
    const auto lock = system_.Lock(kStatisticsFile);
    std::optional<ProfileText> text = LoadText();
    if (!text) {
        system_.Write(file, section, key, value);
    } else if (text->Write(section, key, value)) {
        statistics_.Store(text->Format());
    }
}

std::unique_ptr<CopyLock> StatisticsProfile::Lock(const std::string& file) {
    return system_.Lock(file);
}

// A file that cannot be read here (held open by another program, say) is still the system's to
// try, as it was before the file was kept whole.
std::optional<ProfileText> StatisticsProfile::LoadText() {
    try {
        return ProfileText::Parse(statistics_.Load().value_or(std::string()));
    } catch (const IoError&) {
        return std::nullopt;
    }
}

}  // namespace tarnel
