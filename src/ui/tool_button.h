// The flat tool button: an owner-drawn button that shows its frame only under the mouse and never
// keeps the focus.
#pragma once
#include <windows.h>

namespace tarnel::ui {

// Gives a BS_OWNERDRAW button the tool button's behaviour.
void MakeToolButton(HWND button);

// Its text, a raised frame under the mouse, a lowered one while pressed.
void DrawToolButton(const DRAWITEMSTRUCT& item, COLORREF textColor);

}  // namespace tarnel::ui
