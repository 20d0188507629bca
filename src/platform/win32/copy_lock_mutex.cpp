// Locks between running copies; see copy_lock_mutex.h.
#include "platform/win32/copy_lock_mutex.h"

#include <windows.h>

#include "core/text/errors.h"
#include "core/text/lock_name.h"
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

// The system refuses a mutex name as long as a long path (error 206): name it by a digest.
std::unique_ptr<CopyLock> LockBetweenCopies(const std::string& kind, const std::string& guarded) {
    UniqueHandle mutex(CreateMutexA(nullptr, FALSE, LockName(kind, guarded).c_str()));
    if (!mutex.Valid()) {
        throw IoError(GetLastError());
    }
    return std::make_unique<MutexLock>(std::move(mutex));
}

}  // namespace tarnel
