// The picture library laid into the program folder by the build: enough pictures of each kind,
// frames and stickers whose see-through colour is exact and clean at the edges, drawn large enough
// that a print never enlarges them while stickers show at their old sizes, photos and backgrounds
// the program can scale, and a generator that is repeatable and leaves user files.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "editor/FunnyFace.h"
#include "imaging/Picture.h"
#include "imaging/Resize.h"

namespace fs = std::filesystem;

namespace {

const std::string kLibrary = std::string(VT_PROGRAM_DIR) + "/Picture Library/";

std::vector<fs::path> Files(const std::string& folder, const std::string& extension) {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(kLibrary + folder, error))
        if (entry.is_regular_file() && entry.path().extension() == extension) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Pictures keep their rows bottom first; these tests speak of rows from the top, as users do.
vt::Rgba At(const vt::Picture& picture, uint32_t x, uint32_t yFromTop) {
    return picture.PixelColor(x, picture.Height() - 1 - yFromTop);
}

bool SameRgb(vt::Rgba a, vt::Rgba b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

int Distance(vt::Rgba a, vt::Rgba b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

std::string Describe(vt::Rgba c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

struct KeyCount {
    uint64_t key = 0, opaque = 0, nearKey = 0;
    std::string firstNear;
};

// A pixel a few levels away from the key looks see-through but is drawn: the fringe we forbid.
KeyCount CountKey(const vt::Picture& picture, vt::Rgba key) {
    KeyCount count;
    for (uint32_t y = 0; y < picture.Height(); ++y)
        for (uint32_t x = 0; x < picture.Width(); ++x) {
            const vt::Rgba c = At(picture, x, y);
            if (SameRgb(c, key)) {
                ++count.key;
                continue;
            }
            ++count.opaque;
            if (Distance(c, key) <= 24 && count.nearKey++ == 0)
                count.firstNear = Describe(c) + " at " + std::to_string(x) + "," + std::to_string(y);
        }
    return count;
}

// Lower-case words joined by dashes, as the thumbnails list them: "frame-gilded.png".
bool PlainName(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || name.front() == '-' || name[dot - 1] == '-') return false;
    for (size_t i = 0; i < dot; ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (c == '-' && name[i + 1] != '-')))
            return false;
    }
    return true;
}

vt::Picture LoadOrFail(const fs::path& path) {
    vt::Picture picture;
    EXPECT_TRUE(picture.Load(path.string())) << path << ": " << picture.LastError();
    return picture;
}

}  // namespace

TEST(ShippedLibrary, EveryFolderHasEnoughPicturesWithPlainNames) {
    const struct {
        const char* folder;
        const char* extension;
        size_t minimum;
    } kinds[] = {
        {"Frame", ".png", 10}, {"Photo", ".jpg", 12}, {"Background", ".jpg", 6}, {"Expression", ".png", 13}};
    for (const auto& kind : kinds) {
        const auto files = Files(kind.folder, kind.extension);
        EXPECT_GE(files.size(), kind.minimum) << kind.folder;
        for (const auto& file : files) EXPECT_TRUE(PlainName(file.filename().string())) << file;
    }
}

// Frames are drawn for a 10 x 15 cm print at 300 dpi: 1800 x 1350, the framing area's 4:3.
TEST(ShippedLibrary, FramesSeeThroughTheirCentreColourWithHardEdges) {
    std::vector<std::string> keys;
    for (const auto& file : Files("Frame", ".png")) {
        SCOPED_TRACE(file.filename().string());
        const vt::Picture frame = LoadOrFail(file);
        const uint32_t w = frame.Width(), h = frame.Height();
        ASSERT_GE(w, 1800u);
        ASSERT_GE(h, 1350u);
        EXPECT_EQ(uint64_t(w) * 3, uint64_t(h) * 4);
        EXPECT_EQ(frame.Bpp(), 24u);
        const vt::Rgba key = At(frame, w / 2, h / 2);
        // Whether the centre row is counted from the top or the bottom, it is the key.
        EXPECT_TRUE(SameRgb(At(frame, w / 2, h / 2 - 1), key));
        const KeyCount count = CountKey(frame, key);
        const uint64_t area = uint64_t(w) * h;
        EXPECT_GE(count.key, area / 5) << "see-through part too small";
        EXPECT_GE(count.opaque, area / 7) << "frame artwork too thin";
        EXPECT_EQ(count.nearKey, 0u) << "almost-key pixels, first " << count.firstNear;
        keys.push_back(Describe(key));
    }
    std::sort(keys.begin(), keys.end());
    EXPECT_GE(std::unique(keys.begin(), keys.end()) - keys.begin(), 2)
        << "every frame uses the same key colour";
}

