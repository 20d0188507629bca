// The profile calls in UTF-8; see utf8_profile.h.
#include "app/stats/utf8_profile.h"

#include "core/stats/profile_value.h"

namespace tarnel {

// A section that older runs stored under its earlier name is read there until it is written
// under its own.
std::string Utf8Profile::Read(const std::string& file, const std::string& section,
                              const std::string& key) {
    const std::string storedKey = StoredProfileName(key, codePage_);
    std::string value = stored_.Read(file, StoredProfileName(section, codePage_), storedKey);
    if (value.empty()) {
        if (const auto earlier = EarlierStoredProfileName(section, codePage_)) {
            value = stored_.Read(file, *earlier, storedKey);
        }
    }
    return ProfileTextRead(value, codePage_);
}

bool Utf8Profile::Has(const std::string& file, const std::string& section, const std::string& key) {
    return stored_.Has(file, StoredProfileName(section, codePage_),
                       StoredProfileName(key, codePage_));
}

void Utf8Profile::Write(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& value) {
    stored_.Write(file, StoredProfileName(section, codePage_), StoredProfileName(key, codePage_),
                  StoredProfileText(value, codePage_));
}

std::vector<std::string> Utf8Profile::Keys(const std::string& file, const std::string& section) {
    std::vector<std::string> keys = stored_.Keys(file, StoredProfileName(section, codePage_));
    for (std::string& key : keys) {
        key = ProfileTextRead(key, codePage_);
    }
    return keys;
}

void Utf8Profile::Remove(const std::string& file, const std::string& section,
                         const std::string& key) {
    stored_.Remove(file, StoredProfileName(section, codePage_), StoredProfileName(key, codePage_));
}

std::unique_ptr<CopyLock> Utf8Profile::Lock(const std::string& file) {
    return stored_.Lock(file);
}

}  // namespace tarnel
