// The DPI a window is drawn at, and the system's scaled metrics for it. The per-window calls exist
// from Windows 10 on and are looked up in user32 at their first use; before that, every window
// has the screen's DPI.
#pragma once
#include <windows.h>

namespace tarnel::ui {

// The screen's DPI, as every window had it before per-monitor DPI.
int ScreenDpi();

// The DPI of the monitor the window is on (GetDpiForWindow), else the screen's.
int WindowDpi(HWND window);

// The outer rectangle of a window whose client area is `rect`, with the frame at `dpi`.
void AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, int dpi);

// Layout faces at a DPI: the bitmap "MS Sans Serif" has sizes for 96 DPI only, its outline
// twin "Microsoft Sans Serif" keeps its metrics at any size. Other faces stay.
const char* FontFaceAt(const char* face, int dpi);

// The resource of a picture drawn for the DPI: the 1.5x and 2x drawings are the picture's id plus
// kPicture150 and kPicture200.
inline constexpr int kPicture150 = 100;
inline constexpr int kPicture200 = 200;
int PictureAt(int picture, int dpi);

}  // namespace tarnel::ui
