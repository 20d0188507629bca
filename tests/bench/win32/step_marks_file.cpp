// The launch benchmark's MarkStep: each mark appends "<step>\t<performance counter>\t<frequency>"
// to the file named by TARNEL_STEP_MARKS, at once, so that the marks before Quake's start are
// there even when the program is ended during its pause. Without the variable nothing is noted.
#include <windows.h>

#include <string>

#include "app/quake/step_marks.h"

namespace tarnel {

namespace {

HANDLE OpenMarks() {
    char path[MAX_PATH];
    const DWORD length = GetEnvironmentVariableA("TARNEL_STEP_MARKS", path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return INVALID_HANDLE_VALUE;
    }
    return CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

void MarkStep(const char* step) {
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    static const HANDLE marks = OpenMarks();
    if (marks == INVALID_HANDLE_VALUE) {
        return;
    }
    const std::string line = std::string(step) + '\t' + std::to_string(counter.QuadPart) + '\t' +
                             std::to_string(frequency.QuadPart) + '\n';
    DWORD written = 0;
    WriteFile(marks, line.data(), DWORD(line.size()), &written, nullptr);
}

}  // namespace tarnel
