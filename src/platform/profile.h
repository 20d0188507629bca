// Private-profile INI files, kept by the system (a bare file name lands in the Windows directory).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/copy_lock.h"

namespace tarnel {

class Profile {
public:
    virtual ~Profile() = default;
    // The whole value; the empty text when the file, the section or the key is missing.
    virtual std::string Read(const std::string& file, const std::string& section,
                             const std::string& key) = 0;
    // Whether the key is there at all, empty or not. Files that cannot tell say so by its value.
    virtual bool Has(const std::string& file, const std::string& section, const std::string& key) {
        return !Read(file, section, key).empty();
    }
    // The names of the section's keys, in the file's order; none when the file or the section is
    // missing. Files whose keys are read by name alone list none.
    virtual std::vector<std::string> Keys(const std::string& file, const std::string& section) {
        (void)file;
        (void)section;
        return {};
    }
    // Creates the file, section or key as needed. Throws WriteError when the system refuses.
    virtual void Write(const std::string& file, const std::string& section, const std::string& key,
                       const std::string& value) = 0;
    // Removes the key; a missing one is no error. Throws WriteError when the system refuses. Files
    // that cannot remove a key empty its value.
    virtual void Remove(const std::string& file, const std::string& section,
                        const std::string& key) {
        Write(file, section, key, std::string());
    }
    // Waits until no other copy of the program holds the file's lock, then holds it: one
    // read-modify-write of the file at a time.
    virtual std::unique_ptr<CopyLock> Lock(const std::string& file) = 0;
};

}  // namespace tarnel
