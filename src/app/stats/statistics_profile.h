// The profile calls with the launch statistics file answered from its whole text and written by
// replacing it whole, so that a program ended at any moment leaves every count in place.
#pragma once
#include <optional>
#include <string>

#include "core/stats/profile_text.h"
#include "platform/profile.h"
#include "platform/statistics_file.h"

namespace tarnel {

// Every other file goes to the system's profile calls, and so does the statistics file when its
// text cannot be read or cannot be kept in memory byte for byte (the system then rewrites it in
// place, as it always has).
class StatisticsProfile : public Profile {
public:
    StatisticsProfile(Profile& system, StatisticsFile& statistics)
        : system_(system), statistics_(statistics) {}

    std::string Read(const std::string& file, const std::string& section,
                     const std::string& key) override;
    // A write that changes nothing leaves the file alone. Throws WriteError when the system
    // refuses.
    bool Has(const std::string& file, const std::string& section, const std::string& key) override;
    void Write(const std::string& file, const std::string& section, const std::string& key,
               const std::string& value) override;
    // The statistics file's sections have one key each: only other files' keys are listed.
    std::vector<std::string> Keys(const std::string& file, const std::string& section) override {
        return system_.Keys(file, section);
    }
    void Remove(const std::string& file, const std::string& section,
                const std::string& key) override {
        system_.Remove(file, section, key);
    }
    std::unique_ptr<CopyLock> Lock(const std::string& file) override;

private:
    std::optional<ProfileText> LoadText();

    Profile& system_;
    StatisticsFile& statistics_;
};

}  // namespace tarnel
