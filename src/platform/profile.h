// Private-profile INI files, kept by the system (a bare file name lands in the Windows directory).
#pragma once
#include <memory>
#include <string>

namespace tarnel {

// Held while one read-modify-write of a file runs, so that copies of the program started together
// lose no change of each other's; released when it goes.
class ProfileLock {
public:
    virtual ~ProfileLock() = default;
};

class Profile {
public:
    virtual ~Profile() = default;
    // The whole value; the empty text when the file, the section or the key is missing.
    virtual std::string Read(const std::string& file, const std::string& section,
                             const std::string& key) = 0;
    // Creates the file, section or key as needed. Throws WriteError when the system refuses.
    virtual void Write(const std::string& file, const std::string& section, const std::string& key,
                       const std::string& value) = 0;
    // Waits until no other copy of the program holds the file's lock, then holds it.
    virtual std::unique_ptr<ProfileLock> Lock(const std::string& file) = 0;
};

}  // namespace tarnel
