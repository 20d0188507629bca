// Locks between running copies of the program as named mutexes.
#pragma once
#include <memory>
#include <string>

#include "platform/copy_lock.h"

namespace tarnel {

// Waits until no other copy holds the lock of this kind ("file", "profile") and guarded name, then
// holds it. The name is taken as the system takes file names, and may be of any length. Throws
// IoError when no mutex can be made.
std::unique_ptr<CopyLock> LockBetweenCopies(const std::string& kind, const std::string& guarded);

}  // namespace tarnel
