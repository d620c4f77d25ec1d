// Files dropped on the main window from a file manager, on each target: the photo where it shows
// through the frame, the frame where the frame shows, a slot (framed into it), a thumbnail page
// (into its folder), a project anywhere; other places take nothing, and what is no picture is said.

#include <filesystem>

#include "DropFiles.h"
#include "MainWindowFixture.h"
#include "app/FileUtil.h"
#include "framing/Layouts.h"
#include "main/ZembraControls.h"

namespace vt {
namespace {

using test::MainWindowFixture;
using namespace zembra;

TEST_F(MainWindowFixture, DroppedFilesLandWhereTheyAreDropped) {
    MakeLibrary(2, 2);
    test::TempDir downloads;
    test::WriteSolid(downloads.file("sunset.png"), MakeRgb(240, 120, 30), 400, 300);
    test::WriteSolid(downloads.file("forest.jpg"), MakeRgb(20, 120, 40), 400, 300);
    test::WriteFrame(downloads.file("gold.bmp"), MakeRgb(200, 160, 40));
    test::WriteFileText(downloads.file("notes.png"), "not a picture");
    DlgZembra& w = Open();
    const QPoint photoArea(kFramingArea.left + 160, kFramingArea.top + 120);
    const QPoint frameBorder(kFramingArea.left + 8, kFramingArea.top + 8);

    ASSERT_TRUE(test::DropFiles(&w, photoArea, {downloads.file("sunset.png")}));
    EXPECT_EQ(w.state().photoImage().PixelColor(20, 20).r, 240);
    ASSERT_TRUE(test::DropFiles(&w, frameBorder, {downloads.file("gold.bmp")}));
    EXPECT_EQ(w.state().framePath(), downloads.file("gold.bmp"));

    // On the third slot: the picture framed with the current frame, in that slot.
    Click(kIdAssembleTab);
    Click(kTemplateCheckBoxIds[2]);
    QWidget* third = Control(kSlotControlIdBase + 2);
    ASSERT_TRUE(
        test::DropFiles(&w, third->mapTo(&w, third->rect().center()), {downloads.file("forest.jpg")}));
    ASSERT_EQ(w.composition().slotArray()[2].used, 1);
    EXPECT_EQ(w.composition().slotArray()[0].used, 0);
    const DeviceBitmap& framed = w.composition().slotArray()[2].framedBitmap;
    const Rgba border = framed->PixelColor(5, 5), middle = framed->PixelColor(160, 120);
    EXPECT_EQ(MakeRgb(border.r, border.g, border.b), MakeRgb(200, 160, 40));
    EXPECT_EQ(middle.g, 120);

    // What is no picture is said, and nothing changes; places that are no target take nothing.
    {
        test::BoxAnswers boxes({kIdOk});
        ASSERT_TRUE(test::DropFiles(&w, photoArea, {downloads.file("notes.png")}));
        ASSERT_EQ(boxes.asked.size(), 1u);
        EXPECT_TRUE(boxes.asked[0].second.simplified().startsWith("\"notes.png\" cannot be opened: PNG:"));
    }
    EXPECT_FALSE(test::DropFiles(&w, QPoint(600, 360), {downloads.file("forest.jpg")}));

    // Pictures on the photo page are imported into the photo folder and listed at once.
    Click(kIdApplyPhotoTab);
    ASSERT_TRUE(
        test::DropFiles(&w, QPoint(200, 450), {downloads.file("sunset.png"), downloads.file("forest.jpg")}));
    EXPECT_TRUE(FileExists(settings.photoFolder + "/sunset.png"));
    EXPECT_TRUE(FileExists(settings.photoFolder + "/forest.jpg"));
    EXPECT_EQ(w.state().photoList().size(), 4u);

    // A project opens wherever it is dropped, after the question about the changed assembly.
    Click(kIdOperationTab);
    fileAnswers = {QString::fromStdString(downloads.file("trip"))};
    Click(kIdSaveProject);
    Click(kIdClearSlots);
    {
        test::BoxAnswers boxes({kIdCancel});
        ASSERT_TRUE(test::DropFiles(&w, QPoint(600, 560), {downloads.file("trip.varnPrj")}));
        ASSERT_EQ(boxes.asked.size(), 1u);
        EXPECT_EQ(boxes.asked[0].second.simplified(),
                  "Save the assembly as a project before opening another?");
        EXPECT_EQ(w.composition().slotArray()[2].used, 0);  // cancelled: nothing opened
    }
    w.state().history().MarkSaved();
    ASSERT_TRUE(test::DropFiles(&w, QPoint(600, 560), {downloads.file("trip.varnPrj")}));
    EXPECT_EQ(w.composition().templateId(), 2);
    EXPECT_EQ(w.composition().slotArray()[2].used, 1);

    // What is not a local file is not taken.
    QMimeData text;
    text.setText("hello");
    QDragEnterEvent enter(photoArea, Qt::CopyAction, &text, Qt::LeftButton, {});
    QApplication::sendEvent(&w, &enter);
    EXPECT_FALSE(enter.isAccepted());
}

TEST_F(MainWindowFixture, ADragShowsWhereItWillLand) {
    MakeLibrary(1, 1);
    test::WriteSolid(dir.file("sky.png"), MakeRgb(100, 150, 250));
    DlgZembra& w = Open();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(dir.file("sky.png")))});
    const QPoint frameBorder(kFramingArea.left + 8, kFramingArea.top + 8);
    QDragEnterEvent enter(frameBorder, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&w, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QTest::qWait(20);
    const QImage shot = Screenshot("drop-marker-frame.png");
    // The accent rim runs round the framing area.
    const QColor rim = shot.pixelColor(kFramingArea.left + 1, kFramingArea.top + 120);
    EXPECT_GT(rim.blue(), rim.red() + 40) << rim.name().toStdString();
    QDragLeaveEvent leave;
    QApplication::sendEvent(&w, &leave);
    QTest::qWait(20);
    const QColor after = w.grab().toImage().pixelColor(kFramingArea.left + 1, kFramingArea.top + 120);
    EXPECT_NE(after, rim);
}

}  // namespace
}  // namespace vt