TEST(ShippedLibrary, StickersSeeThroughTheirCornerColourWithHardEdges) {
    for (const auto& file : Files("Expression", ".png")) {
        SCOPED_TRACE(file.filename().string());
        const vt::Picture sticker = LoadOrFail(file);
        const uint32_t w = sticker.Width(), h = sticker.Height();
        ASSERT_GE(w, 5 * 64u);
        ASSERT_GE(h, 5 * 48u);
        EXPECT_LE(std::max(w, h), 5 * 200u);
        EXPECT_EQ(sticker.Bpp(), 24u);
        const vt::Rgba key = At(sticker, 0, 0);
        for (uint32_t cy : {0u, h - 4})
            for (uint32_t cx : {0u, w - 4})
                for (uint32_t y = cy; y < cy + 4; ++y)
                    for (uint32_t x = cx; x < cx + 4; ++x)
                        EXPECT_TRUE(SameRgb(At(sticker, x, y), key)) << "corner pixel " << x << "," << y;
        const KeyCount count = CountKey(sticker, key);
        EXPECT_GE(count.opaque, uint64_t(w) * h / 10) << "hardly any artwork";
        EXPECT_GE(count.key, uint64_t(w) * h / 10) << "hardly any see-through part";
        EXPECT_EQ(count.nearKey, 0u) << "almost-key pixels, first " << count.firstNear;
    }
}

// Stickers are drawn at five times the size they show at and say so: 480 dpi, five times a
// screen's 96. The funny-face window shows each exactly as large as before, with its key exact.
TEST(ShippedLibrary, StickersStateFiveTimesAScreensDensityAndShowAtTheirOldSizes) {
    const struct {
        const char* name;
        uint32_t w, h;
    } kOldSizes[] = {
        {"expression-anger-mark.png", 96, 96},      {"expression-blush.png", 160, 64},
        {"expression-bow-tie.png", 128, 80},        {"expression-bunny-ears.png", 144, 144},
        {"expression-clown-nose.png", 96, 96},      {"expression-cowboy-hat.png", 160, 104},
        {"expression-crown.png", 144, 112},         {"expression-heart-eyes.png", 160, 80},
        {"expression-hearts.png", 128, 112},        {"expression-moustache.png", 160, 80},
        {"expression-party-hat.png", 128, 144},     {"expression-round-glasses.png", 160, 72},
        {"expression-speech-bubble.png", 144, 108}, {"expression-star-eyes.png", 160, 80},
        {"expression-sunglasses.png", 160, 72},     {"expression-sweat-drop.png", 80, 112},
        {"expression-tears.png", 160, 112},
    };
    for (const auto& old : kOldSizes) {
        SCOPED_TRACE(old.name);
        const fs::path file = kLibrary + "Expression/" + old.name;
        const vt::Picture drawn = LoadOrFail(file);
        EXPECT_NEAR(drawn.DensityX(), 480, 0.5);
        EXPECT_NEAR(drawn.DensityY(), 480, 0.5);
        EXPECT_EQ(drawn.Width(), 5 * old.w);
        EXPECT_EQ(drawn.Height(), 5 * old.h);
        vt::Picture shown;
        std::string why;
        ASSERT_TRUE(vt::LoadSticker(file.string(), 1, shown, &why)) << why;
        EXPECT_EQ(shown.Width(), old.w);
        EXPECT_EQ(shown.Height(), old.h);
        const vt::Rgba key = At(drawn, 0, 0);
        EXPECT_TRUE(SameRgb(At(shown, 0, 0), key));
        const KeyCount count = CountKey(shown, key);
        EXPECT_GE(count.key, uint64_t(old.w) * old.h / 10);
        EXPECT_EQ(count.nearKey, 0u) << "almost-key pixels, first " << count.firstNear;
        // Each shown pixel that is not the key stands for the 5 x 5 drawn pixels under it: its
        // colour lies within theirs, leaving out the key; a mix with the key would not.
        int mixed = 0;
        for (uint32_t y = 0; y < old.h; ++y)
            for (uint32_t x = 0; x < old.w; ++x) {
                const vt::Rgba c = At(shown, x, y);
                if (SameRgb(c, key)) continue;
                int lo[3] = {255, 255, 255}, hi[3] = {-1, -1, -1};
                for (uint32_t v = 5 * y; v < 5 * y + 5; ++v)
                    for (uint32_t u = 5 * x; u < 5 * x + 5; ++u) {
                        const vt::Rgba d = At(drawn, u, v);
                        if (SameRgb(d, key)) continue;
                        const int channels[3] = {d.r, d.g, d.b};
                        for (int i = 0; i < 3; ++i) {
                            lo[i] = std::min(lo[i], channels[i]);
                            hi[i] = std::max(hi[i], channels[i]);
                        }
                    }
                const int channels[3] = {c.r, c.g, c.b};
                for (int i = 0; i < 3; ++i)
                    if (channels[i] < lo[i] - 1 || channels[i] > hi[i] + 1) {
                        if (mixed++ == 0) ADD_FAILURE() << "mixed with the key at " << x << "," << y;
                        break;
                    }
            }
        EXPECT_EQ(mixed, 0);
    }
}

