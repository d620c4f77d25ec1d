// Embedded colour profiles: pictures are converted to sRGB on load as Little CMS converts them
// itself (perceptual intent), in every container that carries a profile, in the full and the
// reduced load; files without a profile or with an sRGB one are left exactly as decoded.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <span>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "imaging/ColourProfile.h"
#include "imaging/Picture.h"
#include "support/DisplayP3.h"
#include "support/Pictures.h"

namespace vt {
namespace {

bool Tool(std::vector<std::string> argv) { return test::RunProgram(argv) == 0; }

using test::DisplayP3Profile;
using test::SaveProfile;

// The reference: Little CMS's own conversion of the undecorated pixels.
Picture ConvertedByLittleCms(const Picture& raw, const std::vector<uint8_t>& icc) {
    cmsHPROFILE from = cmsOpenProfileFromMem(icc.data(), cmsUInt32Number(icc.size()));
    cmsHPROFILE to = cmsCreate_sRGBProfile();
    cmsHTRANSFORM t = cmsCreateTransform(from, TYPE_BGR_8, to, TYPE_BGR_8, INTENT_PERCEPTUAL, 0);
    Picture out = raw;
    for (uint32_t y = 0; y < out.Height(); ++y) cmsDoTransform(t, raw.Row(y), out.Row(y), out.Width());
    cmsDeleteTransform(t);
    cmsCloseProfile(from);
    cmsCloseProfile(to);
    return out;
}

// A JPEG without its APP2 markers: the same pixels with no profile to convert from.
std::vector<uint8_t> WithoutApp2(const std::vector<uint8_t>& jpeg) {
    std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
    size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] != 0xDA) {
        const size_t length = size_t(jpeg[at + 2]) << 8 | jpeg[at + 3];
        if (jpeg[at + 1] != 0xE2)
            out.insert(out.end(), jpeg.begin() + long(at), jpeg.begin() + long(at + 2 + length));
        at += 2 + length;
    }
    out.insert(out.end(), jpeg.begin() + long(at), jpeg.end());
    return out;
}

TEST(ColourProfiles, DisplayP3PicturesMatchLittleCmsInEveryContainer) {
    test::TempDir dir;
    const std::vector<uint8_t> p3 = DisplayP3Profile();
    const std::string icc = dir.file("p3.icc");
    test::WriteFileBytes(icc, p3);
    const Picture source = test::PhotoLike(96, 64);
    Picture writable = source;
    ASSERT_TRUE(writable.Save(dir.file("src.png"), kTypePng));
    writable.SetJpegQuality(95);
    ASSERT_TRUE(writable.Save(dir.file("src.jpg"), kTypeJpeg));
    // ImageMagick assigns a profile to a picture that has none: the pixels stay, now said to be P3.
    ASSERT_TRUE(Tool({test::kMagick, dir.file("src.png"), "-profile", icc, dir.file("p3.png")}));
    ASSERT_TRUE(
        Tool({test::kMagick, dir.file("src.png"), "-profile", icc, "-compress", "zip", dir.file("p3.tif")}));
    ASSERT_TRUE(Tool({"cwebp", "-quiet", "-lossless", "-exact", "-metadata", "icc", dir.file("p3.png"), "-o",
                      dir.file("p3.webp")}));
    ASSERT_TRUE(Tool({"cjxl", "-d", "0", dir.file("p3.png"), dir.file("p3.jxl")}));
    // Little CMS's own tool converts the JPEG into P3 and embeds the profile.
    ASSERT_TRUE(Tool({"jpgicc", "-o" + icc, "-e", "-q95", dir.file("src.jpg"), dir.file("p3.jpg")}));
    Picture jpegRaw;
    ASSERT_TRUE(jpegRaw.Decode(WithoutApp2(test::ReadFileBytes(dir.file("p3.jpg"))), kTypeJpeg));
    ASSERT_TRUE(jpegRaw.ColourProfile().empty());

    struct Case {
        const char* file;
        const Picture* raw;  // the pixels as stored
    } cases[] = {{"p3.png", &source},
                 {"p3.tif", &source},
                 {"p3.webp", &source},
                 {"p3.jxl", &source},
                 {"p3.jpg", &jpegRaw}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Picture want = ConvertedByLittleCms(*c.raw, p3);
        Picture got;
        ASSERT_TRUE(got.Load(dir.file(c.file), PictureTypeFromExtension(c.file))) << got.LastError();
        EXPECT_EQ(got.ColourProfile(), "Display P3 (test)");
        EXPECT_LE(test::MaxChannelDifference(test::PictureRgba(got), test::PictureRgba(want)), 1);
        // Wide-gamut colours really move: the conversion is not a no-op.
        EXPECT_GT(test::MaxChannelDifference(test::PictureRgba(got), test::PictureRgba(*c.raw)), 20);
    }

    // The reduced load converts too.
    Picture reduced, full;
    ASSERT_TRUE(reduced.LoadReduced(dir.file("p3.jpg"), kTypeJpeg, 24, 16));
    EXPECT_EQ(reduced.Width(), 24u);
    EXPECT_EQ(reduced.ColourProfile(), "Display P3 (test)");
    Picture rawReduced;
    ASSERT_TRUE(rawReduced.Decode(WithoutApp2(test::ReadFileBytes(dir.file("p3.jpg"))), kTypeJpeg, {24, 16}));
    EXPECT_LE(test::MaxChannelDifference(test::PictureRgba(reduced),
                                         test::PictureRgba(ConvertedByLittleCms(rawReduced, p3))),
              1);
    // HEIF keeps the profile of its source; libheif's own tool hands it on to its PNG.
    ASSERT_TRUE(Tool({"heif-enc", "-q", "90", dir.file("p3.png"), "-o", dir.file("p3.heic")}));
    ASSERT_TRUE(Tool({"heif-convert", dir.file("p3.heic"), dir.file("heic-ref.png")}));
    Picture heic, heicRef;
    ASSERT_TRUE(heic.Load(dir.file("p3.heic"))) << heic.LastError();
    ASSERT_TRUE(heicRef.Load(dir.file("heic-ref.png")));
    EXPECT_EQ(heic.ColourProfile(), "Display P3 (test)");
    EXPECT_EQ(heicRef.ColourProfile(), "Display P3 (test)");
    EXPECT_LE(test::MaxChannelDifference(test::PictureRgba(heic), test::PictureRgba(heicRef)), 1);
}

