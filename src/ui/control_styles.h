// What a layout row becomes as a window: its class, styles and colours.
#pragma once
#include <windows.h>

#include <cstdint>

#include "ui/layout.h"

namespace tarnel::ui {

DWORD WindowStyle(Border border);
DWORD WindowExStyle(const FormSpec& window);
const char* ControlClass(ControlKind kind);
// An outlined label is owner-drawn.
DWORD ControlStyle(const ControlSpec& control, bool outlined);
DWORD ControlExStyle(const ControlSpec& control);

// The pictures and bevels: owner-drawn statics that show the form's backdrop.
bool IsDrawnFromBackdrop(ControlKind kind);

// A layout colour as the system's colour value, system colours resolved now.
COLORREF ColorOf(std::uint32_t color);

}  // namespace tarnel::ui
