// The profile calls in UTF-8; see text_profile.h.
#include "app/utf8_profile.h"

#include "core/profile_value.h"

namespace tarnel {

std::string Utf8Profile::Read(const std::string& file, const std::string& section,
                              const std::string& key) {
    return ProfileTextRead(stored_.Read(file, Stored(section), Stored(key)), codePage_);
}

bool Utf8Profile::Has(const std::string& file, const std::string& section, const std::string& key) {
    return stored_.Has(file, Stored(section), Stored(key));
}

void Utf8Profile::Write(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& value) {
    stored_.Write(file, Stored(section), Stored(key), Stored(value));
}

std::unique_ptr<CopyLock> Utf8Profile::Lock(const std::string& file) {
    return stored_.Lock(file);
}

std::string Utf8Profile::Stored(const std::string& text) const {
    return StoredProfileText(text, codePage_);
}

}  // namespace tarnel
