// Locks between running copies; see copy_lock_mutex.h.
#include "platform/win32/copy_lock_mutex.h"

#include <windows.h>

#include <algorithm>

#include "core/errors.h"
#include "core/text.h"
#include "platform/win32/owners.h"

namespace tarnel {

namespace {

// A copy that died holding the mutex leaves it abandoned, which the next waiter simply takes over.
class MutexLock : public CopyLock {
public:
    explicit MutexLock(UniqueHandle mutex) : mutex_(std::move(mutex)) {
        WaitForSingleObject(mutex_.Get(), INFINITE);
    }
    ~MutexLock() override { ReleaseMutex(mutex_.Get()); }

private:
    UniqueHandle mutex_;
};

}  // namespace

// A mutex name may hold no backslash.
std::unique_ptr<CopyLock> LockBetweenCopies(const std::string& name) {
    std::string mutexName = "Tarnel " + UpcaseText(name);
    std::replace(mutexName.begin(), mutexName.end(), '\\', '/');
    UniqueHandle mutex(CreateMutexA(nullptr, FALSE, mutexName.c_str()));
    if (!mutex.Valid()) {
        throw IoError(GetLastError());
    }
    return std::make_unique<MutexLock>(std::move(mutex));
}

}  // namespace tarnel
