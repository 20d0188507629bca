// Opening addresses in the user's web browser.
#pragma once
#include "platform/browser.h"

namespace tarnel {

class Win32Browser : public Browser {
public:
    void Navigate(const std::string& address) override;
};

}  // namespace tarnel
