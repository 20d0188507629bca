// Locks between running copies of the program as named mutexes.
#pragma once
#include <memory>
#include <string>

#include "platform/copy_lock.h"

namespace tarnel {

// Waits until no other copy holds the lock of this name, then holds it. The name is taken without
// regard to letter case, as the system's file names are. Throws IoError when no mutex can be made.
std::unique_ptr<CopyLock> LockBetweenCopies(const std::string& name);

}  // namespace tarnel
