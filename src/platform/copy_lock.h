// A lock shared by every running copy of the program: held while its object lives, so that copies
// started together take turns at a file they all rewrite.
#pragma once

namespace tarnel {

class CopyLock {
public:
    virtual ~CopyLock() = default;
};

}  // namespace tarnel