TEST(ShippedLibrary, PhotosAreFourToThreeLandscapesWithContent) {
    for (const auto& file : Files("Photo", ".jpg")) {
        SCOPED_TRACE(file.filename().string());
        const vt::Picture photo = LoadOrFail(file);
        EXPECT_GE(photo.Width(), 320u);
        EXPECT_GE(photo.Height(), 240u);
        EXPECT_EQ(uint64_t(photo.Width()) * 3, uint64_t(photo.Height()) * 4);
        // A failed drawing leaves a flat picture; real content varies.
        double sum = 0, squares = 0;
        int samples = 0;
        for (uint32_t y = 0; y < photo.Height(); y += 7)
            for (uint32_t x = 0; x < photo.Width(); x += 7) {
                const vt::Rgba c = photo.PixelColor(x, y);
                const double luma = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
                sum += luma;
                squares += luma * luma;
                ++samples;
            }
        const double mean = sum / samples;
        EXPECT_GT(std::sqrt(squares / samples - mean * mean), 12.0);
    }
}

// A background fills the gaps of the 361 x 278 assembly; printed on 10 x 15 cm at 300 dpi that is
// 1800 x 1387. The drawn ones cover it; two of the photographs are smaller than that at their full
// size and are shipped at it, never enlarged.
TEST(ShippedLibrary, BackgroundsCoverAPrintedAssembly) {
    const struct {
        const char* name;
        uint32_t w, h;
    } kSmallerPhotographs[] = {{"background-green-leaf.jpg", 1558, 1200},
                               {"background-meadow.jpg", 1280, 986}};
    for (const auto& file : Files("Background", ".jpg")) {
        SCOPED_TRACE(file.filename().string());
        const vt::Picture background = LoadOrFail(file);
        uint32_t w = 1800, h = 1387;
        for (const auto& photograph : kSmallerPhotographs)
            if (file.filename() == photograph.name) {
                w = photograph.w;
                h = photograph.h;
            }
        EXPECT_GE(background.Width(), w);
        EXPECT_GE(background.Height(), h);
        EXPECT_NEAR(double(background.Width()) / background.Height(), 361.0 / 278, 0.002);
    }
}

TEST(ShippedLibrary, GeneratorRepeatsItselfAndLeavesOtherFilesAlone) {
    vt::test::TempDir dir;
    const std::string library = dir.path() + "/Picture Library/";
    fs::create_directories(library + "Frame");
    fs::create_directories(library + "Expression");
    const std::vector<uint8_t> mine = {'m', 'i', 'n', 'e'};
    vt::test::WriteFileBytes(library + "Frame/my-own-frame.bmp", mine);
    // What an earlier build wrote under a name the generator now writes as PNG.
    vt::test::WriteFileBytes(library + "Frame/frame-gilded.bmp", mine);
    vt::test::WriteFileBytes(library + "Expression/expression-crown.bmp", mine);
    // Leak reports from Qt's font caches are not ours to fix; the generator is a build tool.
    ASSERT_EQ(vt::test::RunProgram({"/usr/bin/env", "ASAN_OPTIONS=detect_leaks=0", VT_MAKE_LIBRARY,
                                    dir.path(), VT_SYSTEM_PHOTOS}),
              0);
    EXPECT_EQ(vt::test::ReadFileBytes(library + "Frame/my-own-frame.bmp"), mine);
    EXPECT_FALSE(fs::exists(library + "Frame/frame-gilded.bmp"));
    EXPECT_FALSE(fs::exists(library + "Expression/expression-crown.bmp"));
    int compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(library)) {
        if (!entry.is_regular_file() || entry.path().filename() == "my-own-frame.bmp") continue;
        const fs::path shipped = fs::path(kLibrary) / fs::relative(entry.path(), library);
        EXPECT_EQ(vt::test::ReadFileBytes(entry.path().string()), vt::test::ReadFileBytes(shipped.string()))
            << shipped << " differs between two runs";
        ++compared;
    }
    EXPECT_GE(compared, 41);
}

namespace {

// Copies src onto the sheet at (left, top); key pixels let the sheet show through.
void Paste(vt::Picture& sheet, const vt::Picture& src, uint32_t left, uint32_t top, const vt::Rgba* key) {
    for (uint32_t y = 0; y < src.Height(); ++y)
        for (uint32_t x = 0; x < src.Width(); ++x) {
            const vt::Rgba c = At(src, x, y);
            if (key && SameRgb(c, *key)) continue;
            sheet.SetPixelColor(left + x, sheet.Height() - 1 - (top + y), c);
        }
}

vt::Picture Scaled(const fs::path& path, uint32_t w, uint32_t h) {
    vt::Picture picture;
    picture.LoadScaled(path.string(), vt::PictureTypeFromExtension(path.string()), w, h);
    if (picture.Bpp() != 24) picture.IncreaseBpp24();
    return picture;
}

}  // namespace

