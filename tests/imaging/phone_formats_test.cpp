// HEIF/HEIC, AVIF, WebP and JPEG XL files made by the formats' own encoders, read by our readers
// and compared with the formats' own decoders (or the source, where the coding is lossless).

#include <gtest/gtest.h>
#include <libheif/heif.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Fixtures.h"
#include "TestSupport.h"
#include "imaging/Picture.h"
#include "support/Pictures.h"

namespace vt {
namespace {

bool Tool(std::vector<std::string> argv) { return test::RunProgram(argv) == 0; }

// Our picture as RGBA rows from the top.
std::vector<uint8_t> Rgba(const Picture& p) { return test::PictureRgba(p); }

// Decodes a reference PNG (made by a format's own decoder) with our PNG reader.
Picture LoadPng(const std::string& path) {
    Picture p;
    EXPECT_TRUE(p.Load(path, kTypePng)) << path << ": " << p.LastError();
    return p;
}

// A HEIC or AVIF file of the picture made through libheif's own encoder, with its rotation and
// mirror boxes set for the EXIF orientation given.
bool EncodeHeif(const Picture& picture, const std::string& path, heif_compression_format compression,
                heif_orientation orientation) {
    const uint32_t w = picture.Width(), h = picture.Height();
    heif_context* context = heif_context_alloc();
    heif_image* image = nullptr;
    heif_encoder* encoder = nullptr;
    heif_encoding_options* options = heif_encoding_options_alloc();
    bool ok =
        heif_image_create(int(w), int(h), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image).code ==
            heif_error_Ok &&
        heif_image_add_plane(image, heif_channel_interleaved, int(w), int(h), 8).code == heif_error_Ok &&
        heif_context_get_encoder_for_format(context, compression, &encoder).code == heif_error_Ok;
    if (ok) {
        int stride = 0;
        uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                const vt::Rgba c = picture.PixelColor(x, h - 1 - y);
                uint8_t* p = plane + size_t(y) * size_t(stride) + 3 * x;
                p[0] = c.r, p[1] = c.g, p[2] = c.b;
            }
        heif_encoder_set_lossy_quality(encoder, 95);
        options->image_orientation = orientation;
        ok = heif_context_encode_image(context, image, encoder, options, nullptr).code == heif_error_Ok &&
             heif_context_write_to_file(context, path.c_str()).code == heif_error_Ok;
    }
    heif_encoding_options_free(options);
    if (encoder) heif_encoder_release(encoder);
    if (image) heif_image_release(image);
    heif_context_free(context);
    return ok;
}

// Soft colour gradients, as photos mostly are: lossy codings keep them close.
Picture Smooth(uint32_t width, uint32_t height) {
    Picture p;
    p.Create(width, height, 24);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            p.SetPixelColor(x, y,
                            MakeRgb(uint8_t(x * 255 / width), uint8_t(y * 255 / height),
                                    uint8_t(128 + 100 * std::sin(double(x + y) / 20))));
    return p;
}

// Mean absolute difference of the colour channels: how far a lossy coding strayed.
double MeanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size() || a.empty()) return 255;
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (i % 4 != 3) sum += std::abs(int(a[i]) - int(b[i]));
    return sum / (double(a.size()) * 3 / 4);
}

