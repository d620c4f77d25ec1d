#pragma once
// A main window over a small library of its own: frames and photos in a scratch folder, its own
// settings file and registry store, and file dialogs that answer what the test says.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <deque>
#include <memory>

#include "ClickControl.h"
#include "ShotChecks.h"
#include "TestSupport.h"
#include "app/Registry.h"
#include "app/Settings.h"
#include "app/ZembraApp.h"
#include "main/DlgZembra.h"
#include "support/Pictures.h"
#include "ui/MessageBoxDlg.h"
#include "ui/PictureImage.h"
#include "ui/SkinControls.h"

namespace vt::test {

// A 320 × 240 frame: a border of colour c around a see-through (magenta) centre.
inline void WriteFrame(const std::string& path, Rgba c) {
    Picture p;
    p.Create(320, 240, 24);
    for (uint32_t y = 0; y < 240; ++y)
        for (uint32_t x = 0; x < 320; ++x) {
            const bool border = x < 24 || x >= 296 || y < 24 || y >= 216;
            p.SetPixelColor(x, y, border ? c : MakeRgb(255, 0, 255));
        }
    ASSERT_TRUE(p.Save(path, kTypeBmp)) << path;
}

inline void WriteSolid(const std::string& path, Rgba c, uint32_t w = 160, uint32_t h = 120) {
    ASSERT_TRUE(Solid(w, h, c).Save(path, PictureTypeFromExtension(path))) << path;
}

// Answers the program's message boxes as they come, in order, and keeps what they said.
class BoxAnswers : public QObject {
public:
    explicit BoxAnswers(std::deque<int> answers) : answers_(std::move(answers)) {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<MessageBoxDlg*>(QApplication::activeModalWidget());
            if (!box || box == last_) return;
            last_ = box;
            asked.push_back({box->captionLabel()->text(), box->messageLabel()->text()});
            if (tick && box->checkBox()) box->checkBox()->click();
            const int answer = answers_.empty() ? kIdOk : answers_.front();
            if (!answers_.empty()) answers_.pop_front();
            (answer == kIdYes || answer == kIdOk ? box->okButton() : box->cancelButton())->click();
        });
        timer_.start();
    }
    std::vector<std::pair<QString, QString>> asked;  // caption, text
    bool tick = false;                               // ticks a box's check box before answering

private:
    std::deque<int> answers_;
    QTimer timer_;
    QPointer<MessageBoxDlg> last_;
};

struct MainWindowFixture : ::testing::Test {
    TempDir dir;
    AppSettings settings;
    CZembraApp app;
    std::unique_ptr<RegistryStore> registry;
    std::unique_ptr<DlgZembra> window;
    std::deque<QString> fileAnswers;  // what the next file dialogs return
    QStringList importAnswer;
    QString folderAnswer;  // what the library window's folder dialog returns
    std::vector<QString> addressesOpened;
    bool openAddressWorks = true;  // whether the desktop has a program for the addresses
    std::vector<QString> dialogCaptions;
    std::vector<QString> saveSuffixes;
    std::vector<DeviceBitmap> printed;  // pictures the print-photo window was opened with
    std::vector<PrintSource> printSources;  // and how they can be made again

    void SetUp() override {
        const std::string root = dir.path() + "/";
        settings.appFolder = settings.dataFolder = root;
        settings.settingsFile = root + "Varn_Tessaly.ini";
        settings.tempFolder = root + "tmp/";
        settings.frameFolder = root + "Frame";
        settings.photoFolder = root + "Photo";
        settings.expressionFolder = root + "Expression";
        settings.backgroundFolder = root + "Background";
        settings.help = "https://example.org/help/";
        settings.home = "https://example.org/";
        for (const std::string& f :
             {settings.tempFolder, settings.frameFolder + "/", settings.photoFolder + "/",
              settings.expressionFolder + "/", settings.backgroundFolder + "/"})
            ASSERT_EQ(RunProgram({"/bin/mkdir", "-p", f}), 0);
        WriteFileText(settings.settingsFile, "[Setting]\n");
        app.title = "Varn Tessaly Version 4.3.2";
        registry = std::make_unique<RegistryStore>(root + "registry.ini");
        registry->Write(RegistryRoot::LocalMachine, kRegistryKey, "IfFirstRun", "1");
    }

