// Today's date and the current time through the user's regional settings: the short date
// format and the long time format.
#pragma once
#include "platform/clock.h"

namespace tarnel {

class Win32Clock : public Clock {
public:
    std::string Date() override;
    std::string Time() override;
    std::int64_t UnixSeconds() override;
};

}  // namespace tarnel
