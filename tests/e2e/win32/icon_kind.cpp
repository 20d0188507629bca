// Standard icon recognition by pixels; see icon_kind.h.
#include "icon_kind.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace tndriver {

namespace {

// Share of the icon's opaque pixels that must match for a verdict.
constexpr double kMatchNeeded = 0.9;
constexpr int kChannelTolerance = 24;

using Pixels = std::vector<std::uint32_t>;

struct Canvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    std::uint32_t* bits = nullptr;

    Canvas(int width, int height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* raw = nullptr;
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &raw, nullptr, 0);
        bits = static_cast<std::uint32_t*>(raw);
        old = SelectObject(dc, bitmap);
    }
    ~Canvas() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
};

Pixels Capture(const RECT& screenRect, int width, int height) {
    Canvas canvas(width, height);
    HDC screen = GetDC(nullptr);
    BitBlt(canvas.dc, 0, 0, width, height, screen, screenRect.left, screenRect.top, SRCCOPY);
    ReleaseDC(nullptr, screen);
    GdiFlush();
    return Pixels(canvas.bits, canvas.bits + width * height);
}

Pixels Render(HICON icon, int width, int height, COLORREF background) {
    Canvas canvas(width, height);
    HBRUSH brush = CreateSolidBrush(background);
    RECT all{0, 0, width, height};
    FillRect(canvas.dc, &all, brush);
    DeleteObject(brush);
    DrawIconEx(canvas.dc, 0, 0, icon, width, height, 0, nullptr, DI_NORMAL);
    GdiFlush();
    return Pixels(canvas.bits, canvas.bits + width * height);
}

bool Close(std::uint32_t a, std::uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8) {
        int ca = static_cast<int>((a >> shift) & 0xFF);
        int cb = static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(ca - cb) > kChannelTolerance) {
            return false;
        }
    }
    return true;
}

// Share of the pixels that the icon covers whatever the background that match the screen.
double Match(const Pixels& screen, HICON icon, int width, int height) {
    Pixels onBlack = Render(icon, width, height, RGB(0, 0, 0));
    Pixels onWhite = Render(icon, width, height, RGB(255, 255, 255));
    int opaque = 0;
    int matching = 0;
    for (std::size_t i = 0; i < screen.size(); ++i) {
        if ((onBlack[i] & 0xFFFFFF) != (onWhite[i] & 0xFFFFFF)) {
            continue;
        }
        ++opaque;
        if (Close(screen[i], onBlack[i])) {
            ++matching;
        }
    }
    return opaque == 0 ? 0.0 : static_cast<double>(matching) / opaque;
}

}  // namespace

std::string StandardIconShown(HWND iconControl) {
    struct Candidate {
        LPCWSTR id;
        const char* name;
    };
    const Candidate candidates[] = {
        {IDI_HAND, "error"},
        {IDI_QUESTION, "question"},
        {IDI_EXCLAMATION, "warning"},
        {IDI_ASTERISK, "information"},
    };
    RECT client{};
    GetClientRect(iconControl, &client);
    POINT origin{0, 0};
    ClientToScreen(iconControl, &origin);
    int width = client.right;
    int height = client.bottom;
    if (width <= 0 || height <= 0) {
        return "unknown";
    }
    RECT screenRect{origin.x, origin.y, origin.x + width, origin.y + height};
    Pixels screen = Capture(screenRect, width, height);

    const char* best = "unknown";
    double bestScore = kMatchNeeded;
    for (const Candidate& candidate : candidates) {
        HICON icon = LoadIconW(nullptr, candidate.id);
        if (!icon) {
            continue;
        }
        double score = Match(screen, icon, width, height);
        if (score >= bestScore) {
            bestScore = score;
            best = candidate.name;
        }
    }
    return best;
}

}  // namespace tndriver
