// tessaly info gives the pixel density a picture's file states, right after its colour profile.

#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "imaging/Picture.h"

namespace vt {
namespace {

TEST(TessalyInfo, GivesTheDensityTheFileStates) {
    test::TempDir dir;
    struct Case {
        const char* file;
        PictureType type;
        double x, y;
        const char* line;
    } cases[] = {
        {"print.jpg", kTypeJpeg, 300, 300, "density: 300 x 300 dpi\n"},
        // 11811 and 2835 pixels a metre: 299.9994 and 72.009 per inch.
        {"metres.png", kTypePng, 300, 72, "density: 300 x 72 dpi\n"},
        {"tenths.tif", kTypeTiff, 72.5, 96, "density: 72.5 x 96 dpi\n"},
        {"plain.png", kTypePng, 0, 0, "density: none\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Picture p;
        ASSERT_TRUE(p.Create(8, 6, 24));
        p.SetDensity(c.x, c.y);
        ASSERT_TRUE(p.Save(dir.file(c.file), c.type)) << p.LastError();
        std::string out;
        ASSERT_EQ(test::RunProgram({VT_TESSALY, "info", dir.file(c.file)}, &out), 0);
        EXPECT_NE(out.find(std::string("colour profile: none (sRGB)\n") + c.line), std::string::npos) << out;
    }
}

}  // namespace
}  // namespace vt
