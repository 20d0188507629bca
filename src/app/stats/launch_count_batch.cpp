// Seeding and reading many launch counts with one read and at most one write of the file: the
// launch count rules run over the file's text in memory.
#include "app/stats/launch_count_batch.h"

#include "app/stats/launch_stats.h"
#include "app/stats/utf8_profile.h"

namespace tarnel {

namespace {

// The profile calls answered from the text in memory, so that the batch keeps the very rules
// of the one-call-per-count operations.
class TextProfile : public Profile {
public:
    TextProfile(ProfileText& text, bool& changed) : text_(text), changed_(changed) {}

    std::string Read(const std::string& /*file*/, const std::string& section,
                     const std::string& key) override {
        return text_.Read(section, key);
    }
    void Write(const std::string& /*file*/, const std::string& section, const std::string& key,
               const std::string& value) override {
        if (text_.Write(section, key, value)) {
            changed_ = true;
        }
    }
    // Nobody else sees the text in memory; the caller holds the file's own lock.
    std::unique_ptr<CopyLock> Lock(const std::string& /*file*/) override {
        return std::make_unique<CopyLock>();
    }

private:
    ProfileText& text_;
    bool& changed_;
};

std::optional<ProfileText> LoadText(StatisticsFile& file) {
    const std::optional<std::string> bytes = file.Load();
    return ProfileText::Parse(bytes.value_or(std::string()));
}

}  // namespace

LaunchCountBatch::LaunchCountBatch(Profile& profile, StatisticsFile& file,
                                   const AnsiCodePage& codePage)
    : file_(file),
      text_(LoadText(file)),
      memory_(text_ ? std::make_unique<TextProfile>(*text_, changed_) : nullptr),
      memoryInUtf8_(memory_ ? std::make_unique<Utf8Profile>(*memory_, codePage) : nullptr),
      counts_(memoryInUtf8_ ? *memoryInUtf8_ : profile) {}

std::int32_t LaunchCountBatch::SeedAndRead(const std::string& key) {
    SeedLaunchCount(counts_, key);
    return ReadLaunchCount(counts_, key);
}

void LaunchCountBatch::Store() {
    if (changed_) {
        file_.Store(text_->Format());
        changed_ = false;
    }
}

}  // namespace tarnel
