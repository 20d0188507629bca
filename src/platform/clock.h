// Today's date and the current time, as the user's regional settings write them, for the
// favourites page's footer.
#pragma once
#include <string>

namespace tarnel {

class Clock {
public:
    virtual ~Clock() = default;
    // Today's date in the user's short date format.
    virtual std::string Date() = 0;
    // The current time in the user's long time format (hours, minutes and seconds).
    virtual std::string Time() = 0;
};

}  // namespace tarnel