// Everything a new user sees first, on one sheet: frames over a photo, the photos, the
// backgrounds and the stickers over a skin tone.
TEST(ShippedLibrary, ContactSheet) {
    const auto frames = Files("Frame", ".png"), photos = Files("Photo", ".jpg");
    const auto backgrounds = Files("Background", ".jpg"), stickers = Files("Expression", ".png");
    ASSERT_FALSE(photos.empty());
    const uint32_t width = 1320;
    const uint32_t frameRows = uint32_t(frames.size() + 3) / 4, photoRows = uint32_t(photos.size() + 7) / 8;
    const uint32_t backgroundRows = uint32_t(backgrounds.size() + 7) / 8,
                   stickerRows = uint32_t(stickers.size() + 5) / 6;
    const uint32_t height = frameRows * 250 + (photoRows + backgroundRows) * 130 + stickerRows * 210 + 40;
    vt::Picture sheet;
    ASSERT_TRUE(sheet.Create(width, height, 24));
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) sheet.SetPixelColor(x, y, vt::MakeRgb(60, 62, 70));
    // A close-up with a clear subject shows the frame shapes best.
    const auto marigold = std::find_if(
        photos.begin(), photos.end(), [](const fs::path& p) { return p.filename() == "photo-marigold.jpg"; });
    const vt::Picture sample = Scaled(marigold != photos.end() ? *marigold : photos.front(), 320, 240);
    uint32_t top = 10;
    for (size_t i = 0; i < frames.size(); ++i) {
        // At the framing area's size, as the windows show it, with its see-through part exact.
        vt::Picture drawn, frame;
        drawn.Load(frames[i].string());
        const vt::Rgba key = At(drawn, drawn.Width() / 2, drawn.Height() / 2);
        ASSERT_TRUE(vt::ResampleKeepingKey(drawn, frame, 320, 240, key)) << frames[i];
        const uint32_t left = 10 + uint32_t(i % 4) * 325, y = top + uint32_t(i / 4) * 250;
        Paste(sheet, sample, left, y, nullptr);
        Paste(sheet, frame, left, y, &key);
    }
    top += frameRows * 250;
    for (const auto* group : {&photos, &backgrounds}) {
        for (size_t i = 0; i < group->size(); ++i)
            Paste(sheet, Scaled((*group)[i], 156, 117), 10 + uint32_t(i % 8) * 160,
                  top + uint32_t(i / 8) * 130, nullptr);
        top += uint32_t((group->size() + 7) / 8) * 130 + 10;
    }
    vt::Picture skin;
    skin.Create(200, 200, 24);
    for (uint32_t y = 0; y < 200; ++y)
        for (uint32_t x = 0; x < 200; ++x) skin.SetPixelColor(x, y, vt::MakeRgb(236, 200, 170));
    for (size_t i = 0; i < stickers.size(); ++i) {
        vt::Picture sticker;
        vt::LoadSticker(stickers[i].string(), 1, sticker);
        const vt::Rgba key = At(sticker, 0, 0);
        const uint32_t left = 10 + uint32_t(i % 6) * 210, y = top + uint32_t(i / 6) * 210;
        Paste(sheet, skin, left, y, nullptr);
        Paste(sheet, sticker, left + (200 - sticker.Width()) / 2, y + (200 - sticker.Height()) / 2, &key);
    }
    EXPECT_TRUE(sheet.Save(vt::test::ArtifactsDir() + "/shipped-library.png", vt::kTypePng))
        << sheet.LastError();
    // What the sheet must show: the photo through the middle of every frame, and the skin tone
    // around every sticker (its top-left corner is see-through).
    for (size_t i = 0; i < frames.size(); ++i) {
        const uint32_t left = 10 + uint32_t(i % 4) * 325, y = 10 + uint32_t(i / 4) * 250;
        EXPECT_TRUE(SameRgb(At(sheet, left + 160, y + 120), At(sample, 160, 120))) << frames[i];
    }
    const uint32_t stickerTop = top;
    for (size_t i = 0; i < stickers.size(); ++i) {
        const uint32_t left = 10 + uint32_t(i % 6) * 210, y = stickerTop + uint32_t(i / 6) * 210;
        EXPECT_TRUE(SameRgb(At(sheet, left + 2, y + 2), vt::MakeRgb(236, 200, 170))) << stickers[i];
    }
}
