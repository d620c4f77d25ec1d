#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "Pictures.h"
#include "TestSupport.h"
#include "imaging/Picture.h"

namespace vt {
namespace {

const Rgba kGrey = MakeRgb(90, 90, 90);
constexpr int kW = 160, kH = 100;

// Runs tessaly text with the text-tool settings of profile (none when empty), in a configuration
// folder of its own; standard error goes to *output with standard output.
int RunText(const test::TempDir& dir, const std::vector<std::string>& args, const std::string& profile = "",
            std::string* output = nullptr) {
    const std::string config = dir.file("config");
    std::filesystem::create_directories(config + "/varn-tessaly");
    if (!profile.empty())
        test::WriteFileText(config + "/varn-tessaly/varn-tessaly.ini", "[TextTool]\n" + profile);
    std::vector<std::string> argv = {"/bin/sh", "-c",       "XDG_CONFIG_HOME=\"$0\" exec \"$@\" 2>&1",
                                     config,    VT_TESSALY, "text"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string ignored;
    return test::RunProgram(argv, output ? output : &ignored);
}

struct Result {
    Picture picture;
    int left = kW, top = kH, right = -1, bottom = -1;  // changed pixels, rows from the top
    bool onlyInkOrPhoto = true;
};

Result Read(const std::string& path, Rgba ink) {
    Result r;
    EXPECT_TRUE(r.picture.Load(path, kTypeBmp));
    for (int top = 0; top < int(r.picture.Height()); ++top)
        for (int x = 0; x < int(r.picture.Width()); ++x) {
            Rgba c = r.picture.PixelColor(uint32_t(x), r.picture.Height() - 1 - uint32_t(top));
            c.a = 0;
            if (c == kGrey) continue;
            r.left = std::min(r.left, x), r.top = std::min(r.top, top);
            r.right = std::max(r.right, x), r.bottom = std::max(r.bottom, top);
            r.onlyInkOrPhoto &= c == ink;
        }
    return r;
}

struct TessalyText : ::testing::Test {
    test::TempDir dir;
    std::string in = dir.file("in.bmp"), out = dir.file("out.bmp");
    void SetUp() override { ASSERT_TRUE(test::Solid(kW, kH, kGrey).Save(in, kTypeBmp)); }
};

TEST_F(TessalyText, DrawsTheRecordTheOptionsDescribe) {
    ASSERT_EQ(RunText(dir, {in,      out,       "--text",         "HI",      "--size",
                            "20",    "--font",  "Arial",          "--color", "FF0000",
                            "--box", "#0000ff", "--transparency", "0",       "--radius",
                            "0",     "--align", "left",           "--x",     "10",
                            "--y",   "60"}),
              0);
    const Result r = Read(out, MakeRgb(255, 0, 0));
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.bottom, 60);
    EXPECT_EQ(r.picture.PixelColor(11, uint32_t(kH - 1 - 59)), (Rgba{255, 0, 0, 255}));  // the blue box
    const int oneLine = r.bottom - r.top + 1;

    // "\n" breaks the line: the square box is twice as high; right alignment ends it left of X.
    ASSERT_EQ(RunText(dir, {in, out, "--text", "HI\\nHI", "--size", "20", "--font", "Arial", "--box",
                            "0000FF", "--radius", "0", "--align", "right", "--x", "150", "--y", "90"}),
              0);
    const Result two = Read(out, MakeRgb(255, 0, 0));
    EXPECT_EQ(two.bottom - two.top + 1, 2 * oneLine);
    EXPECT_EQ(two.right, 149);
}

TEST_F(TessalyText, UnsetOptionsComeFromTheTextToolSettings) {
    // No box and red text by the settings; hard edges leave only red or the photo. Unless given,
    // the anchor is the centre of the bottom row.
    ASSERT_EQ(
        RunText(dir, {in, out, "--text", "Tessaly", "--size", "24", "--hard"}, "opaque=0\nfcolor=255\n"), 0);
    const Result r = Read(out, MakeRgb(255, 0, 0));
    EXPECT_TRUE(r.onlyInkOrPhoto);
    EXPECT_GE(r.right, 0);
    EXPECT_LE(r.bottom, kH - 1);
    EXPECT_LE(std::abs((r.left + r.right) / 2 - kW / 2), 3);

    // --box overrides the settings' "no box"; the box reaches the bottom row.
    ASSERT_EQ(RunText(dir, {in, out, "--text", "Tessaly", "--box", "00FF00"}, "opaque=0\n"), 0);
    const Result boxed = Read(out, MakeRgb(0, 255, 0));
    EXPECT_EQ(boxed.bottom, kH - 1);
}

TEST_F(TessalyText, RefusesBadArgumentsWithOneLineAndWritesNothing) {
    const std::vector<std::vector<std::string>> bad = {
        {in, out},
        {in, out, "--text", ""},
        {in, "--text", "a"},
        {in, out, "--text", "a", "--size", "0"},
        {in, out, "--text", "a", "--size"},
        {in, out, "--text", "a", "--color", "12345G"},
        {in, out, "--text", "a", "--align", "middle"},
        {in, out, "--text", "a", "--transparency", "101"},
        {in, out, "--text", "a", "--radius", "51"},
        {in, out, "--text", "a", "--x", "abc"},
        {in, out, "--text", "a", "--font", std::string(32, 'f')},
        {in, out, "--text", "a", "--box", "000000", "--no-box"},
        {in, out, "--text", "a", "--shadow"},
        {in, out, "--text", std::string(4096, 'a')},
        {dir.file("missing.bmp"), out, "--text", "a"},
        {in, dir.file("no/such/folder/out.bmp"), "--text", "a"},
    };
    for (const auto& args : bad) {
        std::string output;
        EXPECT_EQ(RunText(dir, args, "", &output), 1) << args.back();
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
        EXPECT_EQ(output.rfind("tessaly: ", 0), 0u) << output;
        struct stat st {};
        EXPECT_NE(::stat(out.c_str(), &st), 0) << args.back();
    }
}

// A text placed wholly off the picture changes nothing: that is an error, and nothing is written.
// One that only touches an edge is drawn.
TEST_F(TessalyText, TextWhollyOutsideThePictureIsAnError) {
    const struct {
        const char* x;
        const char* y;
        const char* align;
        bool drawn;
    } cases[] = {
        {"100000", "100000", "center", false},
        {"10", "-1", "left", false},       // the bottom row above the top edge
        {"10", "100000", "left", false},   // the top row below the bottom edge
        {"160", "50", "left", false},      // starts right of the last column
        {"100000", "50", "right", false},  // ends far right of it
        {"159", "0", "left", true},        // one corner pixel of the picture
        {"0", "50", "right", true},        // a box that would start left of column 0 starts there
        {"80", "105", "center", true},     // the top of the box reaches up into the picture
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.x) + ", " + c.y + " " + c.align);
        std::filesystem::remove(out);
        std::string output;
        const int code = RunText(dir,
                                 {in, out, "--text", "HI", "--size", "20", "--box", "0000FF", "--radius", "0",
                                  "--x", c.x, "--y", c.y, "--align", c.align},
                                 "", &output);
        if (c.drawn) {
            EXPECT_EQ(code, 0) << output;
            EXPECT_GE(Read(out, MakeRgb(255, 0, 0)).right, 0) << "nothing was drawn";
        } else {
            EXPECT_EQ(code, 1);
            EXPECT_EQ(output.rfind("tessaly: text: the text at ", 0), 0u) << output;
            EXPECT_NE(output.find("lies wholly outside the picture (160 x 100)"), std::string::npos)
                << output;
            EXPECT_FALSE(std::filesystem::exists(out));
        }
    }
}

}  // namespace
}  // namespace vt
