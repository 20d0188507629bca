// Private-profile INI files; see win32_profile.h.
#include "platform/win32/win32_profile.h"

#include <windows.h>

#include <algorithm>

#include "core/errors.h"
#include "core/text.h"
#include "platform/win32/owners.h"

namespace tarnel {

namespace {

// A mutex named after the file, shared by every copy of the program in the session. A copy that
// died holding it leaves it abandoned, which the next waiter simply takes over.
class MutexLock : public ProfileLock {
public:
    explicit MutexLock(UniqueHandle mutex) : mutex_(std::move(mutex)) {
        WaitForSingleObject(mutex_.Get(), INFINITE);
    }
    ~MutexLock() override { ReleaseMutex(mutex_.Get()); }

private:
    UniqueHandle mutex_;
};

}  // namespace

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

void Win32Profile::Write(const std::string& file, const std::string& section,
                         const std::string& key, const std::string& value) {
    if (!WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), file.c_str())) {
        throw WriteError(file);
    }
}

// The system's profile files ignore letter case, and a mutex name may hold no backslash.
std::unique_ptr<ProfileLock> Win32Profile::Lock(const std::string& file) {
    std::string name = "Tarnel profile " + UpcaseText(file);
    std::replace(name.begin(), name.end(), '\\', '/');
    UniqueHandle mutex(CreateMutexA(nullptr, FALSE, name.c_str()));
    if (!mutex.Valid()) {
        throw WriteError(file);
    }
    return std::make_unique<MutexLock>(std::move(mutex));
}

}  // namespace tarnel
