// Tells which of the system's standard icons an icon control of another process shows. Icon
// handles do not cross processes, so the control's pixels on screen are compared with each standard
// icon drawn here.
#pragma once
#include <windows.h>

#include <string>

namespace tndriver {

// "error", "question", "warning", "information", or "unknown" when none matches well.
std::string StandardIconShown(HWND iconControl);

}  // namespace tndriver
