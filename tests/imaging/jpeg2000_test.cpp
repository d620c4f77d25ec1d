/*
 * Checks JPEG 2000 reading and writing, both as JP2 files and as bare code streams. ImageMagick
 * supplies ordinary files and judges the ones saved here, while EncodeStream and EncodeFlat call
 * OpenJPEG directly for component formats and tile, layer and precinct layouts that need exact
 * control. Those two helpers write to a temporary file and return its bytes, which the tests then
 * decode from memory. The damage test starts from good ImageMagick files and cuts or patches them.
 */
#include <gtest/gtest.h>
#include <openjpeg-2.5/openjpeg.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/Picture.h"
#include "imaging/codecs/Codecs.h"
#include "support/MagickChecks.h"
#include "support/TestSupport.h"

namespace vt {
namespace {

using test::ExpectSameAsMagick;
using test::MaxChannelDifference;
using test::PictureRgba;
using test::RunProgram;
using test::TempDir;

// A colourful picture with detail in every channel, written by ImageMagick.
std::string MakeSource(const TempDir& dir) {
    std::string path = dir.file("source.png");
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns void.
    // A failure here is recorded and the caller goes on with the path.
    EXPECT_EQ(RunProgram({test::kMagick, "-size", "37x23", "-seed", "7", "plasma:", path}), 0);
    return path;
}

TEST(Jpeg2000Read, ImageMagickFilesLoadWithTheSamePixels) {
    TempDir dir;
    std::string source = MakeSource(dir);
    struct Case {
        const char* name;
        // Placed between the source and the output path, so ImageMagick applies them to the loaded
        // picture before writing it. The two -fx ramps vary alpha by column (i/w) or by row (j/h),
        // so swapped axes would show.
        std::vector<std::string> options;
        PictureType type;
        uint32_t bpp;
        bool alpha;
    } cases[] = {
        {"rgb.jp2", {}, kTypeJp2, 24, false},
        {"rgb.j2k", {}, kTypeJpc, 24, false},
        {"grey.jp2", {"-colorspace", "gray"}, kTypeJp2, 8, false},
        {"grey8.j2k", {"-colorspace", "gray", "-depth", "8"}, kTypeJpc, 8, false},
        {"rgba.jp2", {"-alpha", "set", "-channel", "A", "-fx", "i/w", "+channel"}, kTypeJp2, 24, true},
        {"greya.jp2",
         {"-colorspace", "gray", "-alpha", "set", "-channel", "A", "-fx", "j/h", "+channel"},
         kTypeJp2,
         8,
         true},
        {"rgb8.jp2", {"-depth", "8"}, kTypeJp2, 24, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.file(c.name);
        std::vector<std::string> argv = {test::kMagick, source};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        argv.push_back(path);
        ASSERT_EQ(RunProgram(argv), 0);

        Picture picture;
        ASSERT_TRUE(picture.Load(path, c.type)) << picture.LastError();
        EXPECT_EQ(picture.Type(), c.type);
        EXPECT_EQ(picture.Bpp(), c.bpp);
        EXPECT_EQ(picture.HasAlpha(), c.alpha);
        // An 8-bit picture could also carry a coloured palette, so the depth alone does not prove
        // that grey was loaded as grey.
        if (c.bpp == 8) {
            EXPECT_TRUE(picture.IsGrayScale());
        }
        // ImageMagick keeps alpha as opacity and truncates that, so 16-bit alpha may differ by one.
        ExpectSameAsMagick(path, picture, test::AlphaWithin(1));
    }
}

// Builds a picture whose channels follow different patterns, so swapped channels, rows or columns
// change the result. No palette is set, so 8-bit pictures rely on the one Create leaves being
// grey. The products wrap at 256 on purpose of the uint8_t casts: x = 7, y = 0 gives 259, stored
// as 3.
Picture MakePicture(uint32_t width, uint32_t height, uint32_t bpp, bool alpha) {
    Picture p;
    EXPECT_TRUE(p.Create(width, height, bpp));
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t v = uint8_t(x * 37 + y * 11);
            if (bpp == 8)
                p.SetPixelIndex(x, y, v);
            else
                p.SetPixelColor(x, y, MakeRgb(v, uint8_t(255 - y * 13), uint8_t(x * y)));
        }
    if (alpha) {
        p.AlphaCreate();
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x) p.AlphaSet(x, y, uint8_t((x + y) * 29));
    }
    return p;
}

// The sizes include a single pixel, a strip two rows high and odd widths, where halving for the
// lower resolutions soon leaves one sample or none on a side. Saving has to be lossless, since the
// pixels read back may not differ at all.
TEST(Jpeg2000Write, SavedFilesLoadUnchangedHereAndInImageMagick) {
    TempDir dir;
    struct Case {
        const char* name;
        PictureType type;
        uint32_t width, height, bpp;
        bool alpha;
    } cases[] = {
        {"rgb.jp2", kTypeJp2, 45, 31, 24, false}, {"rgb.jpc", kTypeJpc, 45, 31, 24, false},
        {"grey.jp2", kTypeJp2, 64, 40, 8, false}, {"grey.jpc", kTypeJpc, 7, 9, 8, false},
        {"rgba.jp2", kTypeJp2, 20, 13, 24, true}, {"greya.jp2", kTypeJp2, 13, 20, 8, true},
        {"one.jp2", kTypeJp2, 1, 1, 24, false},   {"strip.jpc", kTypeJpc, 300, 2, 24, false},
        {"one.jpc", kTypeJpc, 1, 1, 8, false},    {"rgba.jpc", kTypeJpc, 20, 13, 24, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture picture = MakePicture(c.width, c.height, c.bpp, c.alpha);
        std::string path = dir.file(c.name);
        ASSERT_TRUE(picture.Save(path, c.type)) << picture.LastError();

        Picture back;
        ASSERT_TRUE(back.Load(path, c.type)) << back.LastError();
        EXPECT_EQ(back.Bpp(), c.bpp);
        EXPECT_EQ(back.HasAlpha(), c.alpha);
        EXPECT_EQ(MaxChannelDifference(PictureRgba(back), PictureRgba(picture)), 0);

        // No alpha allowance is passed here, unlike in the read test: this alpha starts as 8-bit
        // values, so the 16-bit rounding does not come up.
        ExpectSameAsMagick(path, picture);
    }
}

TEST(Jpeg2000Write, OnlyGreyScaleOrRgbPictures) {
    for (uint32_t bpp : {1u, 4u, 8u}) {
        Picture picture;
        ASSERT_TRUE(picture.Create(8, 8, bpp));
        // Entry 1 exists even in a 1-bit palette, so one coloured entry spoils the grey at all
        // three depths. No pixel is set, so the test does not depend on that entry being used.
        picture.SetPaletteColor(1, MakeRgb(200, 10, 10));
        for (PictureType type : {kTypeJp2, kTypeJpc}) {
            std::vector<uint8_t> out;
            EXPECT_FALSE(picture.Encode(out, type));
            EXPECT_EQ(picture.LastError(), "JasPer can save only RGB or GrayScale images");
        }
    }
}

// Code streams ImageMagick does not write: built with the library directly.
struct ComponentPlan {
    // dx and dy are the sampling steps: 2 means one sample for every second column or row. prec is
    // the bit depth, and sgnd is 1 for signed samples.
    uint32_t dx, dy, prec, sgnd;
    // Fills the whole component, so the expected colour is the same at every pixel.
    int value;
};

// Encodes flat components without loss into a bare code stream. Each plan becomes one component,
// and the result is read back from a file that is gone once the function returns.
std::vector<uint8_t> EncodeStream(uint32_t width, uint32_t height, OPJ_COLOR_SPACE space,
                                  const std::vector<ComponentPlan>& plans) {
    std::vector<opj_image_cmptparm_t> parms(plans.size());
    for (size_t i = 0; i < plans.size(); ++i) {
        std::memset(&parms[i], 0, sizeof(parms[i]));
        parms[i].dx = plans[i].dx;
        parms[i].dy = plans[i].dy;
        // Rounds up so that a partly covered last column still gets a sample: 9 columns at step 2
        // give 5, and 7 rows give 4.
        parms[i].w = (width + plans[i].dx - 1) / plans[i].dx;
        parms[i].h = (height + plans[i].dy - 1) / plans[i].dy;
        parms[i].prec = plans[i].prec;
        parms[i].sgnd = plans[i].sgnd;
    }
    opj_image_t* image = opj_image_create(OPJ_UINT32(plans.size()), parms.data(), space);
    // The picture's extent on the reference grid, which OpenJPEG keeps apart from the component
    // sizes and does not derive from them.
    image->x1 = width;
    image->y1 = height;
    for (size_t i = 0; i < plans.size(); ++i)
        for (size_t k = 0; k < size_t(parms[i].w) * parms[i].h; ++k) image->comps[i].data[k] = plans[i].value;
    opj_cparameters_t params;
    opj_set_default_encoder_parameters(&params);
    // One halving is enough for pictures this small; the 5 x 4 chroma components become 3 x 2.
    params.numresolution = 2;
    params.tcp_numlayers = 1;
    // With allocation by rate, a rate of 0 for the single layer means lossless, so the samples
    // come back exactly as planned.
    params.tcp_rates[0] = 0;
    params.cp_disto_alloc = 1;
    opj_codec_t* codec = opj_create_compress(OPJ_CODEC_J2K);
    opj_setup_encoder(codec, &params, image);
    TempDir dir;
    std::string path = dir.file("made.j2k");
    opj_stream_t* stream = opj_stream_create_default_file_stream(path.c_str(), OPJ_FALSE);
    // The three calls must run in this order, and && stops at the first failure. The result is
    // checked after the clean-up, so a failure does not skip the destroy calls.
    bool ok = opj_start_compress(codec, image, stream) && opj_encode(codec, stream) &&
              opj_end_compress(codec, stream);
    // Destroying the stream closes the file, so this has to come before the bytes are read back.
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    EXPECT_TRUE(ok);
    return test::ReadFileBytes(path);
}

// Samples are scaled to 0..255 and rounded down: 12-bit 2048 gives 2048 * 255 / 4095 = 127.5, so
// 127, and 4-bit 5 gives 5 * 255 / 15 = 85. Signed 8-bit samples are moved up by 128, so -28
// becomes 100.
TEST(Jpeg2000Read, ComponentsAreScaledOffsetAndUpsampled) {
    struct Case {
        const char* name;
        // A bare code stream has no field for the colour space, so the sYCC case rests on its
        // half-size components being taken as chroma. There red is 76 + 1.402 * (255 - 128), about
        // 254, while green and blue come out near 0.
        OPJ_COLOR_SPACE space;
        std::vector<ComponentPlan> comps;
        Rgba expected;
        // Only the sYCC case gets slack, for rounding in the colour conversion.
        int tolerance;
    } cases[] = {
        {"12-bit grey", OPJ_CLRSPC_GRAY, {{1, 1, 12, 0, 2048}}, MakeRgb(127, 127, 127), 0},
        {"4-bit grey", OPJ_CLRSPC_GRAY, {{1, 1, 4, 0, 5}}, MakeRgb(85, 85, 85), 0},
        {"signed grey", OPJ_CLRSPC_GRAY, {{1, 1, 8, 1, -28}}, MakeRgb(100, 100, 100), 0},
        {"signed rgb",
         OPJ_CLRSPC_SRGB,
         {{1, 1, 8, 1, 127}, {1, 1, 8, 1, -128}, {1, 1, 8, 1, 0}},
         MakeRgb(255, 0, 128),
         0},
        {"sYCC red with half-size chroma",
         OPJ_CLRSPC_UNSPECIFIED,
         {{1, 1, 8, 0, 76}, {2, 2, 8, 0, 85}, {2, 2, 8, 0, 255}},
         MakeRgb(254, 0, 0),
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = EncodeStream(9, 7, c.space, c.comps);
        Picture picture;
        ASSERT_TRUE(picture.Decode(bytes, kTypeJpc)) << picture.LastError();
        ASSERT_EQ(picture.Width(), 9u);
        ASSERT_EQ(picture.Height(), 7u);
        // Visits every pixel, because the odd 9 x 7 size makes the last column and row depend on
        // the rounded-up chroma samples.
        for (uint32_t y = 0; y < 7; ++y)
            for (uint32_t x = 0; x < 9; ++x) {
                Rgba got = picture.PixelColor(x, y);
                ASSERT_NEAR(got.r, c.expected.r, c.tolerance) << x << "," << y;
                ASSERT_NEAR(got.g, c.expected.g, c.tolerance) << x << "," << y;
                ASSERT_NEAR(got.b, c.expected.b, c.tolerance) << x << "," << y;
            }
    }
}

TEST(Jpeg2000Read, DamagedFilesFailCleanly) {
    TempDir dir;
    std::string source = MakeSource(dir);
    ASSERT_EQ(RunProgram({test::kMagick, source, dir.file("a.jp2")}), 0);
    ASSERT_EQ(RunProgram({test::kMagick, source, dir.file("a.j2k")}), 0);
    std::vector<uint8_t> jp2 = test::ReadFileBytes(dir.file("a.jp2"));
    std::vector<uint8_t> jpc = test::ReadFileBytes(dir.file("a.j2k"));
    // Guards the patches below, which reach byte 31, and the cut at 30.
    ASSERT_GT(jpc.size(), 40u);

    // The SIZ segment follows the start marker: sizes at 8 and 12, tile sizes at 24 and 28.
    std::vector<uint8_t> huge = jpc;
    // Writes 0x000186A0, which is 100000, with the high byte first as the format requires. The
    // tile sizes grow along with the picture, so it stays a single tile instead of a huge number
    // of small ones.
    for (size_t at : {8, 12, 24, 28}) {
        huge[at] = 0x00;
        huge[at + 1] = 0x01;
        huge[at + 2] = 0x86;
        huge[at + 3] = 0xA0;
    }
    std::vector<uint8_t> zero = jpc;
    // Clears width and height together, as they are neighbouring four-byte fields.
    std::memset(zero.data() + 8, 0, 8);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        PictureType type;
        // Has to appear somewhere in the message, not match all of it, which leaves room for
        // further detail.
        const char* error;
    } cases[] = {
        {"empty", {}, kTypeJp2, "not a JP2 file"},
        {"code stream as JP2", jpc, kTypeJp2, "not a JP2 file"},
        {"JP2 as code stream", jp2, kTypeJpc, "not a code stream"},
        {"signature only", std::vector<uint8_t>(jp2.begin(), jp2.begin() + 12), kTypeJp2, "JPEG 2000"},
        {"truncated header", std::vector<uint8_t>(jpc.begin(), jpc.begin() + 30), kTypeJpc, "JPEG 2000"},
        {"truncated data", std::vector<uint8_t>(jp2.begin(), jp2.begin() + jp2.size() / 2), kTypeJp2,
         "JPEG 2000"},
        {"100000 x 100000", huge, kTypeJpc, "CXIMAGE_MAX_MEMORY exceeded"},
        {"zero size", zero, kTypeJpc, "JPEG 2000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        Picture picture;
        // Calls the codec for the stated format directly, so a code stream offered as JP2 must be
        // refused by that decoder and not passed on to the other.
        auto decode = c.type == kTypeJp2 ? codecs::DecodeJp2 : codecs::DecodeJpc;
        EXPECT_FALSE(decode(c.bytes, picture, {}, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// Flat pictures as OpenJPEG's own encoder lays them out: the smallest files a layout can have, for
// the layout bound to be checked against.
struct Layout {
    const char* name;
    // chromaStep applies to the components after the first. tile and precinctLog at 0 leave the
    // picture in one tile and the precincts at their default. resolutions counts the full size
    // too, so 6 means five halvings, and precinctLog 4 means precincts of 16 x 16.
    uint32_t width, height, components, chromaStep, tile, layers, resolutions, precinctLog;
};

// Encodes one layout in the given format. Component i holds the constant 90 + 40 * i, so four
// components reach 210 and still fit in 8 bits.
std::vector<uint8_t> EncodeFlat(const Layout& l, OPJ_CODEC_FORMAT format) {
    std::vector<opj_image_cmptparm_t> parms(l.components);
    for (uint32_t i = 0; i < l.components; ++i) {
        std::memset(&parms[i], 0, sizeof(parms[i]));
        // The first component stays at full size. With a step of 2, a 999 x 777 picture gets 500 x
        // 389 samples in the others.
        const uint32_t step = i == 0 ? 1 : l.chromaStep;
        parms[i].dx = parms[i].dy = step;
        parms[i].w = (l.width + step - 1) / step;
        parms[i].h = (l.height + step - 1) / step;
        parms[i].prec = 8;
    }
    opj_image_t* image =
        opj_image_create(l.components, parms.data(), l.components == 1 ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB);
    image->x1 = l.width;
    image->y1 = l.height;
    for (uint32_t i = 0; i < l.components; ++i)
        std::fill_n(image->comps[i].data, size_t(parms[i].w) * parms[i].h, 90 + 40 * int(i));
    opj_cparameters_t params;
    opj_set_default_encoder_parameters(&params);
    params.numresolution = int(l.resolutions);
    params.tcp_numlayers = int(l.layers);
    params.cp_disto_alloc = 1;
    if (l.tile) {
        // cp_tdx and cp_tdy are ignored unless this is set.
        params.tile_size_on = OPJ_TRUE;
        params.cp_tdx = params.cp_tdy = int(l.tile);
    }
    if (l.precinctLog) {
        // Bit 0 of csty says that precinct sizes are given, and res_spec how many; the loop fills
        // one pair for each resolution.
        params.csty |= 1;
        params.res_spec = int(l.resolutions);
        for (uint32_t r = 0; r < l.resolutions; ++r)
            params.prcw_init[r] = params.prch_init[r] = 1 << l.precinctLog;
    }
    opj_codec_t* codec = opj_create_compress(format);
    TempDir dir;
    const std::string path = dir.file("flat");
    opj_stream_t* stream = opj_stream_create_default_file_stream(path.c_str(), OPJ_FALSE);
    // Setup belongs to the chain here, so a layout the encoder refuses fails the test instead of
    // yielding a file of another shape.
    const bool ok = opj_setup_encoder(codec, &params, image) && opj_start_compress(codec, image, stream) &&
                    opj_encode(codec, stream) && opj_end_compress(codec, stream);
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    EXPECT_TRUE(ok);
    return test::ReadFileBytes(path);
}

// A flat picture leaves most packets empty, so the files are tiny for their size and a bound set
// too high would refuse them. The largest case has 24 x 16 = 384 tiles, and with 10 layers, 6
// resolutions and 3 components that makes 69120 packets.
TEST(Jpeg2000Read, EveryLayoutAtItsSmallestLoads) {
    const Layout layouts[] = {
        {"one tile", 640, 480, 3, 1, 0, 1, 6, 0},
        {"tiles of 64 in 10 layers", 640, 480, 3, 1, 64, 10, 6, 0},
        {"grey tiles of 32 in 20 layers", 640, 480, 1, 1, 32, 20, 6, 0},
        {"chroma at half size in tiles of 64", 640, 480, 3, 2, 64, 5, 6, 0},
        {"chroma at half size in tiles of 33, narrower than the lowest levels", 999, 777, 3, 2, 33, 4, 6, 0},
        {"tiles of 100 over an odd size", 641, 479, 3, 1, 100, 3, 6, 0},
        {"precincts of 16", 320, 240, 3, 1, 0, 3, 6, 4},
        {"tiles of 16 in four levels", 600, 450, 3, 1, 16, 3, 4, 0},
        {"four components in tiles of 128", 640, 480, 4, 1, 128, 1, 6, 0},
        {"one pixel", 1, 1, 1, 1, 0, 1, 1, 0},
        {"6000 x 4000 in tiles of 256 in 10 layers", 6000, 4000, 3, 1, 256, 10, 6, 0},
    };
    for (const Layout& l : layouts) {
        // The code stream comes first. The break at the end leaves only this inner loop, so the
        // 6000 x 4000 layout skips JP2 but later layouts would still run.
        for (OPJ_CODEC_FORMAT format : {OPJ_CODEC_J2K, OPJ_CODEC_JP2}) {
            SCOPED_TRACE(std::string(l.name) + (format == OPJ_CODEC_JP2 ? " (JP2)" : " (code stream)"));
            const std::vector<uint8_t> bytes = EncodeFlat(l, format);
            Picture picture;
            ASSERT_TRUE(picture.Decode(bytes, format == OPJ_CODEC_JP2 ? kTypeJp2 : kTypeJpc))
                << picture.LastError();
            EXPECT_EQ(picture.Width(), l.width);
            EXPECT_EQ(picture.Height(), l.height);
            // Without subsampling the first component is red, or the grey level, and stays at 90.
            // With half-size chroma it may be taken as luma, so red is no longer 90.
            if (l.chromaStep == 1) {
                EXPECT_EQ(picture.PixelColor(l.width / 2, l.height / 2).r, 90);
            }
            // The large picture once is enough.
            if (l.width > 1000) break;
        }
    }
}

}  // namespace
}  // namespace vt
