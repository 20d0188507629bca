// The window toolkit's own private messages. A program's own messages start at
// kFirstProgramMessage, so that the two never meet.
#pragma once
#include <windows.h>

namespace tarnel::ui {

// Sent to a form when the focus left one of its controls (lParam) for another of them.
inline constexpr UINT kFocusLeftMessage = WM_APP + 0x300;

inline constexpr UINT kFirstProgramMessage = WM_APP + 0x380;

}  // namespace tarnel::ui
