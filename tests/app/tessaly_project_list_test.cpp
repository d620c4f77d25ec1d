// tessaly project list: the entries after the slots are named by the recipes that use them, and
// the sources the recipes name that the project does not carry are said, with why.

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace vt {
namespace {

// Builds the project's byte layout: each entry is a four-byte length, lowest byte first, followed
// by its content with no terminator. "12345" becomes 5, 0, 0, 0 and then its five characters.
std::vector<uint8_t> Pack(const std::vector<std::string>& entries) {
    std::vector<uint8_t> out;
    for (const std::string& e : entries) {
        const uint32_t n = uint32_t(e.size());
        out.insert(out.end(), {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)});
        out.insert(out.end(), e.begin(), e.end());
    }
    return out;
}

TEST(TessalyProjectList, NamesEachOriginalByItsSlotsAndSaysWhatIsMissing) {
    test::TempDir dir;
    // Both slots name entry 8 with size 5, so one original gets two uses. Slot 1 also asks for
    // entry 300, past the ten packed here, and for entry 9 with size 4 although it holds 3 bytes;
    // either mismatch must be reported rather than matched.
    const std::string settings =
        "[Setting]\nAssembleId=0\nAssembleUsed=0,1,\n"
        "[Slot 0]\nRecipe=1\nPhoto=8\nPhoto.Path=/home/me/IMG_0012.jpg\nPhoto.Size=5\n"
        "Frame=gone\nFrame.Path=/home/me/Gold%20frame.png\nFrame.Size=9\n"
        "Steps=1\nStep1.Layers=1\nStep1.Layer1=sticker\n"
        "Step1.Layer1.Sticker=9\nStep1.Layer1.Sticker.Path=/s/Nose%1B[31m.png\nStep1.Layer1.Sticker.Size=3\n"
        "[Slot 1]\nRecipe=1\nPhoto=8\nPhoto.Path=/home/me/IMG_0012.jpg\nPhoto.Size=5\n"
        "Frame=300\nFrame.Path=/x/F.png\nFrame.Size=3\n"
        "Steps=1\nStep1.Layers=1\nStep1.Layer1.Sticker=9\nStep1.Layer1.Sticker.Path=/s/Ear.png\n"
        "Step1.Layer1.Sticker.Size=4\n";
    std::vector<std::string> entries = {settings};
    // The settings are entry 1, so these six fill entries 2 to 7, listed as 0.bmp to 5.bmp. The
    // three originals below then become 8, 9 and 10, the numbers the recipes rely on.
    entries.insert(entries.end(), 6, "BM");
    entries.insert(entries.end(), {"12345", "abc", "xyz"});
    const std::string project = dir.file("trip.varnPrj");
    test::WriteFileBytes(project, Pack(entries));

    std::string listing;
    ASSERT_EQ(test::RunProgram({VT_TESSALY, "project", "list", project}, &listing), 0) << listing;
    // Names lose their folders and %20 turns into a space, but the escape byte %1B is shown as
    // "?".
    const std::string originals =
        "8 6.bmp 5 original: photo of slot 0, photo of slot 1 (IMG_0012.jpg, 5 bytes)\n"
        "9 7.bmp 3 original: sticker (step 1, layer 1) of slot 0 (Nose?[31m.png, 3 bytes)\n"
        "10 8.bmp 3 original named by no slot\n"
        "not packed: frame of slot 0 (Gold frame.png, 9 bytes, gone when the project was saved)\n"
        "not packed: frame of slot 1 (F.png, 3 bytes, entry 300 is none of the project's originals)\n"
        "not packed: sticker (step 1, layer 1) of slot 1 (Ear.png, 4 bytes, entry 9 holds 3 bytes)\n"
        "template: 1\nused slots: 0,1,\n";
    // Starting the match at entry 7 proves that the originals follow the last slot bitmap
    // directly.
    EXPECT_NE(listing.find("\n7 5.bmp 2\n" + originals), std::string::npos) << listing;
}

}  // namespace
}  // namespace vt
