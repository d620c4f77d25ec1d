/*
 * Checks how text is drawn onto a picture, how its size is measured, and how it is split into
 * lines. Most tests start from one standard text record, change a setting or two, draw on a plain
 * photo-coloured picture, and compare two rectangles: the size DrawText returns and the area whose
 * pixels really changed. Expected sizes are derived from the measured line height. The remaining
 * tests cover settings read from a profile, picture depth and alpha, drawing from several threads,
 * and the line and character set helpers.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Pictures.h"
#include "TestSupport.h"
#include "editor/TextDraw.h"
#include "editor/TextFont.h"

namespace vt {
namespace {

// Photo and box share green 100 and have red and blue exchanged, so an even mix is plain grey 100,
// 100, 100. Only the ink has green 255, which lets the tests find text by the green channel alone.
const Rgba kPhoto = MakeRgb(200, 100, 0);
constexpr uint32_t kBox = 0xC86400;  // blue 200, green 100, red 0
constexpr uint32_t kInk = 0x00FFFF;  // yellow
constexpr int kW = 240, kH = 160;

// Colour of the pixel at column x, row top counted from the top as seen.
Rgba At(const Picture& p, int x, int top) {
    // Picture rows count from the bottom, so top 0 reads row Height() - 1. Both coordinates must
    // lie inside the picture, as a negative one would turn into a huge unsigned number.
    return p.PixelColor(uint32_t(x), p.Height() - 1 - uint32_t(top));
}

// The smallest rectangle, rows counted from the top, holding every pixel that differs from kPhoto.
ScreenRect Changed(const Picture& p) {
    // Starts inside out, so the first differing pixel sets all four sides. If no pixel differs,
    // right and bottom stay at -1, which the tests use as the sign that nothing was painted.
    ScreenRect r{int(p.Width()), int(p.Height()), -1, -1};
    for (int top = 0; top < int(p.Height()); ++top)
        for (int x = 0; x < int(p.Width()); ++x)
            if (At(p, x, top) != Rgba{kPhoto.b, kPhoto.g, kPhoto.r, 255}) {
                r.left = std::min(r.left, x), r.top = std::min(r.top, top);
                r.right = std::max(r.right, x), r.bottom = std::max(r.bottom, top);
            }
    return r;  // right and bottom are the last changed column and row
}

// One step of difference per channel is allowed for rounding when colours are mixed.
bool Near(Rgba c, int r, int g, int b) {
    return std::abs(c.r - r) <= 1 && std::abs(c.g - g) <= 1 && std::abs(c.b - b) <= 1;
}

// Box colour fails this check as well as any blend, because its red is 0. The scan covers kW × kH,
// so the picture must have that size.
bool OnlyInkOrPhoto(const Picture& p) {
    for (int top = 0; top < kH; ++top)
        for (int x = 0; x < kW; ++x) {
            const Rgba c = At(p, x, top);
            if (!(c.r == 255 && c.g == 255 && c.b == 0) && !(c.r == 200 && c.g == 100 && c.b == 0))
                return false;
        }
    return true;
}

// Fields not set here keep the defaults of TextInfo, and the cases below build on them: without
// further changes the text is centred, has smooth edges and stands on a painted box.
TextInfo Record(const std::string& text) {
    TextInfo info;
    info.text = text;
    info.font.faceName = "Arial";
    info.fcolor = kInk;
    info.bcolor = kBox;
    info.roundRadius = 0;
    return info;
}

// The two rectangles are counted differently. The measured one starts at 0, 0 and holds the size
// of the text without the box's padding; the changed one is in picture coordinates with its last
// column and row included, so its width is right - left + 1.
struct Drawn {
    Picture picture;
    ScreenRect measured;
    ScreenRect changed;
};

// Each call draws on a new picture, so the changed area belongs to this one text.
Drawn Draw(const TextInfo& info, int x, int y) {
    Drawn d{test::Solid(kW, kH, kPhoto), {}, {}};
    d.measured = DrawText(d.picture, info, x, y);
    d.changed = Changed(d.picture);
    return d;
}

// The pixel expectations of text on a photo, one row per rule. "HIT" has no descender, so the
// box's lowest rows hold no text; its left end holds the box's padding.
TEST(TextDraw, PaintsWhatThePixelRulesSay) {
    // Each row changes the standard record through set, draws at x, y and hands the result to
    // check.
    struct Case {
        const char* name;
        std::function<void(TextInfo&)> set;
        int x, y;
        std::function<void(const Drawn&)> check;
    } cases[] = {
        {"transparency 0 is a solid box", [](TextInfo&) {}, 120, 100,
         [](const Drawn& d) {
             // One pixel in from the lower left corner lies in the padding, so it shows the box
             // and no ink.
             const Rgba c = At(d.picture, d.changed.left + 1, d.changed.bottom - 1);
             EXPECT_TRUE(Near(c, 0, 100, 200) && c.r == 0 && c.b == 200);
         }},
        {"transparency 0.5 mixes half and half", [](TextInfo& i) { i.transparency = 0.5f; }, 120, 100,
         [](const Drawn& d) {
             // Half of photo 200, 100, 0 and half of box 0, 100, 200 gives 100 in each channel.
             EXPECT_TRUE(Near(At(d.picture, d.changed.left + 1, d.changed.bottom - 1), 100, 100, 100));
         }},
        {"transparency 1 lets the whole photo through the box",
         [](TextInfo& i) { i.transparency = 1.0f, i.smooth = 0; }, 120, 100,
         [](const Drawn& d) { EXPECT_TRUE(OnlyInkOrPhoto(d.picture)); }},
        {"a bad transparency is taken as 0", [](TextInfo& i) { i.transparency = 7.0f; }, 120, 100,
         [](const Drawn& d) {
             // A value of 7 must give the same solid box colour as 0, not an extreme mix or the
             // photo.
             EXPECT_TRUE(Near(At(d.picture, d.changed.left + 1, d.changed.bottom - 1), 0, 100, 200));
         }},
        {"radius 0 has square corners", [](TextInfo&) {}, 120, 100,
         [](const Drawn& d) {
             // A rounded corner would leave photo colour in at least one of these four outermost
             // pixels.
             const ScreenRect& c = d.changed;
             for (auto [x, top] :
                  {std::pair{c.left, c.top}, {c.right, c.top}, {c.left, c.bottom}, {c.right, c.bottom}})
                 EXPECT_TRUE(Near(At(d.picture, x, top), 0, 100, 200)) << x << "," << top;
         }},
        {"radius 50 cuts corners of half a line", [](TextInfo& i) { i.roundRadius = 50; }, 120, 100,
         [](const Drawn& d) {
             // With the line height of 41 that this font gives, r is 20. The box then grows by
             // int(20 × 0.29289) = 5 rows above and below, 51 in all, and its left column is
             // painted only in the 11 rows between the two corners.
             const int r = d.measured.Height() / 2;  // one line
             const ScreenRect& c = d.changed;
             // Column 0 keeps r rows untouched at the top and the bottom; the middle column none.
             int first = -1, last = -1;
             // Walks down the leftmost changed column and notes the first and last row in box
             // colour; the rows outside them belong to the rounded corners.
             for (int top = c.top; top <= c.bottom; ++top)
                 if (Near(At(d.picture, c.left, top), 0, 100, 200)) {
                     if (first < 0) first = top;
                     last = top;
                 }
             EXPECT_EQ(first - c.top, r);
             EXPECT_EQ(c.bottom - last, r);
             EXPECT_EQ(c.bottom - c.top + 1, d.measured.Height() + 2 * int(r * 0.29289));
         }},
        {"smooth off leaves only text colour or photo", [](TextInfo& i) { i.smooth = 0, i.opaque = 0; }, 120,
         100, [](const Drawn& d) { EXPECT_TRUE(OnlyInkOrPhoto(d.picture)); }},
        {"smooth on keeps grey edges", [](TextInfo& i) { i.opaque = 0; }, 120, 100,
         [](const Drawn& d) {
             // Photo has green 100 and full ink has 255, so a value strictly between them can only
             // be a partly covered edge pixel. The box is off in this case, which leaves just
             // those two colours to mix.
             int between = 0;
             for (int top = 0; top < kH; ++top)
                 for (int x = 0; x < kW; ++x) {
                     const Rgba c = At(d.picture, x, top);
                     between += c.g > 100 && c.g < 255;
                 }
             EXPECT_GT(between, 10);
         }},
        {"three lines make lineH a third of the height",
         [](TextInfo& i) { i.text = "HIT\r\nHIT\nHIT", i.roundRadius = 50; }, 120, 150,
         [](const Drawn& d) {
             // The corner radius follows the height of one line, not of the whole box: 123 / 3 =
             // 41 gives 20 untouched rows, where half the box would give over 60. The case draws
             // at y = 150 because 123 rows of text would not fit above row 100.
             const int lineH = d.measured.Height() / 3;
             EXPECT_EQ(lineH * 3, d.measured.Height());
             // The leftmost changed column was reached by the box, so the walk down ends at its
             // first painted row, just below the corner.
             int first = d.changed.top;
             while (!Near(At(d.picture, d.changed.left, first), 0, 100, 200)) ++first;
             EXPECT_EQ(first - d.changed.top, lineH / 2);
         }},
        {"a centred text near the left edge starts at column 0", [](TextInfo&) {}, 5, 100,
         [](const Drawn& d) { EXPECT_EQ(d.changed.left, 0); }},
        {"the box's bottom row is row y", [](TextInfo&) {}, 120, 77,
         [](const Drawn& d) { EXPECT_EQ(d.changed.bottom, 77); }},
        {"left alignment starts the box at x", [](TextInfo& i) { i.align = 0; }, 30, 100,
         [](const Drawn& d) { EXPECT_EQ(d.changed.left, 30); }},
        {"right alignment ends the box just left of x", [](TextInfo& i) { i.align = 2; }, 200, 100,
         [](const Drawn& d) { EXPECT_EQ(d.changed.right, 199); }},
        {"centre alignment centres the box on x", [](TextInfo& i) { i.align = 9; }, 120, 100,
         [](const Drawn& d) { EXPECT_LE(std::abs((d.changed.left + d.changed.right + 1) / 2 - 120), 1); }},
        {"the box is wider than the text by margins and a third of a line",
         [](TextInfo& i) { i.roundRadius = 40; }, 120, 100,
         [](const Drawn& d) {
             // The integer division comes first: 41 × 40 / 100 is 16, and 16 × 0.29289 = 4.69 is
             // cut to m = 4. The box is therefore 13 + 2 × 4 = 21 columns wider than the text.
             const int lineH = d.measured.Height(), m = int(lineH * 40 / 100 * 0.29289);
             EXPECT_EQ(d.changed.right - d.changed.left + 1, d.measured.Width() + lineH / 3 + 2 * m);
         }},
        {"a text hanging off the bottom right is clipped", [](TextInfo&) {}, 235, 170,
         [](const Drawn& d) {
             // The anchor row 170 is below the picture, yet the part of the box that still
             // overlaps must be painted right up to the last column and row.
             EXPECT_EQ(d.changed.right, kW - 1);
             EXPECT_EQ(d.changed.bottom, kH - 1);
         }},
    };
    for (const Case& c : cases) {
        // The checks carry no case name of their own, so this adds it to their failure messages.
        SCOPED_TRACE(c.name);
        TextInfo info = Record("HIT");
        c.set(info);
        const Drawn d = Draw(info, c.x, c.y);
        ASSERT_GT(d.measured.Width(), 0);
        // Something must have been painted before check runs, because the sides of an untouched
        // picture's rectangle lie outside it and could not be used to read pixels.
        ASSERT_GE(d.changed.right, 0);
        c.check(d);
    }
}

TEST(TextDraw, MeasuresWithTheFontTheRecordDescribes) {
    Picture p = test::Solid(kW, kH, kPhoto);
    // Only the returned size matters here, so all calls can draw over each other on the same
    // picture.
    auto measure = [&](std::function<void(TextInfo&)> set) {
        TextInfo info = Record("Tessaly");
        set(info);
        return DrawText(p, info, 120, 100);
    };
    // Arial 36 pixels high: Liberation Sans's Windows cell is 33 + 8 pixels.
    const ScreenRect arial = measure([](TextInfo&) {});
    EXPECT_EQ(arial.Height(), 41);
    EXPECT_EQ(arial.left, 0);
    EXPECT_EQ(arial.top, 0);
    // The record's own height of 36 counts the characters and leads to a cell of 41; asking for a
    // cell of 41 must come to the same line height.
    EXPECT_EQ(measure([](TextInfo& i) { i.font.height = 41; }).Height(), 41);  // a cell height
    EXPECT_EQ(measure([](TextInfo& i) { i.text = "Tessaly\nTessaly"; }).Height(), 82);
    // The line end after the last word opens a third, empty line, so the height is 3 × 41 = 123.
    EXPECT_EQ(measure([](TextInfo& i) { i.text = "Tessaly\r\nTessaly\n"; }).Height(), 123);
    // The width is that of the widest line, so a shorter line above it changes nothing.
    EXPECT_EQ(measure([](TextInfo& i) { i.text = "Te\nTessaly"; }).Width(), arial.Width());
    EXPECT_GT(measure([](TextInfo& i) { i.font.weight = 700; }).Width(), arial.Width());
    EXPECT_NE(measure([](TextInfo& i) { i.font.faceName = "Times New Roman"; }).Width(), arial.Width());
    EXPECT_LT(measure([](TextInfo& i) { i.font.width = 8; }).Width(), arial.Width());
    // Faces that are not installed, Cyrillic and Greek text, and bad UTF-8 still draw.
    EXPECT_GT(measure([](TextInfo& i) { i.font.faceName = "No Such Face 12"; }).Width(), 0);
    EXPECT_GT(measure([](TextInfo& i) { i.text = "Привет", i.font.charSet = 204; }).Width(), 0);
    EXPECT_GT(measure([](TextInfo& i) { i.text = "Καλημέρα", i.font.charSet = 161; }).Width(), 0);
    EXPECT_GT(measure([](TextInfo& i) { i.text = "a\xff\xc3"; }).Width(), 0);
}

TEST(TextDraw, DrawsNothingWhenThereIsNothingToDraw) {
    Picture empty;
    // A picture without pixels gives an all-zero rectangle, even though the text itself could be
    // measured.
    EXPECT_EQ(DrawText(empty, Record("HIT"), 10, 10), ScreenRect{});
    // An empty text measures a line high per line and nothing wide; without a box nothing shows.
    const int lineH = Draw(Record("HIT"), 120, 100).measured.Height();
    // Two line ends make three lines, and the two control characters are dropped, which leaves a
    // single empty line.
    for (const auto& [text, lines] : {std::pair{"", 1}, {"\r\n\n", 3}, {"\x01\x02", 1}}) {
        TextInfo info = Record(text);
        // The box has to be off, or it would be painted even for a text without characters.
        info.opaque = 0;
        const Drawn d = Draw(info, 120, 100);
        EXPECT_EQ(d.measured, (ScreenRect{0, 0, 0, lines * lineH})) << text;
        EXPECT_EQ(d.changed.right, -1) << text;
        // With a box, the box is painted as for any text: a third of a line and the margins wide,
        // the lines high (with square corners, which cut no row), its bottom row at y.
        info.opaque = 1;
        info.roundRadius = 40;
        // Only the width is checked at this position. Three lines do not fit above row 100, but
        // losing rows at the top leaves the width as it is: 13 + 2 × 4 = 21 for a line height of
        // 41.
        const Drawn rounded = Draw(info, 120, 100);
        const int m = int(lineH * 40 / 100 * 0.29289);
        EXPECT_EQ(rounded.changed.right - rounded.changed.left + 1, lineH / 3 + 2 * m) << text;
        info.roundRadius = 0;
        // Drawn lower than before so that three lines, 123 rows, fit whole: they take rows 28 to
        // 150.
        const Drawn square = Draw(info, 120, 150);
        EXPECT_EQ(square.changed.right - square.changed.left + 1, lineH / 3) << text;
        EXPECT_EQ(square.changed.bottom - square.changed.top + 1, lines * lineH) << text;
        EXPECT_EQ(square.changed.bottom, 150) << text;
    }
    // Entirely off the picture: measured all the same, nothing painted.
    const Drawn off = Draw(Record("HIT"), 120, -50);
    // The size must not depend on the position, so it is returned even when the whole box lies
    // above the picture.
    EXPECT_GT(off.measured.Width(), 0);
    EXPECT_EQ(off.changed.right, -1);
}

// Settings beyond the controls' ranges are kept as stored and drawn by the drawing's rules: a
// corner radius of 80 draws as 10 and a transparency of 150 % as a solid box.
TEST(TextDraw, ProfileValuesBeyondTheirRangesAreKeptAndDrawnByTheDrawingRules) {
    test::TempDir dir;
    const std::string profile = dir.file("profile.ini");
    // The profile gives opacity in percent, and 150 is read into transparency as 1.5 without being
    // limited.
    test::WriteFileText(profile, "[TextTool]\nlfFaceName=Arial\nroundradius=80\nopacity=150\n");
    TextInfo stored = TextInfoFromProfile(profile);
    EXPECT_EQ(stored.roundRadius, 80);
    EXPECT_FLOAT_EQ(stored.transparency, 1.5f);
    stored.text = "HIT";
    // Copying the stored record keeps every other setting equal, so a difference between the
    // pictures can only come from the radius or the transparency.
    TextInfo drawn = stored;
    drawn.roundRadius = 10;
    drawn.transparency = 0.0f;
    const Drawn a = Draw(stored, 120, 100), b = Draw(drawn, 120, 100);
    EXPECT_EQ(test::PictureRgba(a.picture), test::PictureRgba(b.picture));
    // Two untouched pictures would also be equal, so this makes sure that something was drawn.
    EXPECT_NE(a.changed.right, -1);
}

TEST(TextDraw, UnderlineAndStrikeOutReachAcrossTheLine) {
    TextInfo info = Record("H  H");
    // The box would cover more than the text does and hide where the strokes end, so it is left
    // out.
    info.opaque = 0;
    const Drawn plain = Draw(info, 120, 100);
    info.font.underline = 1;
    const Drawn underlined = Draw(info, 120, 100);
    // H has no part below the baseline, so a stroke under it must push the lowest changed row
    // further down.
    EXPECT_GT(underlined.changed.bottom, plain.changed.bottom);
    info.font.underline = 0, info.font.strikeOut = 1;
    const Drawn struck = Draw(info, 120, 100);
    // The gap between the two letters is crossed by the stroke.
    const int middle = (plain.changed.left + plain.changed.right) / 2;
    // The column halfway between the outer edges falls in the spaces between the letters, where
    // plain text leaves no ink. Full green there, within the height of the letters, can only come
    // from the stroke.
    bool crossed = false;
    for (int top = plain.changed.top; top <= plain.changed.bottom; ++top)
        crossed |= At(struck.picture, middle, top).g == 255;
    EXPECT_TRUE(crossed);
}

TEST(TextDraw, PalettePicturesAreBroughtTo24Bits) {
    // The picture starts with 8 bits per pixel, and DrawText itself changes its depth before
    // painting; the caller has nothing to prepare.
    Picture p = test::PhotoLike(64, 48, 8);
    EXPECT_GT(DrawText(p, Record("Hi"), 32, 40).Width(), 0);
    EXPECT_EQ(p.Bpp(), 24u);
}

TEST(TextDraw, PaintedPixelsBecomeOpaque) {
    Picture p = test::Solid(kW, kH, kPhoto);
    p.AlphaCreate();
    // All pixels start fully transparent, so an alpha of 255 afterwards can only have been set by
    // the drawing.
    for (uint32_t y = 0; y < kH; ++y)
        for (uint32_t x = 0; x < kW; ++x) p.AlphaSet(x, y, 0);
    DrawText(p, Record("HIT"), 120, 100);
    EXPECT_EQ(p.AlphaGet(120, kH - 1 - 100), 255);  // the box's bottom row
    // Row 101 is the first below the box and must keep its alpha, which shows that only painted
    // pixels become opaque.
    EXPECT_EQ(p.AlphaGet(120, kH - 1 - 101), 0);
}

TEST(TextDraw, TextBeyondTheRecordsLimitIsCutBetweenCharacters) {
    // One byte is left before the limit, so the first byte of the next character would still fit
    // and the second would not.
    std::string text(TextInfo::kMaxText - 1, 'i');
    const int one = Draw(Record(text), 0, 100).measured.Width();
    text += "\xc3\xa9" + std::string(100, 'i');  // the limit falls inside the two bytes of é
    // The character must be dropped whole. Keeping its first byte alone would be bad UTF-8 and
    // would add a replacement character to the width.
    EXPECT_EQ(Draw(Record(text), 0, 100).measured.Width(), one);
}

TEST(TextDraw, ThreadsDrawingAtOnceGetTheSamePictures) {
    const Drawn reference = Draw(Record("Tessaly"), 120, 100);
    // Each thread works on its own element, and the vector is not resized while they run, so the
    // references they hold stay valid.
    std::vector<Picture> pictures(4, test::Solid(kW, kH, kPhoto));
    std::vector<std::thread> threads;
    for (Picture& p : pictures)
        threads.emplace_back([&p] {
            for (int i = 0; i < 20; ++i) {
                p = test::Solid(kW, kH, kPhoto);
                TextInfo info = Record("Tessaly");
                // Alternating between bold and the normal weight makes the threads ask for
                // different fonts while others are drawing. The last round is i = 19, which is
                // odd, so each picture ends with the weight of the reference.
                info.font.weight = i % 2 ? 0 : 700;  // the last one as the reference
                DrawText(p, info, 120, 100);
            }
        });
    // All threads must have finished before their pictures are read.
    for (std::thread& t : threads) t.join();
    for (const Picture& p : pictures)
        EXPECT_EQ(std::vector<uint8_t>(p.Bits(), p.Bits() + p.ImageSize()),
                  std::vector<uint8_t>(reference.picture.Bits(),
                                       reference.picture.Bits() + reference.picture.ImageSize()));
}

// Lines end at a line feed, with or without a carriage return before it; a lone carriage return is
// dropped without ending the line, and a tab becomes a space. Text always has at least one line,
// and a final line feed adds an empty one. In bad UTF-8 each invalid byte here gives its own
// replacement character, so the five bytes of the last case give five.
TEST(TextLines, SplitOnLineEndsAndDropControlCharacters) {
    struct Case {
        const char* text;
        std::vector<std::u32string> lines;
    } cases[] = {
        {"", {U""}},
        {"a\r\nb\nc", {U"a", U"b", U"c"}},
        {"a\n", {U"a", U""}},
        {"a\rb\x01"
         "c\td",
         {U"abc d"}},
        {"\xc3\xa9\xe2\x82\xac", {U"é€"}},
        {"\xff"
         "a\xc3",
         {U"\uFFFDa\uFFFD"}},
        {"\xc0\xaf\xed\xa0\x80", {U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"}},  // overlong and a surrogate
    };
    for (const Case& c : cases) EXPECT_EQ(SplitTextLines(c.text), c.lines) << c.text;
}

// The numbers are Windows character set codes, answered with a language code for the writing
// system. Set 2, the symbol set, has no language and gives an empty string rather than a null
// pointer.
TEST(TextLines, CharacterSetsNameTheirWritingSystem) {
    EXPECT_STREQ(LanguageOfCharSet(238), "pl");
    EXPECT_STREQ(LanguageOfCharSet(204), "ru");
    EXPECT_STREQ(LanguageOfCharSet(161), "el");
    EXPECT_STREQ(LanguageOfCharSet(0), "en");
    EXPECT_STREQ(LanguageOfCharSet(2), "");
}

}  // namespace
}  // namespace vt
