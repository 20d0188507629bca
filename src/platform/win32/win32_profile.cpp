// Private-profile INI files; see win32_profile.h.
#include "platform/win32/win32_profile.h"

#include <windows.h>

#include "core/text/errors.h"
#include "platform/win32/copy_lock_mutex.h"

namespace tarnel {

// The call cuts a value to its buffer and then reports the buffer's size less one: grow the
// buffer until the whole value fits.
std::string Win32Profile::Read(const std::string& file, const std::string& section,
                               const std::string& key) {
    std::string value(1024, '\0');
    for (;;) {
        DWORD got = GetPrivateProfileStringA(section.c_str(), key.c_str(), "", &value[0],
                                             DWORD(value.size()), file.c_str());
        if (got + 1 < value.size()) {
            value.resize(got);
            return value;
        }
        value.resize(value.size() * 2);
    }
}

// A default no file holds tells a missing key from an empty value.
bool Win32Profile::Has(const std::string& file, const std::string& section,
                       const std::string& key) {
    char value[4] = {};
    GetPrivateProfileStringA(section.c_str(), key.c_str(), "\x01\x02", value, DWORD(sizeof value),
                             file.c_str());
    return std::string(value) != "\x01\x02";
}

void Win32Profile::Write(const std::string& file, const std::string& section,
                         const std::string& key, const std::string& value) {
    if (!WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), file.c_str())) {
        throw WriteError(file);
    }
}

// Without a key the call lists the section's keys, each ending in a zero, and reports the buffer's
// size less two when they do not fit.
std::vector<std::string> Win32Profile::Keys(const std::string& file, const std::string& section) {
    std::string names(4096, '\0');
    DWORD got = 0;
    for (;;) {
        got = GetPrivateProfileStringA(section.c_str(), nullptr, "", &names[0], DWORD(names.size()),
                                       file.c_str());
        if (got + 2 < names.size()) {
            break;
        }
        names.resize(names.size() * 2);
    }
    std::vector<std::string> keys;
    for (std::size_t at = 0; at < got;) {
        const std::size_t end = names.find('\0', at);
        keys.push_back(names.substr(at, end - at));
        at = end + 1;
    }
    return keys;
}

void Win32Profile::Remove(const std::string& file, const std::string& section,
                          const std::string& key) {
    if (!WritePrivateProfileStringA(section.c_str(), key.c_str(), nullptr, file.c_str())) {
        throw WriteError(file);
    }
}

std::unique_ptr<CopyLock> Win32Profile::Lock(const std::string& file) {
    return LockBetweenCopies("profile", file);
}

}  // namespace tarnel
