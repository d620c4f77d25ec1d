// tessaly project and the settings files of tessaly: what is refused is said on one line with a
// non-zero exit, and nothing of the user's is ever removed or replaced.

#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "app/IniFile.h"
#include "imaging/Picture.h"
#include "support/Pictures.h"

namespace vt {
namespace {

// Runs tessaly in a configuration folder of its own, standard error into *output with standard
// output.
int Tessaly(const test::TempDir& dir, const std::vector<std::string>& args, std::string* output) {
    const std::string config = dir.file("config");
    std::filesystem::create_directories(config + "/varn-tessaly");
    std::vector<std::string> argv = {"/bin/sh", "-c", "XDG_CONFIG_HOME=\"$0\" exec \"$@\" 2>&1", config,
                                     VT_TESSALY};
    argv.insert(argv.end(), args.begin(), args.end());
    output->clear();
    return test::RunProgram(argv, output);
}

size_t Lines(const std::string& text) { return size_t(std::count(text.begin(), text.end(), '\n')); }

std::vector<uint8_t> Entry(const std::string& content) {
    const uint32_t n = uint32_t(content.size());
    std::vector<uint8_t> out(4 + content.size());
    for (int i = 0; i < 4; ++i) out[size_t(i)] = uint8_t(n >> (8 * i));
    std::copy(content.begin(), content.end(), out.begin() + 4);
    return out;
}

// Every framed picture has its slot, or nothing is saved; the layout is listed as the user names it.
TEST(TessalyProject, SaveKeepsEveryPictureOrRefusesAndListShowsTheLayoutAsTyped) {
    test::TempDir dir;
    ASSERT_TRUE(test::Solid(320, 240, MakeRgb(200, 30, 30)).Save(dir.file("framed.bmp"), kTypeBmp));
    const std::string out = dir.file("out.varnPrj");
    std::string said;
    const std::vector<std::string> none = {"project", "save", out, "--template", "1"};
    std::vector<std::string> fifty = none, thirteen = none;
    fifty.insert(fifty.end(), 50, dir.file("framed.bmp"));
    thirteen.insert(thirteen.end(), 13, dir.file("framed.bmp"));

    EXPECT_EQ(Tessaly(dir, fifty, &said), 1);
    EXPECT_EQ(said, "tessaly: " + out +
                        ": layout 1 has 13 slots, 50 framed pictures were given: nothing was saved\n");
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(Tessaly(dir, none, &said), 1);
    EXPECT_EQ(said, "tessaly: " + out + ": no framed pictures given: nothing was saved\n");
    EXPECT_FALSE(std::filesystem::exists(out));

    ASSERT_EQ(Tessaly(dir, thirteen, &said), 0) << said;
    ASSERT_EQ(Tessaly(dir, {"project", "list", out}, &said), 0) << said;
    EXPECT_EQ(Lines(said), 1u + 39 + 2) << said;
    EXPECT_NE(said.find("\ntemplate: 1\nused slots: 0,1,2,3,4,5,6,7,8,9,10,11,12,\n"), std::string::npos)
        << said;
}

// An unpacking never removes or replaces a file it did not write; a project cut short fails.
TEST(TessalyProject, UnpackLeavesTheUsersFilesAndFailsOnACutProject) {
    test::TempDir dir;
    ASSERT_TRUE(test::Solid(64, 48, MakeRgb(1, 2, 3)).Save(dir.file("photo.jpg"), kTypeJpeg));
    const std::string folder = dir.file("mine");
    std::filesystem::create_directories(folder);
    test::WriteFileText(folder + "/Varn_Tessaly.ini", "[Setting]\nFrame=/my/frames\n");
    std::string said;
    EXPECT_EQ(Tessaly(dir, {"project", "unpack", dir.file("photo.jpg"), folder}, &said), 1);
    EXPECT_EQ(Lines(said), 1u) << said;
    EXPECT_EQ(test::ReadFileText(folder + "/Varn_Tessaly.ini"), "[Setting]\nFrame=/my/frames\n");

    // A project cut inside its bitmap, into a folder that holds a 0.bmp, then into a new one.
    std::vector<uint8_t> cut = Entry("[Setting]\nAssembleId=0\nAssembleUsed=0,\n");
    const std::vector<uint8_t> bitmap = Entry(std::string(3000, 'x'));
    cut.insert(cut.end(), bitmap.begin(), bitmap.end() - 1000);
    test::WriteFileBytes(dir.file("cut.varnPrj"), cut);
    test::WriteFileText(folder + "/0.bmp", "my picture");
    EXPECT_EQ(Tessaly(dir, {"project", "unpack", dir.file("cut.varnPrj"), folder}, &said), 1);
    EXPECT_EQ(said, "tessaly: " + dir.file("cut.varnPrj") + ": " + folder +
                        "/ is not empty: nothing was unpacked into it\n");
    EXPECT_EQ(test::ReadFileText(folder + "/0.bmp"), "my picture");
    EXPECT_EQ(Tessaly(dir, {"project", "unpack", dir.file("cut.varnPrj"), dir.file("new")}, &said), 1);
    EXPECT_NE(said.find("tessaly: " + dir.file("cut.varnPrj") +
                        ": cut short: entry 2 runs past the end of the file\n"),
              std::string::npos)
        << said;
    EXPECT_EQ(test::ReadFileText(dir.file("new/Varn_Tessaly.ini")),
              "[Setting]\nAssembleId=0\nAssembleUsed=0,\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("new/0.bmp")));
    EXPECT_EQ(Tessaly(dir, {"project", "list", dir.file("cut.varnPrj")}, &said), 1);
}

// Settings files padded past 1 MiB are refused on one line, and left as they are.
TEST(TessalyProject, TooLargeSettingsFilesAreRefusedOnOneLine) {
    test::TempDir dir;
    std::string padded = "[TextTool]\nlfWeight=700\n";
    padded.resize(size_t(kMaxIniFileBytes) + 1, '\n');
    const std::string profile = dir.file("config/varn-tessaly/varn-tessaly.ini");
    std::filesystem::create_directories(dir.file("config/varn-tessaly"));
    test::WriteFileText(profile, padded);
    ASSERT_TRUE(test::Solid(64, 48, MakeRgb(1, 2, 3)).Save(dir.file("in.bmp"), kTypeBmp));
    std::string said;
    EXPECT_EQ(Tessaly(dir, {"text", dir.file("in.bmp"), dir.file("out.bmp"), "--text", "Hi"}, &said), 1);
    EXPECT_EQ(said, "tessaly: text: " + IniTooLargeMessage(profile) + "\n");
    EXPECT_TRUE(test::ReadFileText(profile) == padded);
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.bmp")));

    std::vector<uint8_t> project = Entry(padded);
    test::WriteFileBytes(dir.file("padded.varnPrj"), project);
    EXPECT_EQ(Tessaly(dir, {"project", "list", dir.file("padded.varnPrj")}, &said), 1);
    EXPECT_EQ(said,
              "tessaly: " + dir.file("padded.varnPrj") +
                  ": its settings file is larger than 1 MiB: it was not read, and nothing was unpacked\n");
}

}  // namespace
}  // namespace vt
