// Layout rows as window classes, styles and colours; see control_styles.h.
#include "ui/control_styles.h"

namespace tarnel::ui {

namespace {

DWORD LabelStyleOf(unsigned style) {
    if (style & kCentered) {
        return SS_CENTER;
    }
    return (style & kWordWrap) ? SS_LEFT : SS_LEFTNOWORDWRAP;
}

}  // namespace

DWORD WindowStyle(Border border) {
    switch (border) {
        case Border::SingleFixed:
            return WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
        case Border::Sizeable:
            return WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
        case Border::None:
            return WS_POPUP | WS_CLIPCHILDREN;
    }
    return WS_POPUP;
}

DWORD WindowExStyle(const FormSpec& window) {
    return window.topMost ? WS_EX_TOPMOST : 0;
}

const char* ControlClass(ControlKind kind) {
    switch (kind) {
        case ControlKind::Edit:
            return "EDIT";
        case ControlKind::Button:
        case ControlKind::ToolButton:
            return "BUTTON";
        default:
            return "STATIC";
    }
}

// Labels and pictures take clicks (SS_NOTIFY) even without a handler, so that a click on a label
// lying above a picture never reaches the picture.
DWORD ControlStyle(const ControlSpec& c, bool outlined) {
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    if (c.tabOrder != kNoTabStop) {
        style |= WS_TABSTOP;
    }
    switch (c.kind) {
        case ControlKind::Label:
            return style | SS_NOTIFY | (outlined ? SS_OWNERDRAW : LabelStyleOf(c.style));
        case ControlKind::Edit:
            return style | ES_LEFT | ES_AUTOHSCROLL;
        case ControlKind::Button:
            return style | BS_PUSHBUTTON;
        case ControlKind::ToolButton:
            return style | BS_OWNERDRAW;
        case ControlKind::Picture:
            return style | SS_OWNERDRAW | SS_NOTIFY;
        case ControlKind::Frame:
        case ControlKind::LineTop:
        case ControlKind::LineBottom:
        case ControlKind::LineLeft:
            return style | SS_OWNERDRAW;
    }
    return style;
}

DWORD ControlExStyle(const ControlSpec& c) {
    return c.kind == ControlKind::Edit ? WS_EX_CLIENTEDGE : 0;
}

bool IsDrawnFromBackdrop(ControlKind kind) {
    switch (kind) {
        case ControlKind::Picture:
        case ControlKind::Frame:
        case ControlKind::LineTop:
        case ControlKind::LineBottom:
        case ControlKind::LineLeft:
            return true;
        default:
            return false;
    }
}

COLORREF ColorOf(std::uint32_t color) {
    if (color == kWindowText) {
        return GetSysColor(COLOR_WINDOWTEXT);
    }
    if (color == kButtonFace) {
        return GetSysColor(COLOR_BTNFACE);
    }
    return COLORREF(color);
}

}  // namespace tarnel::ui
