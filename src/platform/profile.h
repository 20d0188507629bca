// Private-profile INI files, kept by the system (a bare file name lands in the Windows directory).
#pragma once
#include <string>

namespace tarnel {

class Profile {
public:
    virtual ~Profile() = default;
    // The whole value; the empty text when the file, the section or the key is missing.
    virtual std::string Read(const std::string& file, const std::string& section,
                             const std::string& key) = 0;
    // Creates the file, section or key as needed. Throws WriteError when the system refuses.
    virtual void Write(const std::string& file, const std::string& section, const std::string& key,
                       const std::string& value) = 0;
};

}  // namespace tarnel
