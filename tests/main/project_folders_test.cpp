// The main window and the settings a project or start-up brings: a project's library folders are
// listed only when the user agrees, imports always go to the program's own folders, and settings
// files start-up could not read are said in the program's message box.

#include "MainWindowFixture.h"
#include "app/FileUtil.h"
#include "main/ZembraControls.h"
#include "project/ProjectFile.h"

namespace vt {
namespace {

using test::MainWindowFixture;
using namespace zembra;

// Answers the next message box with yes or no, once it shows, after a screenshot of it.
class OneAnswer : public QObject {
public:
    OneAnswer(bool yes, std::string shot) : yes_(yes), shot_(std::move(shot)) {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<MessageBoxDlg*>(QApplication::activeModalWidget());
            if (!box || answered) return;
            answered = true;
            text = box->messageLabel()->text();
            const QImage image = box->grab().toImage();
            EXPECT_TRUE(image.save(QString::fromStdString(test::ArtifactsDir() + "/" + shot_)));
            (yes_ ? box->okButton() : box->cancelButton())->click();
        });
        timer_.start();
    }
    bool answered = false;
    QString text;

private:
    bool yes_;
    std::string shot_;
    QTimer timer_;
};

std::vector<uint8_t> ProjectOfSettings(const std::string& ini) {
    const uint32_t n = uint32_t(ini.size());
    std::vector<uint8_t> out(4 + ini.size());
    for (int i = 0; i < 4; ++i) out[size_t(i)] = uint8_t(n >> (8 * i));
    std::copy(ini.begin(), ini.end(), out.begin() + 4);
    return out;
}

TEST_F(MainWindowFixture, AProjectsFoldersAreListedOnlyWhenAskedAndNeverWrittenTo) {
    MakeLibrary(1, 1);
    test::TempDir other;
    test::WriteFrame(other.file("theirs.bmp"), MakeRgb(10, 200, 10));
    test::TempDir elsewhere;
    test::WriteSolid(elsewhere.file("beach.bmp"), MakeRgb(7, 7, 7));
    const std::string project = dir.file("theirs.varnPrj");
    test::WriteFileBytes(project, ProjectOfSettings("[Setting]\nAssembleId=0\nFrame=" + other.path() +
                                                    "\nPhoto=" + other.path() + "\n"));
    DlgZembra& w = Open();
    const std::string ownFrames = settings.frameFolder, ownPhotos = settings.photoFolder;

    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        fileAnswers = {QString::fromStdString(project)};
        Click(kIdOperationTab);  // the "Operation" tab
        {
            OneAnswer answer(yes, yes ? "project_folders_question.png" : "project_folders_question_no.png");
            Click(kIdOpenProject);
            QTest::qWait(20);
            ASSERT_TRUE(answer.answered);
            EXPECT_TRUE(answer.text.contains(QString::fromStdString("Frame: " + other.path())))
                << answer.text.toStdString();
            EXPECT_TRUE(answer.text.contains(QString::fromStdString("Photo: " + other.path())));
        }
        EXPECT_EQ(settings.frameFolder, yes ? other.path() : ownFrames);
        EXPECT_EQ(w.state().framePath().rfind(yes ? other.path() : ownFrames, 0), 0u)
            << w.state().framePath();

        // Imports go to the program's own library folders either way.
        importAnswer = {QString::fromStdString(elsewhere.file("beach.bmp"))};
        Click(kIdSettingTab);
        Click(kIdImportPhoto);
        EXPECT_TRUE(FileExists(ownPhotos + "/beach.bmp"));
        EXPECT_FALSE(FileExists(other.file("beach.bmp")));
        std::remove((ownPhotos + "/beach.bmp").c_str());
    }
}

TEST_F(MainWindowFixture, SettingsFilesStartUpLeftUnreadAreSaid) {
    MakeLibrary(1, 1);
    app.settingsMessages = {
        "The settings file /x/Varn_Tessaly.ini is larger than 1 MiB: it was not read, and it is "
        "kept as it is."};
    OneAnswer answer(true, "settings_file_too_large.png");
    Open();
    QTest::qWait(20);
    ASSERT_TRUE(answer.answered);
    EXPECT_EQ(answer.text.toStdString(),
              "The settings file /x/Varn_Tessaly.ini is larger than 1 MiB: it was not "
              "read, and it is kept as it is.");
    EXPECT_TRUE(app.settingsMessages.empty());
}

}  // namespace
}  // namespace vt