TEST(PhoneFormats, FilesOfTheFormatsOwnEncodersReadAsTheirOwnDecodersShowThem) {
    test::TempDir dir;
    // The encoders read these 8-bit copies exactly as our PNG reader does.
    const std::string plain = dir.file("plain8.png"), alpha = dir.file("alpha8.png");
    ASSERT_TRUE(LoadPng(test::MakeSource(dir, false)).Save(plain, kTypePng));
    ASSERT_TRUE(LoadPng(test::MakeSource(dir, true)).Save(alpha, kTypePng));
    // A second frame for the animation, unlike the first.
    ASSERT_TRUE(Tool({test::kMagick, "-size", "37x23", "xc:orange", dir.file("frame2.png")}));
    const Picture plainPicture = LoadPng(plain), alphaPicture = LoadPng(alpha);
    const std::string rotated = dir.file("rotated.heic");
    ASSERT_TRUE(EncodeHeif(plainPicture, rotated, heif_compression_HEVC, heif_orientation_rotate_90_cw));

    struct Case {
        const char* name;
        std::vector<std::string> encode;  // empty: the file is made above
        std::string file;
        PictureType type;
        std::vector<std::string> reference;  // the format's decoder to ref.png; empty: the source is exact
        std::string source;
        bool alpha;
        int tolerance;  // largest difference from the reference, per channel
        uint32_t width, height;
    };
    const std::string ref = dir.file("ref.png");
    const Case cases[] = {
        {"lossy WebP",
         {"cwebp", "-quiet", "-q", "90", plain, "-o", dir.file("a.webp")},
         dir.file("a.webp"),
         kTypeWebp,
         {"dwebp", "-quiet", dir.file("a.webp"), "-o", ref},
         plain,
         false,
         0,
         37,
         23},
        {"lossless WebP with alpha",
         {"cwebp", "-quiet", "-lossless", "-exact", alpha, "-o", dir.file("b.webp")},
         dir.file("b.webp"),
         kTypeWebp,
         {},
         alpha,
         true,
         0,
         37,
         23},
        {"animated WebP: its first frame",
         {"img2webp", "-lossless", plain, "-d", "100", dir.file("frame2.png"), "-o", dir.file("anim.webp")},
         dir.file("anim.webp"),
         kTypeWebp,
         {},
         plain,
         false,
         0,
         37,
         23},
        {"HEIC",
         {"heif-enc", "-q", "90", plain, "-o", dir.file("a.heic")},
         dir.file("a.heic"),
         kTypeHeif,
         {"heif-convert", dir.file("a.heic"), ref},
         plain,
         false,
         1,
         37,
         23},
        {"HEIC with alpha",
         {"heif-enc", "-q", "90", alpha, "-o", dir.file("b.heic")},
         dir.file("b.heic"),
         kTypeHeif,
         {"heif-convert", dir.file("b.heic"), ref},
         alpha,
         true,
         1,
         37,
         23},
        {"HEIC turned 90 degrees clockwise",
         {},
         rotated,
         kTypeHeif,
         {"heif-convert", rotated, ref},
         "",
         false,
         1,
         23,
         37},
        {"AVIF",
         {"heif-enc", "-A", "-q", "90", plain, "-o", dir.file("a.avif")},
         dir.file("a.avif"),
         kTypeAvif,
         {"heif-convert", dir.file("a.avif"), ref},
         plain,
         false,
         1,
         37,
         23},
        {"JPEG XL",
         {"cjxl", "-q", "90", plain, dir.file("a.jxl")},
         dir.file("a.jxl"),
         kTypeJxl,
         {"djxl", dir.file("a.jxl"), ref},
         plain,
         false,
         1,
         37,
         23},
        {"lossless JPEG XL with alpha",
         {"cjxl", "-d", "0", alpha, dir.file("b.jxl")},
         dir.file("b.jxl"),
         kTypeJxl,
         {},
         alpha,
         true,
         0,
         37,
         23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.encode.empty()) {
            ASSERT_TRUE(Tool(c.encode));
        }
        Picture ours;
        // Read by content: the type the name gives is not needed.
        ASSERT_TRUE(ours.Load(c.file, kTypeBmp)) << ours.LastError();
        EXPECT_EQ(ours.Type(), c.type);
        EXPECT_EQ(ours.Bpp(), 24u);
        EXPECT_EQ(ours.HasAlpha(), c.alpha);
        ASSERT_EQ(ours.Width(), c.width);
        ASSERT_EQ(ours.Height(), c.height);
        EXPECT_TRUE(ours.ColourProfile().empty()) << ours.ColourProfile();
        Picture reference;
        if (c.reference.empty()) {
            reference = LoadPng(c.source);
        } else {
            std::remove(ref.c_str());
            ASSERT_TRUE(Tool(c.reference));
            reference = LoadPng(ref);
        }
        std::vector<uint8_t> want = Rgba(reference), got = Rgba(ours);
        if (!c.alpha) {
            for (size_t i = 3; i < want.size(); i += 4) want[i] = 255;
        }
        EXPECT_LE(test::MaxChannelDifference(got, want), c.tolerance);
        // And the lossy ones still look like their source.
        if (!c.source.empty()) {
            EXPECT_LT(MeanDifference(got, Rgba(LoadPng(c.source))), 10.0);
        }
    }
}

// A preview takes each library's cheapest way: a HEIF thumbnail large enough, WebP's scaled decode.
TEST(PhoneFormats, ReducedLoadsTakeThumbnailsAndScaledDecodes) {
    test::TempDir dir;
    const std::string source = dir.file("photo.png");
    ASSERT_TRUE(Smooth(400, 300).Save(source, kTypePng));
    ASSERT_TRUE(Tool({"heif-enc", "-q", "80", "-t", "100", source, "-o", dir.file("thumb.heic")}));
    ASSERT_TRUE(Tool({"heif-enc", "-q", "80", source, "-o", dir.file("plain.heic")}));
    ASSERT_TRUE(Tool({"cwebp", "-quiet", "-q", "80", source, "-o", dir.file("a.webp")}));
    ASSERT_TRUE(Tool({"cjxl", "-q", "80", source, dir.file("a.jxl")}));
    struct Case {
        const char* file;
        uint32_t minWidth, minHeight, width, height;
    } cases[] = {
        {"thumb.heic", 80, 60, 100, 74},    // the thumbnail (its encoder rounds the height down)
        {"thumb.heic", 120, 90, 133, 100},  // the thumbnail is too small: the picture, reduced by 3
        {"plain.heic", 80, 60, 80, 60},     // no thumbnail: the picture, reduced by 5
        {"a.webp", 80, 60, 80, 60},         // decoded at that size
        {"a.jxl", 80, 60, 80, 60},         {"a.webp", 0, 0, 400, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.minWidth));
        Picture p;
        ASSERT_TRUE(
            p.LoadReduced(dir.file(c.file), PictureTypeFromExtension(c.file), c.minWidth, c.minHeight))
            << p.LastError();
        EXPECT_EQ(p.Width(), c.width);
        EXPECT_EQ(p.Height(), c.height);
        // Still the photo: its reduction agrees with the full picture reduced the same way.
        Picture full;
        ASSERT_TRUE(full.Load(dir.file(c.file)));
        ASSERT_TRUE(full.Resample(p.Width(), p.Height()));
        EXPECT_LT(MeanDifference(Rgba(p), Rgba(full)), 12.0);
    }
}

