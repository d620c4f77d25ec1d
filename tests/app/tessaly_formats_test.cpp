// The command line with today's phone pictures: info names the format and the colour profile it
// converted from; convert and resize read the new formats and write WebP.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "imaging/Picture.h"
#include "support/Pictures.h"

namespace vt {
namespace {

std::string Info(const std::string& file) {
    std::string out;
    EXPECT_EQ(test::RunProgram({VT_TESSALY, "info", file}, &out), 0) << file;
    return out;
}

TEST(TessalyFormats, InfoConvertAndResizeWithPhoneFormatsAndProfiles) {
    test::TempDir dir;
    const Picture source = test::PhotoLike(60, 40);
    ASSERT_TRUE(source.IsValid());
    Picture writable = source;
    ASSERT_TRUE(writable.Save(dir.file("src.png"), kTypePng));
    ASSERT_TRUE(test::Magick({dir.file("src.png"), "-profile", "/usr/share/color/icc/colord/AdobeRGB1998.icc",
                              dir.file("adobe.png")}));
    ASSERT_EQ(test::RunProgram({"heif-enc", "-q", "90", dir.file("src.png"), "-o", dir.file("photo.heic")}),
              0);

    std::string out = Info(dir.file("adobe.png"));
    EXPECT_NE(out.find("format: PNG\n"), std::string::npos) << out;
    EXPECT_NE(out.find("colour profile: Compatible with Adobe RGB (1998)\n"), std::string::npos) << out;
    out = Info(dir.file("src.png"));
    EXPECT_NE(out.find("colour profile: none (sRGB)\n"), std::string::npos) << out;
    out = Info(dir.file("photo.heic"));
    EXPECT_NE(out.find("width: 60\nheight: 40\n"), std::string::npos) << out;
    EXPECT_NE(out.find("type: 20\n"), std::string::npos) << out;
    EXPECT_NE(out.find("format: HEIF\n"), std::string::npos) << out;

    // Quality 100 writes WebP losslessly: the converted colours come back exactly.
    ASSERT_EQ(test::RunProgram(
                  {VT_TESSALY, "convert", dir.file("adobe.png"), dir.file("out.webp"), "--quality", "100"}),
              0);
    Picture converted, back;
    ASSERT_TRUE(converted.Load(dir.file("adobe.png")));
    ASSERT_TRUE(back.Load(dir.file("out.webp")));
    EXPECT_EQ(back.Type(), kTypeWebp);
    EXPECT_EQ(test::PictureRgba(back), test::PictureRgba(converted));
    // The saved file is sRGB and says nothing else.
    out = Info(dir.file("out.webp"));
    EXPECT_NE(out.find("format: WebP\ncolour profile: none (sRGB)\n"), std::string::npos) << out;

    ASSERT_EQ(
        test::RunProgram({VT_TESSALY, "resize", dir.file("photo.heic"), dir.file("small.jpg"), "30", "20"}),
        0);
    out = Info(dir.file("small.jpg"));
    EXPECT_NE(out.find("width: 30\nheight: 20\n"), std::string::npos) << out;
    EXPECT_NE(out.find("format: JPEG\n"), std::string::npos) << out;
}

}  // namespace
}  // namespace vt
