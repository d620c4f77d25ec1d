/*
 * Runs the colour adjustments on tiny pictures and compares the results with figures worked out by
 * hand. A table pairs a call with one input colour and its exact result, and each row is tried on
 * a one-pixel 24-bit picture. A second test allows a neutral hue and saturation change to be off
 * by rounding only. A third uses an 8-bit picture, where the colour table has to change and the
 * pixel indices must stay. The operations work in place and return a bool, which is checked before
 * the colours are.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "editor/Effects.h"
#include "support/Pictures.h"

namespace vt {
namespace {

Picture OnePixel(Rgba c) {
    Picture p;
    p.Create(1, 1, 24);
    p.SetPixelColor(0, 0, c);
    return p;
}

Rgba Colour(const Picture& p) {
    Rgba c = p.PixelColor(0, 0);
    // Rebuilt through MakeRgb so that both sides of a comparison carry the same alpha; otherwise a
    // picture's own alpha could fail a row whose three channels are right.
    return MakeRgb(c.r, c.g, c.b);
}

struct Adjustment {
    const char* name;
    // Holds lambdas that bind the amounts as well as a plain function such as Negative, which
    // needs no amount.
    std::function<bool(Picture&)> op;
    Rgba in, out;
};

// The rows pin truncation and clamping as well as the formulas. Brightness 50 gives k = 50 × 128 /
// 100 = 64, so 11 becomes 11 × 64 / 128 = 5. Contrast works on the distance from 128: at 200, 10
// gives −118 × 2 + 128 = −108, held at 0. Balance adds, so 200 + 100 stops at 255.
const Adjustment kAdjustments[] = {
    {"brightness 100", [](Picture& p) { return Brightness(p, 100); }, MakeRgb(10, 128, 255),
     MakeRgb(10, 128, 255)},
    {"brightness 200", [](Picture& p) { return Brightness(p, 200); }, MakeRgb(10, 128, 255),
     MakeRgb(20, 255, 255)},
    {"brightness 200 below", [](Picture& p) { return Brightness(p, 200); }, MakeRgb(100, 127, 0),
     MakeRgb(200, 254, 0)},
    {"brightness 50", [](Picture& p) { return Brightness(p, 50); }, MakeRgb(11, 128, 255),
     MakeRgb(5, 64, 127)},
    {"brightness 0", [](Picture& p) { return Brightness(p, 0); }, MakeRgb(11, 128, 255), MakeRgb(0, 0, 0)},
    {"contrast 100", [](Picture& p) { return Contrast(p, 100); }, MakeRgb(0, 77, 255), MakeRgb(0, 77, 255)},
    {"contrast 0", [](Picture& p) { return Contrast(p, 0); }, MakeRgb(0, 77, 255), MakeRgb(128, 128, 128)},
    {"contrast 200", [](Picture& p) { return Contrast(p, 200); }, MakeRgb(10, 128, 255),
     MakeRgb(0, 128, 255)},
    {"contrast 200 inside", [](Picture& p) { return Contrast(p, 200); }, MakeRgb(100, 150, 129),
     MakeRgb(72, 172, 130)},
    // −118 × 50 / 100 = −59; −1 × 50 / 100 truncates to 0.
    {"contrast 50", [](Picture& p) { return Contrast(p, 50); }, MakeRgb(10, 127, 255), MakeRgb(69, 128, 191)},
    {"balance", [](Picture& p) { return ColorBalance(p, 50, -50, 100); }, MakeRgb(10, 40, 200),
     MakeRgb(60, 0, 255)},
    {"balance other", [](Picture& p) { return ColorBalance(p, 50, -50, 100); }, MakeRgb(250, 60, 100),
     MakeRgb(255, 10, 200)},
    {"negative", Negative, MakeRgb(10, 40, 200), MakeRgb(245, 215, 55)},
    // k = 33 × 128 / 100 = 42: 42 × 200 / 128 = 65 (33 % of 200 would be 66).
    {"brightness 33", [](Picture& p) { return Brightness(p, 33); }, MakeRgb(100, 200, 3), MakeRgb(32, 65, 0)},
    // k = 12: 12 × 127 / 128 truncates to 11, 12 × −128 / 128 = −12.
    {"contrast 10", [](Picture& p) { return Contrast(p, 10); }, MakeRgb(255, 0, 128), MakeRgb(139, 116, 128)},
    // (200, 100, 50): hue 1/18 of the circle, lightness 0.49, saturation 0.6. The hue is scaled,
    // not turned: half of it, then twice it.
    {"hue 50", [](Picture& p) { return HueSaturation(p, 50, 100); }, MakeRgb(200, 100, 50),
     MakeRgb(200, 75, 50)},
    {"hue 200", [](Picture& p) { return HueSaturation(p, 200, 100); }, MakeRgb(200, 100, 50),
     MakeRgb(200, 150, 50)},
    {"hue of red 200", [](Picture& p) { return HueSaturation(p, 200, 100); }, MakeRgb(255, 0, 0),
     MakeRgb(255, 0, 0)},
    // Saturation 0.3: q = 0.637, p = 0.343, green at 0.441; each × 255 then truncated.
    {"saturation 50", [](Picture& p) { return HueSaturation(p, 100, 50); }, MakeRgb(200, 100, 50),
     MakeRgb(162, 112, 87)},
    {"saturation 0", [](Picture& p) { return HueSaturation(p, 100, 0); }, MakeRgb(200, 100, 50),
     MakeRgb(125, 125, 125)},
};

TEST(EditorAdjustments, ChangeEachChannelAsListed) {
    for (const Adjustment& a : kAdjustments) {
        Picture p = OnePixel(a.in);
        ASSERT_TRUE(a.op(p)) << a.name;
        EXPECT_EQ(Colour(p), a.out) << a.name;
    }
}

// Amounts of 100 ask for no change, but going to hue, lightness and saturation and back can lose a
// fraction when a channel is truncated, hence the margin of one.
TEST(EditorAdjustments, HueSaturationNeutralKeepsEveryColourWithinOne) {
    Picture p = test::PhotoLike(64, 48);
    const Picture before = p;
    ASSERT_TRUE(HueSaturation(p, 100, 100));
    for (uint32_t i = 0; i < p.ImageSize(); ++i)
        ASSERT_LE(std::abs(int(p.Bits()[i]) - int(before.Bits()[i])), 1) << "byte " << i;
}

// Palette pictures: the colour table changes, the indices stay.
TEST(EditorAdjustments, PalettePicturesChangeTheirColourTableOnly) {
    // Chosen to show rounding and both limits: 201 at brightness 50 is 100.5 and becomes 100,
    // balance takes 201 + 60 to 255 and 7 − 10 to 0.
    const Rgba entry = MakeRgb(100, 201, 7);
    struct Case {
        const char* name;
        std::function<bool(Picture&)> op;
        Rgba expected, grey64;  // entry 5, and entry 64 of the grey ramp
    } cases[] = {
        {"brightness", [](Picture& p) { return Brightness(p, 50); }, MakeRgb(50, 100, 3),
         MakeRgb(32, 32, 32)},
        {"contrast", [](Picture& p) { return Contrast(p, 0); }, MakeRgb(128, 128, 128),
         MakeRgb(128, 128, 128)},
        {"balance", [](Picture& p) { return ColorBalance(p, 10, 60, -10); }, MakeRgb(110, 255, 0),
         MakeRgb(74, 124, 54)},
        {"negative", Negative, MakeRgb(155, 54, 248), MakeRgb(191, 191, 191)},
        {"saturation", [](Picture& p) { return HueSaturation(p, 100, 0); }, MakeRgb(104, 104, 104),
         MakeRgb(64, 64, 64)},
    };
    for (const Case& c : cases) {
        Picture p;
        ASSERT_TRUE(p.Create(2, 2, 8));
        p.SetPaletteColor(5, entry);
        // The indices are 2, 5, 8 and 11, so entry 5 is used by a pixel while entry 64 is not.
        for (uint32_t i = 0; i < 4; ++i) p.SetPixelIndex(i % 2, i / 2, uint8_t(i * 3 + 2));
        ASSERT_TRUE(c.op(p)) << c.name;
        EXPECT_EQ(p.Bpp(), 8u) << c.name;
        Rgba got = p.PaletteColor(5), grey = p.PaletteColor(64);
        // MakeRgb leaves alpha at 0, so it is cleared here to compare the three colour channels
        // alone.
        got.a = grey.a = 0;
        EXPECT_EQ(got, c.expected) << c.name;
        EXPECT_EQ(grey, c.grey64) << c.name;  // every entry, not only the used ones
        for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(p.PixelIndex(i % 2, i / 2), i * 3 + 2) << c.name;
    }
}

}  // namespace
}  // namespace vt
