// Window layouts at any DPI: the 96-DPI boxes scaled by a window's DPI, the picture drawn for a
// DPI, and room made for a text that needs more than its box.
#pragma once
#include <cstddef>
#include <vector>

namespace tarnel {

inline constexpr int kDesignDpi = 96;

struct Box {
    int left = 0, top = 0, width = 0, height = 0;
    int Right() const { return left + width; }
    int Bottom() const { return top + height; }
    bool operator==(const Box& other) const {
        return left == other.left && top == other.top && width == other.width &&
               height == other.height;
    }
};

struct Extent {
    int width = 0, height = 0;
};

// A length or coordinate at 96 DPI as pixels at `dpi`, to the nearest pixel (halves away from 0).
int ScaleToDpi(int value, int dpi);

// The edges are scaled, not the sizes: boxes that touch at 96 DPI still touch, and none reaches
// over a neighbour it ended at.
Box ScaleBox(const Box& box, int dpi);

// The scale, in percent, of the picture drawn for a DPI: 100, 150 or 200, the nearest to the DPI's
// own; halfway between two, the smaller, so that a picture is cut less than it is missing.
int PictureScaleFor(int dpi);

// One control of a layout being fitted. `blocks`: a text or a field that a widened box must not
// cover; frames, lines and pictures lie beneath and do not block.
struct LaidBox {
    Box box;
    bool blocks = true;
};

// Makes box `index` at least `needed` large. A box widens first to its right into the free space
// before the next blocking box on its rows (or the client's edge), then to its left likewise; what
// is still missing is a new column at its right edge: every box right of it moves over and the
// client widens. Heights likewise, downwards first. `gap` is kept to a blocking neighbour that
// was at least that far away.
void MakeRoom(std::vector<LaidBox>& boxes, std::size_t index, Extent needed, Extent& client,
              int gap);

}  // namespace tarnel
