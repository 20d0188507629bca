// DPI of windows and the screen; see dpi.h.
#include "ui/dpi.h"

#include <cstring>

#include "core/windows/dpi_layout.h"
#include "platform/win32/owners.h"

namespace tarnel::ui {

namespace {

// user32 is loaded with the program; only the newer functions are looked up, never a library.
template <class Function>
Function* User32Function(const char* name) {
    HMODULE user32 = GetModuleHandleA("user32.dll");
    if (!user32) {
        return nullptr;
    }
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(user32, name)));
}

using GetDpiForWindowCall = UINT WINAPI(HWND);
using AdjustWindowRectExForDpiCall = BOOL WINAPI(LPRECT, DWORD, BOOL, DWORD, UINT);

}  // namespace

int ScreenDpi() {
    WindowDc screen(nullptr);
    const int dpi = screen.Get() ? GetDeviceCaps(screen.Get(), LOGPIXELSX) : 0;
    return dpi > 0 ? dpi : kDesignDpi;
}

int WindowDpi(HWND window) {
    static GetDpiForWindowCall* const forWindow =
        User32Function<GetDpiForWindowCall>("GetDpiForWindow");
    if (forWindow && window) {
        if (const UINT dpi = forWindow(window)) {
            return int(dpi);
        }
    }
    return ScreenDpi();
}

void AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, int dpi) {
    static AdjustWindowRectExForDpiCall* const forDpi =
        User32Function<AdjustWindowRectExForDpiCall>("AdjustWindowRectExForDpi");
    if (!forDpi || !forDpi(&rect, style, FALSE, exStyle, UINT(dpi))) {
        AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    }
}

const char* FontFaceAt(const char* face, int dpi) {
    if (dpi != kDesignDpi && std::strcmp(face, "MS Sans Serif") == 0) {
        return "Microsoft Sans Serif";
    }
    return face;
}

int PictureAt(int picture, int dpi) {
    switch (PictureScaleFor(dpi)) {
        case 150:
            return picture + kPicture150;
        case 200:
            return picture + kPicture200;
        default:
            return picture;
    }
}

}  // namespace tarnel::ui
