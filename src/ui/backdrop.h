// A form's backdrop: everything beneath its texts and fields (background, pictures, bevels) in one
// bitmap, painted once. Transparent labels, pictures and bevels fill themselves from it, so that a
// changed text never leaves the old one behind.
#pragma once
#include <windows.h>

#include <cstddef>

#include "platform/win32/owners.h"
#include "ui/layout.h"

namespace tarnel::ui {

class Backdrop {
public:
    // At least the window's client area, and as far as the layout reaches.
    void Paint(HWND window, const ControlSpec* controls, std::size_t count, HBRUSH background);

    // Only as far as the backdrop reaches: a window made larger than its layout shows its
    // background colour beyond. `area` is in the form's coordinates.
    void Draw(HDC dc, const RECT& area) const;

    // The part beneath one control, into the control's own device context.
    void DrawUnder(HDC dc, const ControlSpec& control, RECT rect) const;

    // A brush of the backdrop lined up with a control's device context; the origin is set on it.
    HBRUSH BrushFor(HDC dc, const ControlSpec& control) const;

private:
    GdiObject<HBITMAP> bitmap_;
    SIZE size_{};
    GdiObject<HBRUSH> brush_;
};

}  // namespace tarnel::ui
