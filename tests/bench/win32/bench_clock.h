// What the check benchmarks share: the performance counter in milliseconds, and a browser that
// only notes when the page was opened.
#pragma once
#include <windows.h>

#include <string>

#include "platform/browser.h"

inline double PreciseMs() {
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return double(counter.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

class NoBrowser : public tarnel::Browser {
public:
    void Navigate(const std::string&) override { openedAt = PreciseMs(); }
    double openedAt = 0;
};
