// Private-profile INI files through kernel32.
#pragma once
#include "platform/profile.h"

namespace tarnel {

class Win32Profile : public Profile {
public:
    std::string Read(const std::string& file, const std::string& section,
                     const std::string& key) override;
    bool Has(const std::string& file, const std::string& section, const std::string& key) override;
    void Write(const std::string& file, const std::string& section, const std::string& key,
               const std::string& value) override;
    std::vector<std::string> Keys(const std::string& file, const std::string& section) override;
    void Remove(const std::string& file, const std::string& section,
                const std::string& key) override;
    std::unique_ptr<CopyLock> Lock(const std::string& file) override;
};

}  // namespace tarnel
