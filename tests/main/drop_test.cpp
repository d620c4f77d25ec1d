// Files dropped on the main window from a file manager: a project opens, a picture on the framing
// area becomes the photo, pictures on a thumbnail page go into its library folder.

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

TEST_F(MainWindowFixture, DroppedFilesOpenProjectsPhotosAndFillTheLibrary) {
    MakeLibrary(2, 2);
    test::TempDir downloads;
    test::WriteSolid(downloads.file("sunset.png"), MakeRgb(240, 120, 30), 400, 300);
    test::WriteSolid(downloads.file("forest.jpg"), MakeRgb(20, 120, 40), 400, 300);
    DlgZembra& w = Open();

    // A picture on the framing area is the photo now.
    const QPoint framing(kFramingArea.left + 100, kFramingArea.top + 100);
    ASSERT_TRUE(test::DropFiles(&w, framing, {downloads.file("sunset.png")}));
    EXPECT_EQ(w.state().photoImage().PixelColor(20, 20).r, 240);

    // Pictures on the photo page are imported into the photo folder and listed at once.
    Click(kIdApplyPhotoTab);
    ASSERT_TRUE(
        test::DropFiles(&w, QPoint(200, 450), {downloads.file("sunset.png"), downloads.file("forest.jpg")}));
    EXPECT_TRUE(FileExists(settings.photoFolder + "/sunset.png"));
    EXPECT_TRUE(FileExists(settings.photoFolder + "/forest.jpg"));
    EXPECT_EQ(w.state().photoList().size(), 4u);
    EXPECT_EQ(w.state().pages().pagePaths[3].empty(), false);

    // A project opens as Open Project opens it.
    Click(kIdAssembleTab);
    Click(kTemplateCheckBoxIds[2]);
    Click(kIdGenerate);
    Click(kIdOperationTab);
    fileAnswers = {QString::fromStdString(downloads.file("trip"))};
    Click(kIdSaveProject);
    Click(kIdAssembleTab);
    Click(kTemplateCheckBoxIds[0]);
    ASSERT_TRUE(test::DropFiles(&w, QPoint(600, 200), {downloads.file("trip.varnPrj")}));
    EXPECT_EQ(w.composition().templateId(), 2);
    EXPECT_EQ(w.composition().slotArray()[0].used, 1);

    // What is not a local file is not taken.
    QMimeData text;
    text.setText("hello");
    QDragEnterEvent enter(framing, Qt::CopyAction, &text, Qt::LeftButton, {});
    QApplication::sendEvent(&w, &enter);
    EXPECT_FALSE(enter.isAccepted());
}

}  // namespace
}  // namespace vt
