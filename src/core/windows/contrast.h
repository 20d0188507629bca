// Contrast between colours as the web's accessibility guidelines measure it, and the rule that
// gives light label text a dark outline where the face beneath it is too light to read it on.
#pragma once
#include <cstdint>

namespace tarnel {

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

// 0 for black to 1 for white, as the eye weighs the three primaries.
double RelativeLuminance(Rgb color);

// From 1 (the same) to 21 (black and white), whichever of the two is lighter.
double ContrastRatio(Rgb a, Rgb b);

// What small text needs to be read.
inline constexpr double kReadableContrast = 4.5;

// The outline drawn round light text that would not read on its face.
inline constexpr Rgb kOutlineColor = {0, 0, 0};

// True when the text does not read on the face by itself but reads on the outline: light text on
// a light or mid face. Dark text is never outlined, the outline would only thicken it.
bool NeedsOutline(Rgb text, Rgb face);

}  // namespace tarnel