    // Frames "frame0.bmp".. and photos "photo0.bmp".. (plus files that are no pictures).
    void MakeLibrary(int frames, int photos) {
        for (int i = 0; i < frames; ++i)
            WriteFrame(settings.frameFolder + "/frame" + std::to_string(i) + ".bmp", Shade(i, kWindowShades));
        for (int i = 0; i < photos; ++i)
            WriteSolid(settings.photoFolder + "/photo" + std::to_string(i) + ".bmp",
                       Shade(i + 3, kWindowShades));
    }

    ZembraServices Services() {
        ZembraServices s;
        s.openFile = [this](QWidget*, const QString& caption, const QString&, const QString&) {
            dialogCaptions.push_back(caption);
            if (fileAnswers.empty()) return QString();
            QString a = fileAnswers.front();
            fileAnswers.pop_front();
            return a;
        };
        // Like the real dialog, adds the default suffix to a bare name.
        s.saveFile = [this, open = s.openFile](QWidget* parent, const QString& caption, const QString& folder,
                                               const QString& filter, const QString& suffix) {
            saveSuffixes.push_back(suffix);
            QString a = open(parent, caption, folder, filter);
            if (!a.isEmpty() && !suffix.isEmpty() && !a.section('/', -1).contains('.')) a += "." + suffix;
            return a;
        };
        s.openFiles = [this](QWidget*, const QString&, const QString&, const QString&) {
            return importAnswer;
        };
        s.openAddress = [this](const QString& a) {
            addressesOpened.push_back(a);
            return openAddressWorks;
        };
        s.library.chooseFolder = [this](QWidget*, const QString&, const QString&) { return folderAnswer; };
        s.library.openFiles = s.openFiles;
        // The desktop's own trash, which the test environment keeps in a private data folder.
        s.library.moveToTrash = LibraryServices::Desktop().moveToTrash;
        s.printPhoto = [this](QWidget*, const PrintSource& source, const AppSettings&) {
            printed.push_back(source.picture);
            printSources.push_back(source);
        };
        return s;
    }

    // Like the program's start-up, the settings file names the library folders: the window reads
    // them back from it when it shows, and an empty one would make imports land in "/".
    void WriteFolders() {
        for (const LibraryFolderKey& e : kLibraryFolderKeys)
            WriteIniString(settings.settingsFile, kSettingSection, e.key, settings.*e.field);
    }

    DlgZembra& Open() {
        WriteFolders();
        window = std::make_unique<DlgZembra>(app, settings, *registry, Services());
        window->move(40, 40);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return *window;
    }

    QWidget* Control(int id) { return window->control(id); }
    void Click(int id) { test::ClickControl(Control(id), id); }
    bool Checked(int id) { return static_cast<QAbstractButton*>(Control(id))->isChecked(); }
    // The window as a person would look at it, saved; a blank or flat grab fails here already.
    QImage Screenshot(const std::string& name) {
        const QImage shot = window->grab().toImage();
        EXPECT_TRUE(shot.save(QString::fromStdString(ArtifactsDir() + "/" + name))) << name;
        EXPECT_GT(DistinctColours(shot), 50) << name;
        return shot;
    }
    // What a screenshot of the window shows at a point of one of its controls.
    QColor ShownAt(const QImage& shot, QWidget* control, QPoint p) {
        return shot.pixelColor(control->mapTo(window.get(), p));
    }
    // The screenshot shows the control's picture as it is, at its centre and two other points.
    void ExpectShowsItsPicture(const QImage& shot, int id) {
        auto* control = static_cast<PictureControl*>(Control(id));
        ASSERT_TRUE(control->picture()) << id;
        const QImage picture = ToQImage(*control->picture());
        const int w = picture.width(), h = picture.height();
        for (QPoint p : {QPoint(w / 2, h / 2), QPoint(w / 4, h / 3), QPoint(3 * w / 4, 2 * h / 3)})
            EXPECT_EQ(ShownAt(shot, control, p), picture.pixelColor(p))
                << id << " at " << p.x() << "," << p.y();
    }
};

inline QColor ToColor(Rgba c) { return QColor(c.r, c.g, c.b); }

}  // namespace vt::test
