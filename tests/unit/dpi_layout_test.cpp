#include "core/windows/dpi_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarnel {
namespace {

TEST(DpiLayout, ScalesToTheNearestPixel) {
    struct Case {
        int value, dpi, scaled;
    };
    const std::vector<Case> cases = {
        {8, 96, 8},    {8, 120, 10},  {6, 120, 8},                     // 7.5 rounds up
        {2, 120, 3},   {1, 120, 1},   {124, 144, 186}, {11, 144, 17},  // 16.5
        {11, 192, 22}, {-6, 120, -8}, {-1, 144, -2},   {0, 168, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScaleToDpi(c.value, c.dpi), c.scaled) << c.value << " at " << c.dpi;
    }
}

TEST(DpiLayout, ScalesEdgesNotSizes) {
    // The main window's command-line label, and the 1-pixel gap between Help! and About.
    EXPECT_EQ(ScaleBox({8, 124, 119, 14}, 120), (Box{10, 155, 149, 18}));
    EXPECT_EQ(ScaleBox({8, 124, 119, 14}, 144), (Box{12, 186, 179, 21}));
    EXPECT_EQ(ScaleBox({106, 212, 43, 17}, 168), (Box{186, 371, 75, 30}));
    EXPECT_EQ(ScaleBox({150, 212, 43, 17}, 168), (Box{263, 371, 75, 30}));
}

// Boxes that touch at 96 DPI touch at every DPI, however their sizes round; apart ones stay apart.
TEST(DpiLayout, TouchingEdgesKeepTouching) {
    const std::vector<Box> row = {{0, 0, 3, 3},   {3, 3, 3, 5},     {6, 8, 7, 1},    {13, 9, 1, 2},
                                  {14, 11, 5, 9}, {20, 20, 43, 17}, {63, 37, 87, 21}};
    for (int dpi = 96; dpi <= 288; ++dpi) {
        for (std::size_t i = 0; i + 1 < row.size(); ++i) {
            const Box a = ScaleBox(row[i], dpi);
            const Box b = ScaleBox(row[i + 1], dpi);
            if (row[i].Right() == row[i + 1].left) {
                EXPECT_EQ(a.Right(), b.left) << "boxes " << i << " at " << dpi;
            } else {
                EXPECT_LT(a.Right(), b.left) << "boxes " << i << " at " << dpi;
            }
            EXPECT_EQ(a.Bottom(), b.top) << "boxes " << i << " at " << dpi;
            EXPECT_GT(a.width, 0);
        }
    }
}

TEST(DpiLayout, PicksTheNearestPictureAndTheSmallerOneHalfway) {
    struct Case {
        int dpi, scale;
    };
    const std::vector<Case> cases = {{72, 100},  {96, 100},  {110, 100}, {120, 100}, {121, 150},
                                     {144, 150}, {168, 150}, {169, 200}, {192, 200}, {288, 200}};
    for (const Case& c : cases) {
        EXPECT_EQ(PictureScaleFor(c.dpi), c.scale) << c.dpi;
    }
}

// A row like the main window's server block: a label, a field right of it, a frame beneath both.
std::vector<LaidBox> ServerRow() {
    return {{{8, 40, 33, 13}, true},     // label
            {{48, 40, 145, 21}, true},   // field
            {{0, 30, 204, 40}, false},   // frame beneath
            {{48, 100, 40, 20}, true}};  // a field on another row, right of the label
}

TEST(DpiLayout, AFittingBoxStaysAsItIs) {
    std::vector<LaidBox> boxes = ServerRow();
    Extent client{204, 234};
    MakeRoom(boxes, 0, {33, 13}, client, 2);
    EXPECT_EQ(boxes[0].box, (Box{8, 40, 33, 13}));
    EXPECT_EQ(client.width, 204);
}

TEST(DpiLayout, AWideTextTakesFreeRoomRightThenLeftThenANewColumn) {
    struct Case {
        int neededWidth;
        Box label;
        Box field;
        Box frame;
        Box otherRow;
        int clientWidth;
    };
    const std::vector<Case> cases = {
        // Right up to the field, keeping the gap.
        {36, {8, 40, 36, 13}, {48, 40, 145, 21}, {0, 30, 204, 40}, {48, 100, 40, 20}, 204},
        {38, {8, 40, 38, 13}, {48, 40, 145, 21}, {0, 30, 204, 40}, {48, 100, 40, 20}, 204},
        // Then left, to within the gap of its frame's edge.
        {42, {4, 40, 42, 13}, {48, 40, 145, 21}, {0, 30, 204, 40}, {48, 100, 40, 20}, 204},
        // Then a new column: what lies right moves, the frame around stretches, the window widens.
        {46, {2, 40, 46, 13}, {50, 40, 145, 21}, {0, 30, 206, 40}, {50, 100, 40, 20}, 206},
        {50, {2, 40, 50, 13}, {54, 40, 145, 21}, {0, 30, 210, 40}, {54, 100, 40, 20}, 210},
    };
    for (const Case& c : cases) {
        std::vector<LaidBox> boxes = ServerRow();
        Extent client{204, 234};
        MakeRoom(boxes, 0, {c.neededWidth, 13}, client, 2);
        EXPECT_EQ(boxes[0].box, c.label) << c.neededWidth;
        EXPECT_EQ(boxes[1].box, c.field) << c.neededWidth;
        EXPECT_EQ(boxes[2].box, c.frame) << c.neededWidth;
        EXPECT_EQ(boxes[3].box, c.otherRow) << c.neededWidth;
        EXPECT_EQ(client.width, c.clientWidth) << c.neededWidth;
        EXPECT_EQ(client.height, 234);
    }
}

// A wrapped text needing more lines grows down as far as its frame lets it, then up to the heading
// above; then its frame stretches and whatever lies below moves down, and the window grows taller.
TEST(DpiLayout, ATallTextStaysInItsFrameAndPushesTheRowsBelow) {
    const std::vector<LaidBox> column = {{{136, 26, 138, 13}, true},   // heading
                                         {{136, 42, 249, 63}, true},   // text
                                         {{136, 120, 100, 13}, true},  // next heading
                                         {{3, 24, 393, 89}, false},    // its frame
                                         {{3, 116, 393, 50}, false}};  // the next frame
    struct Case {
        int neededHeight;
        Box text;
        Box next;
        Box frame;
        Box nextFrame;
        int clientHeight;
    };
    const std::vector<Case> cases = {
        {68, {136, 42, 249, 68}, {136, 120, 100, 13}, {3, 24, 393, 89}, {3, 116, 393, 50}, 330},
        {70, {136, 41, 249, 70}, {136, 120, 100, 13}, {3, 24, 393, 89}, {3, 116, 393, 50}, 330},
        {76, {136, 41, 249, 76}, {136, 126, 100, 13}, {3, 24, 393, 95}, {3, 122, 393, 50}, 336},
    };
    for (const Case& c : cases) {
        std::vector<LaidBox> boxes = column;
        Extent client{400, 330};
        MakeRoom(boxes, 1, {249, c.neededHeight}, client, 2);
        EXPECT_EQ(boxes[1].box, c.text) << c.neededHeight;
        EXPECT_EQ(boxes[2].box, c.next) << c.neededHeight;
        EXPECT_EQ(boxes[3].box, c.frame) << c.neededHeight;
        EXPECT_EQ(boxes[4].box, c.nextFrame) << c.neededHeight;
        EXPECT_EQ(boxes[0].box, (Box{136, 26, 138, 13})) << c.neededHeight;
        EXPECT_EQ(client.height, c.clientHeight) << c.neededHeight;
    }
}

// Two texts that overlap by a pixel, as two of the help window's do: the lower one moves down
// rather than cover the one above it as that one grows.
TEST(DpiLayout, AnOverlappingTextBelowIsPushedNotCovered) {
    std::vector<LaidBox> boxes = {{{136, 216, 114, 13}, true},   // heading
                                  {{136, 232, 249, 57}, true},   // text
                                  {{136, 288, 249, 41}, true}};  // more text, a pixel higher
    Extent client{400, 340};
    MakeRoom(boxes, 1, {249, 70}, client, 2);
    EXPECT_EQ(boxes[1].box, (Box{136, 231, 249, 70}));
    EXPECT_EQ(boxes[2].box, (Box{136, 300, 249, 41}));
    EXPECT_EQ(client.height, 352);
}

}  // namespace
}  // namespace tarnel
