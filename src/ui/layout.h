// Window layouts as data: one row per control, in layout order (a later control lies above an
// earlier one), with positions and sizes in pixels at 96 DPI.
#pragma once
#include <cstdint>

namespace tarnel::ui {

enum class ControlKind {
    Label,
    Edit,
    Button,
    ToolButton,  // a flat button that shows its frame only under the mouse
    Picture,     // a bitmap resource drawn unscaled from the top-left corner, clipped
    Frame,       // a lowered box
    LineTop,     // a lowered line along the control's top edge
    LineBottom,  // ... along its bottom edge
    LineLeft,    // ... along its left edge
};

struct FontSpec {
    const char* face;
    int pixelHeight;
    bool bold;
};

inline constexpr FontSpec kSansSerif8 = {"MS Sans Serif", 11, false};
inline constexpr FontSpec kSansSerif8Bold = {"MS Sans Serif", 11, true};
inline constexpr FontSpec kSansSerif5 = {"MS Sans Serif", 7, false};
inline constexpr FontSpec kArial8Bold = {"Arial", 11, true};
inline constexpr FontSpec kArial7 = {"Arial", 9, false};

// COLORREF values, or one of the system colours below.
inline constexpr std::uint32_t kWindowText = 0xFFFFFFFFu;
inline constexpr std::uint32_t kButtonFace = 0xFFFFFFFEu;
inline constexpr std::uint32_t kBlack = 0x00000000u;
inline constexpr std::uint32_t kWhite = 0x00FFFFFFu;
inline constexpr std::uint32_t kNavy = 0x00800000u;

// Label settings, combined with |.
enum LabelStyle : unsigned {
    kOpaque = 0,
    kTransparent = 1,  // shows what lies beneath: the window's background, pictures and bevels
    kWordWrap = 2,
    kCentered = 4,
};

inline constexpr int kNoTabStop = -1;

struct ControlSpec {
    int id;
    ControlKind kind;
    int left, top, width, height;
    const char* text = "";
    FontSpec font = kSansSerif8;
    std::uint32_t color = kWindowText;
    unsigned style = kOpaque;
    int tabOrder = kNoTabStop;
    const char* hint = nullptr;
    int picture = 0;  // the bitmap resource of a Picture
};

enum class Border {
    SingleFixed,  // caption, system menu and minimize; the user can't resize it
    Sizeable,     // ordinary resizable window with minimize and maximize
    None,         // no border and no title bar
};

enum class Placement {
    Designed,      // at the layout's position
    ScreenCenter,  // centred on the screen when first shown
};

struct FormSpec {
    const char* className;
    const char* caption;
    int left, top;
    int width, height;  // of the client area when clientSize is set, else of the whole window
    bool clientSize;
    Border border;
    bool topMost;
    int iconId;
    std::uint32_t background = kButtonFace;
    Placement placement = Placement::Designed;
};

}  // namespace tarnel::ui
