/*
 * Builds small Windows and enhanced metafiles record by record, decodes them and probes single
 * pixels of the drawing. Wmf and Emf collect records first; their Bytes() then puts a matching
 * header in front and the end-of-file record behind, since the header holds sizes and counts known
 * only at that point. Damaged variants are made by patching or cutting the finished bytes, so they
 * rely on the header sizes: 22 + 18 bytes for a placeable WMF, 88 for an EMF. Both formats are
 * also decoded on two threads at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "imaging/Picture.h"
#include "imaging/codecs/ByteReader.h"
#include "imaging/codecs/Codecs.h"

namespace vt {
namespace {

using codecs::Put16LE;
using codecs::Put32LE;

constexpr uint32_t kRed = 200 | 30 << 8 | 60 << 16;  // 0x00BBGGRR
// The same colour as kRed, red 200, green 30, blue 60: Rgba is initialised in the order blue,
// green, red, alpha.
constexpr Rgba kRedRgb = {60, 30, 200, 255};
constexpr Rgba kWhite = {255, 255, 255, 255};

// A Windows metafile: optional placeable header (bounding box, units per inch), then records.
struct Wmf {
    std::vector<uint8_t> records;
    void Record(int function, std::initializer_list<int> words) {
        // WMF sizes count 16-bit words: two for the size itself, one for the function, then the
        // parameters. These are given in file order, the last argument of the drawing call first.
        Put32LE(records, 3 + int64_t(words.size()));
        Put16LE(records, function);
        for (int w : words) Put16LE(records, w);
    }
    std::vector<uint8_t> Bytes(bool placeable, int right = 96, int bottom = 48, int inch = 96) {
        std::vector<uint8_t> out;
        if (placeable) {
            Put32LE(out, 0x9AC6CDD7);
            for (int v : {0, 0, 0, right, bottom, inch, 0, 0}) Put16LE(out, v);
            int sum = 0;
            // The checksum is the XOR of the ten words before it. For the default box that is
            // 0xCDD7 ^ 0x9AC6 ^ 96 ^ 48 ^ 96 = 0x5721; the zero words change nothing.
            for (size_t i = 0; i < 20; i += 2) sum ^= out[i] | out[i + 1] << 8;
            Put16LE(out, sum);
        }
        for (int v : {1, 9, 0x300}) Put16LE(out, v);
        // The file size in words covers the 9 of this header, the records and the 3 of the end
        // record, but not the placeable header.
        Put32LE(out, 9 + int64_t(records.size()) / 2 + 3);
        Put16LE(out, 2);
        Put32LE(out, 8);
        Put16LE(out, 0);
        out.insert(out.end(), records.begin(), records.end());
        for (int v : {3, 0, 0}) Put16LE(out, v);  // end of file record
        return out;
    }
};

Wmf RedRectangleWmf() {
    Wmf wmf;
    wmf.Record(0x020B, {0, 0});                                       // window origin
    wmf.Record(0x020C, {48, 96});                                     // window extent (y, x)
    wmf.Record(0x02FC, {0, int(kRed & 0xFFFF), int(kRed >> 16), 0});  // solid brush
    // Objects are selected by slot number, and each new one takes the lowest free slot: the brush
    // is 0 and the pen 1. Creating them in another order would swap what the two selections mean.
    wmf.Record(0x012D, {0});
    wmf.Record(0x02FA, {5, 0, 0, 0, 0});  // null pen
    wmf.Record(0x012D, {1});
    wmf.Record(0x041B, {25, 50, 5, 10});  // rectangle: bottom, right, top, left
    return wmf;
}

// x, y count from the top-left corner, as one looks at the picture.
Rgba At(const Picture& p, uint32_t x, uint32_t y) { return p.PixelColor(x, p.Height() - 1 - y); }

// 96 units at 96 units per inch and 96 dpi make 96 pixels, so record coordinates are pixel
// coordinates here. The probes keep off the edge pixels of the rectangle.
TEST(MetafileRead, PlaceableWmfIsSizedAtScreenResolutionAndDrawn) {
    std::vector<uint8_t> bytes = RedRectangleWmf().Bytes(true);
    Picture picture;
    ASSERT_TRUE(picture.Decode(bytes, kTypeMetafile)) << picture.LastError();
    EXPECT_EQ(picture.Type(), kTypeMetafile);
    EXPECT_EQ(picture.Bpp(), 24u);
    ASSERT_EQ(picture.Width(), 96u);
    ASSERT_EQ(picture.Height(), 48u);
    EXPECT_EQ(At(picture, 11, 6), kRedRgb);
    EXPECT_EQ(At(picture, 30, 15), kRedRgb);
    EXPECT_EQ(At(picture, 48, 23), kRedRgb);
    EXPECT_EQ(At(picture, 8, 15), kWhite);
    EXPECT_EQ(At(picture, 30, 3), kWhite);
    EXPECT_EQ(At(picture, 52, 15), kWhite);
    EXPECT_EQ(At(picture, 30, 27), kWhite);
}

TEST(MetafileRead, PlainWmfShowsItsDrawing) {
    Picture picture;
    ASSERT_TRUE(picture.Decode(RedRectangleWmf().Bytes(false), kTypeMetafile)) << picture.LastError();
    ASSERT_GT(picture.Width(), 10u);
    // Without the placeable header the file states no physical size, so only the centre is
    // checked. Both the middle of the window, (48, 24), and that of the rectangle, (30, 15), are
    // red.
    EXPECT_EQ(At(picture, picture.Width() / 2, picture.Height() / 2), kRedRgb);
}

// An enhanced metafile whose frame is width × height pixels at 96 dpi (reference device at 96 dpi).
struct Emf {
    std::vector<uint8_t> records;
    int count = 0;
    void Record(int type, std::initializer_list<int64_t> fields) {
        Put32LE(records, type);
        Put32LE(records, 8 + 4 * int64_t(fields.size()));
        for (int64_t f : fields) Put32LE(records, f);
        ++count;
    }
    // For bodies that are not plain 32-bit fields. The size is in bytes, unlike in a WMF, and the
    // body should be a multiple of four bytes long.
    void Raw(int type, const std::vector<uint8_t>& body) {
        Put32LE(records, type);
        Put32LE(records, 8 + int64_t(body.size()));
        records.insert(records.end(), body.begin(), body.end());
        ++count;
    }
    std::vector<uint8_t> Bytes(int width = 96, int height = 48) {
        std::vector<uint8_t> out;
        Put32LE(out, 1);
        Put32LE(out, 88);
        // Bounds are inclusive pixel coordinates, hence the - 1. The frame is in hundredths of a
        // millimetre: 96 pixels at 96 dpi are one inch, or 2540.
        for (int v : {0, 0, width - 1, height - 1}) Put32LE(out, v);                  // bounds
        for (int v : {0, 0, width * 2540 / 96, height * 2540 / 96}) Put32LE(out, v);  // frame
        Put32LE(out, 0x464D4520);                                                     // " EMF"
        Put32LE(out, 0x10000);
        Put32LE(out, 88 + int64_t(records.size()) + 20);
        // `count` knows only the records added by the caller; the header and the end record make
        // two more.
        Put32LE(out, count + 2);
        Put32LE(out, 8);  // handles, reserved
        Put32LE(out, 0);
        Put32LE(out, 0);
        Put32LE(out, 0);
        // 960 pixels over 254 mm, which is ten inches, give the 96 dpi that the frame is computed
        // with.
        for (int v : {960, 960, 254, 254}) Put32LE(out, v);  // device pixels and millimetres
        out.insert(out.end(), records.begin(), records.end());
        for (int v : {14, 20, 0, 0, 20}) Put32LE(out, v);  // end of file record
        return out;
    }
};

void SelectSolid(Emf& emf, uint32_t brush, bool nullPen = true) {
    // Handle 1 is the first one free for objects, as 0 stands for the metafile itself. In the pen
    // selection the high bit marks a stock object, and number 8 is the null pen.
    emf.Record(39, {1, 0, brush, 0});
    emf.Record(37, {1});
    if (nullPen) emf.Record(37, {int64_t(0x80000008)});
}

TEST(MetafileRead, HugeMetafilesAreScaledDown) {
    Picture wmf;
    ASSERT_TRUE(wmf.Decode(RedRectangleWmf().Bytes(true, 32000, 800, 96), kTypeMetafile)) << wmf.LastError();
    // The longer side is brought down to 4096 and the other follows in proportion, rounded: 800 x
    // 4096 / 32000 = 102.4 gives 102, and 1000 x 4096 / 100000 = 40.96 gives 41.
    EXPECT_EQ(wmf.Width(), 4096u);
    EXPECT_EQ(wmf.Height(), 102u);
    Picture emf;
    ASSERT_TRUE(emf.Decode(Emf().Bytes(100000, 1000), kTypeMetafile)) << emf.LastError();
    EXPECT_EQ(emf.Width(), 4096u);
    EXPECT_EQ(emf.Height(), 41u);
}

// A 2 × 2 bottom-up 24-bit bitmap: bottom row red, green; top row blue, black.
std::vector<uint8_t> StretchDibits(int x, int y, int cx, int cy) {
    std::vector<uint8_t> body;
    // Offsets count from the start of the record, including its 8 bytes of type and size: 18
    // fields of 4 bytes put the bitmap header at 8 + 72 = 80, and its 40 bytes put the pixels at
    // 120. Adding a field here means moving both.
    for (int v : {0, 0, 0, 0, x, y, 0, 0, 2, 2, 80, 40, 120, 16, 0, 0xCC0020, cx, cy}) Put32LE(body, v);
    for (int v : {40, 2, 2}) Put32LE(body, v);
    Put16LE(body, 1);
    Put16LE(body, 24);
    for (int i = 0; i < 6; ++i) Put32LE(body, 0);
    // Each row is two pixels of blue, green, red, padded from 6 bytes to 8, which makes the 16
    // bytes announced above.
    body.insert(body.end(), {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0});
    return body;
}

TEST(MetafileRead, EmfRecordsAreDrawn) {
    struct Probe {
        uint32_t x, y;
        Rgba colour;
    };
    struct Case {
        const char* name;
        Emf emf;
        std::vector<Probe> probes;
    };
    std::vector<Case> cases;
    {
        Emf e;
        SelectSolid(e, kRed);
        e.Record(43, {10, 5, 50, 25});
        cases.push_back(
            {"rectangle, right and bottom edges excluded",
             e,
             {{10, 5, kRedRgb}, {49, 24, kRedRgb}, {9, 5, kWhite}, {50, 24, kWhite}, {49, 25, kWhite}}});
    }
    {
        Emf e;
        e.Record(17, {8});  // anisotropic mapping: 1000 × 1000 logical units on the whole page
        e.Record(9, {1000, 1000});
        e.Record(11, {96, 48});
        SelectSolid(e, kRed);
        // 500 of 1000 logical units are 48 of 96 pixels, so x = 47 is the last red column and 48
        // is white.
        e.Record(43, {0, 0, 500, 1000});
        cases.push_back(
            {"mapping mode", e, {{1, 1, kRedRgb}, {47, 46, kRedRgb}, {48, 2, kWhite}, {95, 47, kWhite}}});
    }
    {
        Emf e;
        SelectSolid(e, kRed);
        // World transform: move 40 right and 10 down.
        std::vector<uint8_t> xform;
        for (float f : {1.0f, 0.0f, 0.0f, 1.0f, 40.0f, 10.0f}) {
            uint32_t v;
            std::memcpy(&v, &f, 4);
            Put32LE(xform, v);
        }
        e.Raw(35, xform);
        e.Record(43, {0, 0, 10, 10});
        cases.push_back({"world transform", e, {{45, 15, kRedRgb}, {5, 5, kWhite}, {51, 15, kWhite}}});
        // Then a doubling placed before the move: the square grows from its corner at (40, 10).
        std::vector<uint8_t> twice;
        for (float f : {2.0f, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f}) {
            uint32_t v;
            std::memcpy(&v, &f, 4);
            Put32LE(twice, v);
        }
        // Mode 2 puts the new matrix in front of the current one: points are doubled first and
        // moved afterwards, so the square covers (40, 10) to (60, 30). In the opposite order the
        // move would be doubled too, and the square would start at (80, 20).
        Put32LE(twice, 2);
        e.Raw(36, twice);
        e.Record(43, {0, 0, 10, 10});
        cases.push_back(
            {"transform placed before", e, {{41, 11, kRedRgb}, {58, 28, kRedRgb}, {61, 15, kWhite}}});
    }
    {
        Emf e;
        SelectSolid(e, kRed);
        e.Record(59, {});  // a triangle path, filled
        e.Record(27, {10, 40});
        e.Record(54, {50, 40});
        e.Record(54, {30, 5});
        e.Record(61, {});
        e.Record(60, {});
        // Probes (12, 8) and (48, 8) lie within the triangle's bounding box but outside its
        // sloping sides, so filling the box instead would be noticed.
        e.Record(62, {0, 0, 96, 48});
        cases.push_back(
            {"filled path", e, {{30, 30, kRedRgb}, {12, 8, kWhite}, {48, 8, kWhite}, {30, 45, kWhite}}});
    }
    {
        Emf e;
        SelectSolid(e, 0x00FF00, false);  // green ellipse with the default black pen
        e.Record(42, {20, 4, 76, 44});
        cases.push_back(
            {"ellipse",
             e,
             {{48, 24, {0, 255, 0, 255}}, {48, 4, {0, 0, 0, 255}}, {22, 6, kWhite}, {74, 42, kWhite}}});
    }
    {
        Emf e;
        // Centred on y = 24, a width of 6 reaches about 3 pixels to either side: rows 22 and 25
        // are blue and row 29 stays white.
        e.Record(38, {2, 0, 6, 0, 0xFF0000});  // blue pen 6 units wide
        e.Record(37, {2});
        std::vector<uint8_t> line;
        for (int v : {0, 0, 0, 0, 2}) Put32LE(line, v);
        for (int v : {4, 24, 90, 24}) Put16LE(line, v);
        e.Raw(87, line);  // POLYLINE16
        cases.push_back(
            {"thick line", e, {{40, 22, {255, 0, 0, 255}}, {40, 25, {255, 0, 0, 255}}, {40, 29, kWhite}}});
    }
    {
        Emf e;
        // Each source pixel fills a quarter of the page, 48 x 24. The row stored first belongs at
        // the bottom, so red is expected at (10, 40).
        e.Raw(81, StretchDibits(0, 0, 96, 48));
        cases.push_back({"stretched bitmap",
                         e,
                         {{10, 40, {0, 0, 255, 255}},
                          {80, 40, {0, 255, 0, 255}},
                          {10, 10, {255, 0, 0, 255}},
                          {80, 10, {0, 0, 0, 255}}}});
    }
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture picture;
        ASSERT_TRUE(picture.Decode(c.emf.Bytes(), kTypeMetafile)) << picture.LastError();
        ASSERT_EQ(picture.Width(), 96u);
        ASSERT_EQ(picture.Height(), 48u);
        for (const Probe& p : c.probes) EXPECT_EQ(At(picture, p.x, p.y), p.colour) << p.x << "," << p.y;
    }
}

TEST(MetafileRead, DamagedFilesFailCleanly) {
    Emf emf;
    SelectSolid(emf, kRed);
    emf.Record(43, {10, 5, 50, 25});
    std::vector<uint8_t> good = emf.Bytes();
    std::vector<uint8_t> badRecordSize = good;
    // The first record follows the 88-byte header, and its size is 4 bytes in; 0xFFF0 reaches far
    // past the end of the file. In the WMF the first record starts at 22 + 18 = 40, and the units
    // per inch are at 14, after the key, a handle and the four box values.
    badRecordSize[88 + 4] = 0xF0;
    badRecordSize[88 + 5] = 0xFF;
    std::vector<uint8_t> badHeaderSize = good;
    badHeaderSize[4] = 0xFC;
    badHeaderSize[5] = 0xFF;
    std::vector<uint8_t> wmf = RedRectangleWmf().Bytes(true);
    std::vector<uint8_t> wmfBadRecord = wmf;
    wmfBadRecord[40] = 0xFF;  // first record's size
    wmfBadRecord[41] = 0x7F;
    std::vector<uint8_t> wmfNoUnits = wmf;
    wmfNoUnits[14] = wmfNoUnits[15] = 0;
    struct Case {
        // The 50 bytes of the truncated WMF end exactly after the first record, 40 + 10, so it is
        // the missing end record that must be noticed, not a record cut in two.
        const char* name;
        std::vector<uint8_t> bytes;
        const char* error;
    } cases[] = {
        {"empty", {}, "Metafile: "},
        {"text", std::vector<uint8_t>(40, 'x'), "WMF: "},
        {"EMF record past the end", badRecordSize, "EMF: "},
        {"EMF header past the end", badHeaderSize, "EMF: "},
        {"truncated EMF", std::vector<uint8_t>(good.begin(), good.begin() + 100), "EMF: "},
        {"WMF record past the end", wmfBadRecord, "WMF: "},
        {"truncated WMF", std::vector<uint8_t>(wmf.begin(), wmf.begin() + 50), "WMF: "},
        {"WMF without units", wmfNoUnits, "WMF: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture picture;
        std::string error;
        EXPECT_FALSE(codecs::DecodeMetafile(c.bytes, picture, {}, error));
        // Matches the start of the message only, which tells which of the two readers took the
        // file.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

TEST(MetafileRead, EmfRecordsShorterThanTheirFieldsAreSkipped) {
    // A clip to the rectangle (10, 5)-(50, 25), then a region-clip record of only 12 bytes: its
    // mode field would lie in the next record, whose type (5) reads as "copy": clipping off.
    Emf emf;
    SelectSolid(emf, kRed);
    emf.Record(30, {10, 5, 50, 25});
    emf.Record(75, {0});
    // The zero fields are the bounds and a count of no points, so this record draws nothing
    // itself; only its type number matters here.
    emf.Record(5, {0, 0, 0, 0, 0});
    emf.Record(43, {0, 0, 96, 48});
    Picture picture;
    ASSERT_TRUE(picture.Decode(emf.Bytes(), kTypeMetafile)) << picture.LastError();
    EXPECT_EQ(At(picture, 20, 10), kRedRgb);
    EXPECT_EQ(At(picture, 2, 2), kWhite);
    EXPECT_EQ(At(picture, 60, 30), kWhite);

    // The same short record as the very last bytes of the file: nothing may be read past them
    // (the sanitizer build catches a read past the end).
    Emf last;
    last.Record(75, {0});
    std::vector<uint8_t> bytes = last.Bytes();
    // The header still counts the removed record in its size and total, yet the file has to load.
    bytes.resize(bytes.size() - 20);  // without the end-of-file record
    Picture shortLast;
    EXPECT_TRUE(shortLast.Decode(bytes, kTypeMetafile)) << shortLast.LastError();
}

TEST(MetafileRead, WmfRecordsShorterThanTheirParametersAreRefused) {
    // The record last before the end-of-file record, whose words it would otherwise take.
    auto lastRecord = [](int function, std::initializer_list<int> words) {
        // Three words, {3, 0, 0}, follow the added record in the file, so a reader that trusted a
        // count or a fixed parameter list would find words there to take.
        Wmf wmf = RedRectangleWmf();
        wmf.Record(function, words);
        return wmf.Bytes(true);
    };
    // The refused records promise more than they hold: 100 points need 200 words after the count,
    // 50 letters need 25 words, option 0x0004 calls for a box of four words, and 16 palette
    // entries need 32. Two letters fit in one word, so that text loads.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool loads;
    } cases[] = {
        {"whole rectangle", lastRecord(0x041B, {40, 80, 30, 60}), true},
        {"rectangle of two words", lastRecord(0x041B, {40, 80}), false},
        {"pen of one word", lastRecord(0x02FA, {0}), false},
        {"arc of seven words", lastRecord(0x0817, {1, 2, 3, 4, 5, 6, 7}), false},
        {"polygon of 100 points holding one", lastRecord(0x0324, {100, 1, 2}), false},
        {"polygon of one point", lastRecord(0x0324, {1, 1, 2}), true},
        {"poly-polygon counting more points than it holds", lastRecord(0x0538, {2, 3, 40, 1, 1}), false},
        {"text longer than its record", lastRecord(0x0521, {50, 0x4141, 10, 10}), false},
        {"text of two letters", lastRecord(0x0521, {2, 0x4141, 10, 10}), true},
        {"text with a box it lacks", lastRecord(0x0A32, {10, 10, 2, 0x0004, 0x4141}), false},
        {"palette of 16 entries holding one", lastRecord(0x00F7, {0x300, 16, 0, 0}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture picture;
        std::string error;
        EXPECT_EQ(codecs::DecodeMetafile(c.bytes, picture, {}, error), c.loads) << error;
        if (!c.loads) {
            EXPECT_EQ(error, "WMF: truncated or damaged record");
        }
    }
}

TEST(MetafileRead, TwoThreadsDrawTheRightPictures) {
    const std::vector<uint8_t> wmf = RedRectangleWmf().Bytes(true);
    Emf emfDrawing;
    SelectSolid(emfDrawing, kRed);
    emfDrawing.Record(43, {10, 5, 50, 25});
    const std::vector<uint8_t> emf = emfDrawing.Bytes();
    Picture wmfWanted, emfWanted;
    ASSERT_TRUE(wmfWanted.Decode(wmf, kTypeMetafile));
    ASSERT_TRUE(emfWanted.Decode(emf, kTypeMetafile));
    // The threads only count mismatches; the assertion follows once both have been joined.
    std::atomic<int> wrong{0};
    auto work = [&](int seed) {
        for (int i = 0; i < 40; ++i) {
            // Two of every three decodes are WMF. The seeds shift the threads against each other,
            // so that at i = 0 one draws the EMF and the other the WMF.
            const bool useWmf = (i + seed) % 3 != 0;
            Picture p;
            if (!p.Decode(useWmf ? wmf : emf, kTypeMetafile)) {
                ++wrong;
                continue;
            }
            const Picture& wanted = useWmf ? wmfWanted : emfWanted;
            // The sizes are compared first, so that std::equal does not run past the end of the
            // wanted picture's bits.
            if (p.Width() != wanted.Width() || p.Height() != wanted.Height() ||
                !std::equal(p.Bits(), p.Bits() + p.ImageSize(), wanted.Bits()))
                ++wrong;
        }
    };
    std::thread a(work, 0), b(work, 1);
    a.join();
    b.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(MetafileWrite, IsRefused) {
    Picture picture;
    ASSERT_TRUE(picture.Create(4, 4, 24));
    std::vector<uint8_t> out;
    EXPECT_FALSE(picture.Encode(out, kTypeMetafile));
    EXPECT_EQ(picture.LastError(), "Save WMF not supported");
}

}  // namespace
}  // namespace vt
