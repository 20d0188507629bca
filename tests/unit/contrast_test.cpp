#include "core/windows/contrast.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarnel {
namespace {

constexpr Rgb kWhite = {255, 255, 255};

TEST(Contrast, MeasuresAsTheGuidelinesDo) {
    struct Case {
        Rgb a;
        Rgb b;
        double ratio;
    };
    const std::vector<Case> cases = {
        {kWhite, {0, 0, 0}, 21.0},       {{0, 0, 0}, kWhite, 21.0},
        {kWhite, kWhite, 1.0},           {kWhite, {240, 240, 240}, 1.13},
        {kWhite, {118, 118, 118}, 4.54}, {kWhite, {255, 0, 0}, 4.0},
        {kWhite, {0, 0, 128}, 16.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01)
            << int(c.b.red) << "," << int(c.b.green) << "," << int(c.b.blue);
    }
}

// White labels on the button face: light and mid faces get the outline, dark ones are left as
// they are; the line falls between the greys 119 and 118.
TEST(Contrast, WhiteTextIsOutlinedOnLightAndMidFacesOnly) {
    struct Case {
        Rgb face;
        bool outlined;
    };
    const std::vector<Case> cases = {
        {{240, 240, 240}, true},  // the face of today's systems and of Wine
        {{192, 192, 192}, true},  // the classic grey face
        {{212, 208, 200}, true},  {{128, 128, 128}, true}, {{119, 119, 119}, true},
        {{118, 118, 118}, false}, {{64, 64, 64}, false},   {{0, 0, 0}, false},
        {{0, 0, 128}, false},  // a dark blue high-contrast face
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NeedsOutline(kWhite, c.face), c.outlined)
            << int(c.face.red) << "," << int(c.face.green) << "," << int(c.face.blue);
    }
}

TEST(Contrast, DarkTextIsNeverOutlined) {
    struct Case {
        Rgb text;
        Rgb face;
    };
    const std::vector<Case> cases = {
        {{0, 0, 0}, {0, 0, 0}},              // the status line on the status window's black
        {{0, 0, 128}, {0, 0, 0}},            // navy help text on a dark face
        {{0, 0, 0}, {240, 240, 240}},        // the usual window text
        {{100, 100, 100}, {118, 118, 118}},  // too dark for the outline to help
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(NeedsOutline(c.text, c.face)) << int(c.text.red) << " on " << int(c.face.red);
    }
}

}  // namespace
}  // namespace tarnel
