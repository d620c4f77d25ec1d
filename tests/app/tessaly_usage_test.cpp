// What the command line answers when asked how a command is used, or given too little to do.

#include <gtest/gtest.h>

#include "Pictures.h"
#include "TestSupport.h"
#include "imaging/Picture.h"

namespace vt {
namespace {

// Runs tessaly with standard error taken into the output.
int RunTessaly(const std::vector<std::string>& args, std::string& output) {
    std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", VT_TESSALY};
    argv.insert(argv.end(), args.begin(), args.end());
    return test::RunProgram(argv, &output);
}

TEST(TessalyUsage, EveryCommandAnswersHelpWithItsOwnUsage) {
    const char* const commands[] = {"info",    "convert", "resize",   "effect",  "text",
                                    "sticker", "frame",   "assemble", "project", "print"};
    for (const char* command : commands) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{command, "--help"}, {command, "-h"}, {command, "in.png", "--help"}}) {
            SCOPED_TRACE(args.back() + " after " + args[1]);
            std::string out;
            EXPECT_EQ(RunTessaly(args, out), 0) << out;
            EXPECT_EQ(out.rfind("Usage:\n  " + std::string(command) + " ", 0), 0u) << out;
            // Only this command's lines.
            for (const char* other : commands) {
                if (std::string(other) == command) continue;
                EXPECT_EQ(out.find("\n  " + std::string(other) + " "), std::string::npos) << other;
            }
        }
    }
    // A help word that is an option's value is that value: the text "-h" is drawn.
    test::TempDir dir;
    ASSERT_TRUE(test::Solid(80, 40, MakeRgb(90, 90, 90)).Save(dir.file("in.bmp"), kTypeBmp));
    std::string out;
    EXPECT_EQ(
        RunTessaly({"text", dir.file("in.bmp"), dir.file("out.bmp"), "--text", "-h", "--size", "20"}, out), 0)
        << out;
    EXPECT_TRUE(test::ReadFileText(dir.file("out.bmp")).size() > 0);
}

TEST(TessalyUsage, AnAssemblyWithoutPicturesIsRefused) {
    test::TempDir dir;
    for (const char* layout : {"3", "free"}) {
        std::string out;
        EXPECT_EQ(RunTessaly({"assemble", "--template", layout, dir.file("out.png")}, out), 2) << layout;
        EXPECT_EQ(out.rfind("tessaly: assemble needs at least one framed picture", 0), 0u) << out;
        EXPECT_TRUE(test::ReadFileText(dir.file("out.png")).empty()) << "a picture was written";
    }
}

}  // namespace
}  // namespace vt
