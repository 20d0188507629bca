// Window layouts as data: one row per control, in layout order (a later control lies above an
// earlier one), with positions and sizes in pixels at 96 DPI.
#pragma once
#include <cstdint>

namespace tarnel::ui {

enum class ControlKind { Label, Edit, Button };

struct FontSpec {
    const char* face;
    int pixelHeight;
    bool bold;
};

inline constexpr FontSpec kSansSerif8 = {"MS Sans Serif", 11, false};
inline constexpr FontSpec kSansSerif8Bold = {"MS Sans Serif", 11, true};
inline constexpr FontSpec kArial8Bold = {"Arial", 11, true};
inline constexpr FontSpec kArial7 = {"Arial", 9, false};

// COLORREF values, or kWindowText for the system's window-text colour.
inline constexpr std::uint32_t kWindowText = 0xFFFFFFFFu;
inline constexpr std::uint32_t kWhite = 0x00FFFFFFu;
inline constexpr std::uint32_t kNavy = 0x00800000u;

inline constexpr int kNoTabStop = -1;

struct ControlSpec {
    const char* name;
    ControlKind kind;
    int left, top, width, height;
    const char* text;
    FontSpec font = kSansSerif8;
    std::uint32_t color = kWindowText;
    int tabOrder = kNoTabStop;
    const char* hint = nullptr;
};

enum class Border {
    SingleFixed,  // caption, system menu and minimize; the user can't resize it
    Sizeable,     // ordinary resizable window with minimize and maximize
    None,         // no border and no title bar
};

struct FormSpec {
    const char* className;
    const char* caption;
    int left, top;
    int width, height;  // of the client area when clientSize is set, else of the whole window
    bool clientSize;
    Border border;
    bool topMost;
    int iconId;  // 0 for the application's icon
};

}  // namespace tarnel::ui