TEST(PhoneFormats, ExtensionsAndContentPickTheFormat) {
    for (const char* name : {"a.heic", "a.HEIF", "a.heics"})
        EXPECT_EQ(PictureTypeFromExtension(name), kTypeHeif);
    EXPECT_EQ(PictureTypeFromExtension("b.avif"), kTypeAvif);
    EXPECT_EQ(PictureTypeFromExtension("b.avi"), kTypeAvif);  // three letters decide; the content refuses it
    EXPECT_EQ(PictureTypeFromExtension("c.WEBP"), kTypeWebp);
    EXPECT_EQ(PictureTypeFromExtension("d.jxl"), kTypeJxl);
    EXPECT_STREQ(PictureTypeName(kTypeHeif), "HEIF");
    EXPECT_STREQ(PictureTypeName(kTypeJxl), "JPEG XL");
    EXPECT_STREQ(PictureTypeName(PictureType(16)), "unknown");

    // A video named .avi is no picture: every reader refuses it, with the AVIF reader's word.
    test::TempDir dir;
    std::vector<uint8_t> avi = {'R', 'I', 'F', 'F', 0xF8, 0x1F, 0, 0, 'A', 'V', 'I', ' ', 'L', 'I', 'S', 'T'};
    avi.resize(8192, 0);
    test::WriteFileBytes(dir.file("clip.avi"), avi);
    Picture p = test::Solid(4, 4, MakeRgb(1, 2, 3));
    EXPECT_FALSE(p.Load(dir.file("clip.avi"), PictureTypeFromExtension("clip.avi")));
    EXPECT_EQ(p.LastError(), "AVIF: not an AVIF file");
    EXPECT_EQ(p.Width(), 4u);
}

TEST(PhoneFormats, WebpIsWrittenLossyAtTheJpegQualityAndLosslessAtHundred) {
    const Picture source = Smooth(120, 90);
    Picture alpha = test::PhotoLike(120, 90);
    alpha.AlphaCreate();
    // Not wholly see-through: the lossless coder may drop the colour of those pixels.
    for (uint32_t x = 0; x < 120; ++x) alpha.AlphaSet(x, 10, uint8_t(x * 2 + 1));
    struct Case {
        const Picture* picture;
        float quality;
        bool exact;
    } cases[] = {{&source, 100, true}, {&alpha, 100, true}, {&source, 90, false}, {&source, 30, false}};
    size_t previous = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quality);
        Picture p = *c.picture;
        p.SetJpegQuality(c.quality);
        std::vector<uint8_t> file;
        ASSERT_TRUE(p.Encode(file, kTypeWebp)) << p.LastError();
        Picture back;
        ASSERT_TRUE(back.Decode(file)) << back.LastError();
        EXPECT_EQ(back.Type(), kTypeWebp);
        EXPECT_EQ(back.HasAlpha(), p.HasAlpha());
        if (c.exact) {
            EXPECT_EQ(Rgba(back), Rgba(p));
        } else {
            EXPECT_GT(test::MaxChannelDifference(Rgba(back), Rgba(p)), 0);
            EXPECT_LT(MeanDifference(Rgba(back), Rgba(p)), c.quality >= 90 ? 8.0 : 20.0);
            if (previous) {
                EXPECT_LT(file.size(), previous);  // lower quality, smaller file
            }
            previous = file.size();
        }
    }
    // Palette pictures are written in their colours; the other new formats are read only.
    Picture palette = test::MakePalette(8, 30, 20);
    palette.SetJpegQuality(100);
    std::vector<uint8_t> file;
    ASSERT_TRUE(palette.Encode(file, kTypeWebp));
    Picture back;
    ASSERT_TRUE(back.Decode(file, kTypeWebp));
    Picture wide = palette;
    wide.IncreaseBpp24();
    EXPECT_EQ(Rgba(back), Rgba(wide));
    const std::pair<PictureType, const char*> readOnly[] = {{kTypeHeif, "Save HEIF not supported"},
                                                    {kTypeAvif, "Save AVIF not supported"},
                                                    {kTypeJxl, "Save JPEG XL not supported"}};
    for (const auto& [type, message] : readOnly) {
        Picture p = source;
        EXPECT_FALSE(p.Encode(file, type));
        EXPECT_EQ(p.LastError(), message);
    }
}

}  // namespace
}  // namespace vt
