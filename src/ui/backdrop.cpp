// A form's backdrop; see backdrop.h.
#include "ui/backdrop.h"

#include <algorithm>

#include "ui/application.h"

namespace tarnel::ui {

namespace {

RECT BoundsOf(const ControlSpec& c) {
    return RECT{c.left, c.top, c.left + c.width, c.top + c.height};
}

// A bevel's lowered edges, as the control's kind places them.
void DrawBevel(HDC dc, const ControlSpec& c) {
    RECT rect = BoundsOf(c);
    switch (c.kind) {
        case ControlKind::Frame:
            DrawEdge(dc, &rect, BDR_SUNKENOUTER, BF_RECT);
            break;
        case ControlKind::LineTop:
            DrawEdge(dc, &rect, EDGE_ETCHED, BF_TOP);
            break;
        case ControlKind::LineBottom:
            DrawEdge(dc, &rect, EDGE_ETCHED, BF_BOTTOM);
            break;
        case ControlKind::LineLeft:
            DrawEdge(dc, &rect, EDGE_ETCHED, BF_LEFT);
            break;
        default:
            break;
    }
}

// At its natural size from the control's top-left corner, clipped to the control.
void DrawPicture(HDC dc, const ControlSpec& c) {
    GdiObject<HBITMAP> bitmap(
        LoadBitmapA(Application::Instance().Module(), MAKEINTRESOURCEA(c.picture)));
    if (!bitmap) {
        return;
    }
    BITMAP size{};
    GetObjectA(bitmap.Get(), sizeof size, &size);
    MemoryDc source(dc);
    SelectedObject selected(source.Get(), bitmap.Get());
    BitBlt(dc, c.left, c.top, std::min<int>(size.bmWidth, c.width),
           std::min<int>(size.bmHeight, c.height), source.Get(), 0, 0, SRCCOPY);
}

}  // namespace

void Backdrop::Paint(HWND window, const ControlSpec* controls, std::size_t count,
                     HBRUSH background) {
    RECT client;
    GetClientRect(window, &client);
    int width = std::max<int>(client.right, 1);
    int height = std::max<int>(client.bottom, 1);
    for (std::size_t i = 0; i < count; ++i) {
        width = std::max(width, controls[i].left + controls[i].width);
        height = std::max(height, controls[i].top + controls[i].height);
    }
    size_ = SIZE{width, height};
    {
        WindowDc screen(window);
        bitmap_.Reset(CreateCompatibleBitmap(screen.Get(), width, height));
        MemoryDc dc(screen.Get());
        SelectedObject selected(dc.Get(), bitmap_.Get());
        RECT all = {0, 0, width, height};
        FillRect(dc.Get(), &all, background);
        for (std::size_t i = 0; i < count; ++i) {
            if (controls[i].kind == ControlKind::Picture) {
                DrawPicture(dc.Get(), controls[i]);
            } else {
                DrawBevel(dc.Get(), controls[i]);
            }
        }
    }
    brush_.Reset(CreatePatternBrush(bitmap_.Get()));
}

void Backdrop::Draw(HDC dc, const RECT& area) const {
    int right = std::min<int>(area.right, size_.cx);
    int bottom = std::min<int>(area.bottom, size_.cy);
    if (right <= area.left || bottom <= area.top) {
        return;
    }
    MemoryDc source(dc);
    SelectedObject selected(source.Get(), bitmap_.Get());
    BitBlt(dc, area.left, area.top, right - area.left, bottom - area.top, source.Get(), area.left,
           area.top, SRCCOPY);
}

// The backdrop is in the form's coordinates, the control's DC in the control's.
void Backdrop::DrawUnder(HDC dc, const ControlSpec& c, RECT rect) const {
    SetViewportOrgEx(dc, -c.left, -c.top, nullptr);
    OffsetRect(&rect, c.left, c.top);
    Draw(dc, rect);
    SetViewportOrgEx(dc, 0, 0, nullptr);
}

HBRUSH Backdrop::BrushFor(HDC dc, const ControlSpec& c) const {
    SetBrushOrgEx(dc, -c.left, -c.top, nullptr);
    return brush_.Get();
}

}  // namespace tarnel::ui
