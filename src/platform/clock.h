// Today's date and the current time, as the user's regional settings write them, for the
// favourites page's footer; and the time as a number, for what is kept between runs.
#pragma once
#include <cstdint>
#include <string>

namespace tarnel {

class Clock {
public:
    virtual ~Clock() = default;
    // Today's date in the user's short date format.
    virtual std::string Date() = 0;
    // The current time in the user's long time format (hours, minutes and seconds).
    virtual std::string Time() = 0;
    // Seconds since 1970-01-01 00:00 UTC.
    virtual std::int64_t UnixSeconds() = 0;
};

}  // namespace tarnel