TEST(ColourProfiles, PicturesWithoutAProfileOrWithAnSrgbOneStayAsDecoded) {
    test::TempDir dir;
    Picture source = test::PhotoLike(64, 48);
    ASSERT_TRUE(source.Save(dir.file("plain.png"), kTypePng));
    const std::string srgb = dir.file("srgb.icc");
    test::WriteFileBytes(srgb, SaveProfile(cmsCreate_sRGBProfile()));
    ASSERT_TRUE(Tool({test::kMagick, dir.file("plain.png"), "-profile", srgb, dir.file("srgb.png")}));
    ASSERT_TRUE(Tool({"cwebp", "-quiet", "-lossless", "-exact", "-metadata", "icc", dir.file("srgb.png"),
                      "-o", dir.file("srgb.webp")}));
    for (const char* file : {"plain.png", "srgb.png", "srgb.webp"}) {
        SCOPED_TRACE(file);
        Picture p;
        ASSERT_TRUE(p.Load(dir.file(file)));
        EXPECT_TRUE(p.ColourProfile().empty()) << p.ColourProfile();
        EXPECT_EQ(test::PictureRgba(p), test::PictureRgba(source));
    }
    // A damaged profile is no profile; the picture still loads as it is stored.
    Picture p = source;
    std::vector<uint8_t> junk(400, 0x5A);
    ConvertProfileToSrgb(p, junk);
    EXPECT_TRUE(p.ColourProfile().empty());
    EXPECT_EQ(test::PictureRgba(p), test::PictureRgba(source));
    // Saved files say nothing of the profile the picture came from.
    Picture converted;
    ASSERT_TRUE(Tool({test::kMagick, dir.file("plain.png"), "-profile",
                      "/usr/share/color/icc/colord/AdobeRGB1998.icc", dir.file("adobe.png")}));
    ASSERT_TRUE(converted.Load(dir.file("adobe.png")));
    EXPECT_FALSE(converted.ColourProfile().empty());
    ASSERT_TRUE(converted.Save(dir.file("again.png"), kTypePng));
    Picture again;
    ASSERT_TRUE(again.Load(dir.file("again.png")));
    EXPECT_TRUE(again.ColourProfile().empty());
    EXPECT_EQ(test::PictureRgba(again), test::PictureRgba(converted));
}

TEST(ColourProfiles, JpegProfilePiecesAreJoinedInSequenceOrder) {
    auto marker = [](uint8_t seq, uint8_t count, std::vector<uint8_t> piece) {
        std::vector<uint8_t> m = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, seq, count};
        m.insert(m.end(), piece.begin(), piece.end());
        return m;
    };
    const auto a = marker(2, 2, {3, 4}), b = marker(1, 2, {1, 2}), other = std::vector<uint8_t>{'X', 'Y'};
    using Pieces = std::vector<std::span<const uint8_t>>;
    EXPECT_EQ(JoinJpegIccMarkers(Pieces{a, other, b}), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_TRUE(JoinJpegIccMarkers(Pieces{a}).empty());     // a piece missing
    EXPECT_TRUE(JoinJpegIccMarkers(Pieces{b, b}).empty());  // a piece twice
    const auto wrongCount = marker(2, 3, {5});
    EXPECT_TRUE(JoinJpegIccMarkers(Pieces{b, wrongCount}).empty());
}

}  // namespace
}  // namespace vt
