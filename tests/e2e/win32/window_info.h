// Finds the windows of the program under test (by the image name of its processes) and describes
// them and their child controls as JSON.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace tndriver {

std::vector<DWORD> FindProcesses(const std::wstring& imageName);

// Top-level windows of those processes, hidden ones included; the input-method helper windows that
// every GUI thread gets are left out unless `all` is set.
std::vector<HWND> TopLevelWindows(const std::vector<DWORD>& processes, bool all);

// Child controls in the order EnumChildWindows gives, which is the creation order for most.
std::vector<HWND> ChildWindows(HWND parent);

std::wstring ClassName(HWND hwnd);

// The handle as JSON text ("0x1a2b"), the form the commands take back with --hwnd.
std::string HandleText(HWND hwnd);

// The window's text asked from its owner thread, at most maxChars characters; `length` receives the
// full length. Falls back to the caption the system keeps when the owner does not answer in time,
// and then sets `*answered` to false.
// From now on, texts are read from the system's copy only, never by asking a window: for
// watching a program that blocks on purpose (a wait, a network query), where each question would
// cost the full answer timeout.
void ReadTextsWithoutAsking();

std::wstring WindowText(HWND hwnd, std::size_t maxChars, long long* length = nullptr,
                        bool* answered = nullptr);

// A button's or label's text without its access-key ampersands ("&Save" -> "Save", "&&" -> "&").
std::wstring StripAccessKeys(const std::wstring& text);

// Each description says whether the owner thread answered ("answered"): a busy program's texts may
// be stale. `answered` (optional) is cleared when any part went unanswered.
std::string DescribeControl(HWND control, HWND focus, std::size_t maxChars,
                            bool* answered = nullptr);
std::string DescribeWindow(HWND hwnd, std::size_t maxChars, bool* answered = nullptr);

}  // namespace tndriver
