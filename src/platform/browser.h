// Opening an address in the user's web browser.
#pragma once
#include <string>

namespace tarnel {

class Browser {
public:
    virtual ~Browser() = default;
    // Nothing is reported: a missing browser or a failed navigation passes silently.
    virtual void Navigate(const std::string& address) = 0;
};

}  // namespace tarnel
