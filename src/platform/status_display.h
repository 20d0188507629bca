// The one line of progress a long operation shows to the user while it runs on the window thread.
#pragma once
#include <string>

namespace tarnel {

class StatusDisplay {
public:
    virtual ~StatusDisplay() = default;
    // The text is painted at the next processing of messages.
    virtual void SetStatus(const std::string& text) = 0;
    // A second line under the status, for the progress of work beside the status's own.
    virtual void SetProgress(const std::string& text) = 0;
    // Handles every message waiting for the window thread and returns when none is left.
    virtual void ProcessMessages() = 0;
};

}  // namespace tarnel
