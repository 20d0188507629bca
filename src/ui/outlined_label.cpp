// Outlined labels; see outlined_label.h.
#include "ui/outlined_label.h"

#include <string>

#include "core/windows/contrast.h"
#include "platform/win32/code_page.h"
#include "platform/win32/owners.h"
#include "ui/window_text.h"

namespace tarnel::ui {

namespace {

Rgb RgbOf(COLORREF color) {
    return {GetRValue(color), GetGValue(color), GetBValue(color)};
}

UINT TextFormat(unsigned style) {
    if (style & kCentered) {
        return DT_CENTER | DT_WORDBREAK;
    }
    return (style & kWordWrap) ? DT_LEFT | DT_WORDBREAK : DT_LEFT | DT_SINGLELINE;
}

}  // namespace

bool NeedsOutline(const ControlSpec& label, COLORREF text, COLORREF background) {
    return label.kind == ControlKind::Label && tarnel::NeedsOutline(RgbOf(text), RgbOf(background));
}

// The outline is the text itself, drawn one pixel off in each of the eight directions; the text
// stands one pixel in from the sides, so that its outline is not cut.
void DrawOutlinedText(const DRAWITEMSTRUCT& item, const ControlSpec& label, COLORREF text) {
    RECT inside = item.rcItem;
    InflateRect(&inside, -1, 0);
    const std::wstring content = Wide(WindowText(item.hwndItem));
    const HFONT font = reinterpret_cast<HFONT>(SendMessageW(item.hwndItem, WM_GETFONT, 0, 0));
    SelectedObject selected(item.hDC, font);
    SetBkMode(item.hDC, TRANSPARENT);
    const UINT format = TextFormat(label.style);
    const Rgb outline = kOutlineColor;
    SetTextColor(item.hDC, RGB(outline.red, outline.green, outline.blue));
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dy == 0) {
                continue;
            }
            RECT rect = inside;
            OffsetRect(&rect, dx, dy);
            DrawTextW(item.hDC, content.c_str(), int(content.size()), &rect, format);
        }
    }
    RECT rect = inside;
    SetTextColor(item.hDC, text);
    DrawTextW(item.hDC, content.c_str(), int(content.size()), &rect, format);
}

}  // namespace tarnel::ui
