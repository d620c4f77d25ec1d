// What goes wrong is said: a photo or frame that cannot be opened is named with the picture
// model's reason, a damaged project leaves the assembly as it was and says why, and an address the
// desktop has no program for is said instead of vanishing into the error output.

#include "MainWindowFixture.h"
#include "framing/Layouts.h"
#include "main/ZembraControls.h"

namespace vt {
namespace {

using test::MainWindowFixture;
using namespace zembra;

// The answers for the file dialog and the message box are set up before each click, and the
// results are read straight after it. Every case goes through the window's own buttons, so the
// wording checked is what the user would read.
TEST_F(MainWindowFixture, PicturesThatCannotBeOpenedAreNamedWithTheReason) {
    MakeLibrary(1, 1);
    Picture jpeg = test::Solid(64, 48, MakeRgb(10, 20, 30));
    ASSERT_TRUE(jpeg.Save(dir.file("whole.jpg"), kTypeJpeg));
    const std::vector<uint8_t> whole = test::ReadFileBytes(dir.file("whole.jpg"));
    // The first 20 bytes keep the JPEG start marker but are far too few to hold the picture, so
    // the failure comes from decoding and not from the name.
    test::WriteFileBytes(dir.file("header only.jpg"), {whole.begin(), whole.begin() + 20});
    test::WriteFileText(dir.file("notes.txt"), "a shopping list");
    // The name has a picture type but the bytes lack the PNG signature, so this file gets past the
    // check that stops notes.txt.
    test::WriteFileBytes(dir.file("noise.png"), {0x13, 0x37, 0xc0, 0xde, 0x00, 0xff, 0x42, 0x42, 0x01, 0x02});
    DlgZembra& w = Open();
    const std::string photoBefore = w.state().photoList()[size_t(w.state().photoIndex())];
    const Rgba shownBefore = w.state().photoImage().PixelColor(5, 5);
    const std::string frameBefore = w.state().framePath();

    // Each text is only the beginning of the message. Where the rest of the reason is left open,
    // as after "JPEG" or for the missing file, the case stops early.
    const struct {
        int button;
        const char* file;
        const char* said;
    } cases[] = {
        {kIdOpenPhoto, "notes.txt", "\"notes.txt\" cannot be opened: its name has no picture type."},
        {kIdOpenPhoto, "noise.png", "\"noise.png\" cannot be opened: PNG: not a PNG file."},
        {kIdOpenPhoto, "header only.jpg", "\"header only.jpg\" cannot be opened: JPEG"},
        {kIdOpenFrame, "noise.png", "\"noise.png\" cannot be opened: PNG: not a PNG file."},
        {kIdOpenFrame, "missing.bmp", "\"missing.bmp\" cannot be opened: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // A new recorder for each case starts with an empty list, so exactly one box must come
        // from this click.
        test::BoxAnswers boxes({kIdOk});
        fileAnswers = {QString::fromStdString(dir.file(c.file))};
        Click(c.button);
        ASSERT_EQ(boxes.asked.size(), 1u);
        // simplified() turns line breaks and runs of spaces into single spaces, so wrapping in the
        // box does not matter.
        EXPECT_TRUE(boxes.asked[0].second.simplified().startsWith(c.said))
            << boxes.asked[0].second.toStdString();
        // Nothing changed.
        EXPECT_EQ(w.state().photoImage().PixelColor(5, 5).r, shownBefore.r);
        EXPECT_EQ(w.state().framePath(), frameBefore);
    }
    // This fails if a refused file entered the list at the current place or moved the index.
    EXPECT_EQ(w.state().photoList()[size_t(w.state().photoIndex())], photoBefore);
}

TEST_F(MainWindowFixture, ADamagedProjectIsSaidAndTheAssemblyStays) {
    MakeLibrary(2, 2);
    DlgZembra& w = Open();
    // The assembly needs a filled slot first, or there would be nothing for a failed load to lose.
    Click(kIdAssembleTab);
    Click(kTemplateCheckBoxIds[2]);
    Click(kIdGenerate);
    ASSERT_EQ(w.composition().slotArray()[0].used, 1);
    Click(kIdOperationTab);
    test::WriteFileBytes(dir.file("broken.varnPrj"), {0xff, 0xff, 0x00, 0x10, 'x'});
    test::BoxAnswers boxes({kIdOk});
    fileAnswers = {QString::fromStdString(dir.file("broken.varnPrj"))};
    Click(kIdOpenProject);
    ASSERT_EQ(boxes.asked.size(), 1u);
    // The box wraps long lines where it must.
    EXPECT_EQ(boxes.asked[0].second.simplified().toStdString(),
              dir.file("broken.varnPrj") + ": not a project: its first entry runs past the end of the file");
    // A loader that cleared the layout or its slots before finding the damage would fail here.
    EXPECT_EQ(w.composition().templateId(), 2);
    EXPECT_EQ(w.composition().slotArray()[0].used, 1);
}

TEST_F(MainWindowFixture, AnAddressNoProgramOpensIsSaid) {
    MakeLibrary(1, 1);
    openAddressWorks = false;
    Open();
    Click(kIdAboutTab);
    test::BoxAnswers boxes({kIdOk});
    Click(kIdHelpLink);
    // The address is recorded even though opening it fails, and the expected message is built from
    // that record.
    ASSERT_EQ(addressesOpened.size(), 1u);
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].second.simplified().toStdString(), "No program on this desktop opens " +
                                                                    addressesOpened[0].toStdString() +
                                                                    ": a web browser is needed for it.");
}

}  // namespace
}  // namespace vt
