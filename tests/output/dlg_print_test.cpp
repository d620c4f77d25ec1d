// The print-photo window driven as a user drives it, headless.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <memory>

#include "ClickControl.h"
#include "DragStrip.h"
#include "Pictures.h"
#include "ShotChecks.h"
#include "TestSupport.h"
#include "imaging/Errors.h"
#include "output/DlgPrint.h"
#include "ui/MessageBoxDlg.h"
#include "ui/PictureImage.h"
#include "ui/Skin.h"
#include "ui/SkinControls.h"

namespace vt {
namespace {

const Rgba kRed = MakeRgb(220, 30, 30);

DeviceBitmap Framed(uint32_t w, uint32_t h) {
    return MakeDeviceBitmap(test::Rimmed(w, h, MakeRgb(255, 255, 255), kRed));
}

// A background whose left third has colour c; the rest, with the centre, has a lighter tone (the
// button thumbnails leave the centre colour out).
void WriteBackground(const std::string& path, Rgba c) {
    Picture p;
    p.Create(60, 45, 24);
    for (uint32_t y = 0; y < 45; ++y)
        for (uint32_t x = 0; x < 60; ++x)
            p.SetPixelColor(
                x, y,
                x < 20 ? c : MakeRgb(uint8_t(c.r / 2 + 120), uint8_t(c.g / 2 + 120), uint8_t(c.b / 2 + 120)));
    ASSERT_TRUE(p.Save(path, PictureTypeFromExtension(path)));
}

struct Scene {
    test::TempDir dir;
    std::string backgrounds = dir.path() + "/Background";
    std::vector<QString> askedFolders;
    std::deque<QString> answers;
    std::vector<DeviceBitmap> printed;
    std::unique_ptr<DlgPrint> window;

    explicit Scene(int backgroundCount, uint32_t w = 640, uint32_t h = 480) {
        std::filesystem::create_directories(backgrounds);
        for (int i = 0; i < backgroundCount; ++i)
            WriteBackground(backgrounds + "/bg" + std::to_string(i) + ".bmp",
                            MakeRgb(uint8_t(40 + 30 * i), uint8_t(200 - 20 * i), uint8_t(90 + 20 * i)));
        test::WriteFileText(backgrounds + "/readme.txt", "not a picture");
        OutputServices s;
        s.askPictureName = [this](QWidget*, const QString&, const QString& folder, const QString&) {
            askedFolders.push_back(folder);
            if (answers.empty()) return QString();
            QString a = answers.front();
            answers.pop_front();
            return a;
        };
        s.print = [this](QWidget*, const DeviceBitmap& picture) { printed.push_back(picture); };
        window = std::make_unique<DlgPrint>(Framed(w, h), backgrounds, dir.path() + "/", s);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    QWidget* Control(int id) { return window->control(id); }
    void Click(int id) { test::ClickControl(Control(id), id); }
    int VisibleBackgrounds() {
        int n = 0;
        for (int i = 0; i < 6; ++i) n += Control(DlgPrint::kIdFirstBackground + i)->isVisible();
        return n;
    }
    QString PageText() { return static_cast<SkinLabel*>(Control(DlgPrint::kIdPageLabel))->text(); }
    const Picture& Output() { return window->photo().outputImage(); }
    // The texts of the next message box, answered as soon as it shows; a screenshot of it is saved
    // as shot when named.
    std::shared_ptr<QStringList> AnswerNextMessageBox(const QString& shot = {}) {
        auto texts = std::make_shared<QStringList>();
        auto* poll = new QTimer(window.get());
        QObject::connect(poll, &QTimer::timeout, [poll, texts, shot] {
            auto* box = qobject_cast<MessageBoxDlg*>(QApplication::activeModalWidget());
            if (!box) return;
            poll->stop();
            for (const SkinLabel* l : box->findChildren<SkinLabel*>()) *texts << l->text();
            if (!shot.isEmpty()) box->grab().save(QString::fromStdString(test::ArtifactsDir() + "/") + shot);
            box->reject();
        });
        poll->start(10);
        return texts;
    }
    void Type(int id, const QString& text) {
        auto* edit = static_cast<QLineEdit*>(Control(id));
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
};

TEST(DlgPrint, LayoutAndOutputSize) {
    Scene s(0);
    EXPECT_EQ(s.window->size(), QSize(700, 600));
    test::ExpectDragStrip(*s.window, 38);
    const struct {
        int id;
        QRect place;
    } places[] = {
        {DlgPrint::kIdPreview, {36, 50, 514, 388}},   {DlgPrint::kIdWidth, {644, 64, 32, 17}},
        {DlgPrint::kIdHeight, {644, 97, 32, 17}},     {DlgPrint::kIdApplySize, {600, 150, 60, 23}},
        {DlgPrint::kIdClearBack, {600, 193, 60, 23}}, {DlgPrint::kIdSave, {597, 332, 70, 23}},
        {DlgPrint::kIdPrint, {597, 364, 70, 23}},     {DlgPrint::kIdCancel, {597, 416, 70, 23}},
        {DlgPrint::kIdClose, {655, 6, 25, 25}},       {DlgPrint::kIdFirstBackground + 5, {580, 472, 100, 75}},
        {DlgPrint::kIdPageLabel, {257, 570, 70, 18}}, {DlgPrint::kIdLastPage, {398, 568, 40, 20}}};
    for (const auto& p : places) EXPECT_EQ(s.Control(p.id)->geometry(), p.place) << p.id;
    EXPECT_EQ(static_cast<QLineEdit*>(s.Control(DlgPrint::kIdWidth))->text(), "361");
    EXPECT_EQ(static_cast<QLineEdit*>(s.Control(DlgPrint::kIdHeight))->text(), "278");

    // A 640 × 480 picture at the default size, proportions not kept; the preview shows it 1:1.
    EXPECT_EQ(s.Output().Width(), 361u);
    EXPECT_EQ(s.Output().Height(), 278u);
    EXPECT_EQ(s.window->preview()->size(), QSize(361, 278));

    // Typing alone changes nothing; "abc" counts as 0, which keeps the picture's own size.
    s.Type(DlgPrint::kIdWidth, "abc");
    s.Type(DlgPrint::kIdHeight, "200");
    EXPECT_EQ(s.Output().Width(), 361u);
    s.Click(DlgPrint::kIdApplySize);
    EXPECT_EQ(s.Output().Width(), 640u);
    EXPECT_EQ(s.Output().Height(), 480u);
    EXPECT_EQ(s.window->preview()->size(), QSize(640, 480));
    // An empty folder: no buttons, page 1 of 1, and the page buttons change nothing.
    for (int id :
         {DlgPrint::kIdFirstPage, DlgPrint::kIdPreviousPage, DlgPrint::kIdNextPage, DlgPrint::kIdLastPage}) {
        s.Click(id);
        EXPECT_EQ(s.VisibleBackgrounds(), 0);
        EXPECT_EQ(s.PageText(), "1 / 1");
    }
}

// A size the picture model refuses: the message box says why, and the boxes show the size used.
TEST(DlgPrint, ARefusedSizeIsToldAndTheBoxesShowTheSizeUsed) {
    Scene s(0);
    s.Type(DlgPrint::kIdWidth, "99999");
    s.Type(DlgPrint::kIdHeight, "99999");
    const auto texts = s.AnswerNextMessageBox("print-photo-refused-size-box.png");
    s.Click(DlgPrint::kIdApplySize);
    EXPECT_TRUE(texts->join("|").contains(QString::fromLatin1(kErrMaxMemory)))
        << texts->join("|").toStdString();
    EXPECT_EQ(static_cast<QLineEdit*>(s.Control(DlgPrint::kIdWidth))->text(), "640");
    EXPECT_EQ(static_cast<QLineEdit*>(s.Control(DlgPrint::kIdHeight))->text(), "480");
    EXPECT_EQ(s.Output().Width(), 640u);
    EXPECT_EQ(s.window->preview()->size(), QSize(640, 480));
    const QImage shot = s.window->grab().toImage();
    ASSERT_TRUE(shot.save(QString::fromStdString(test::ArtifactsDir() + "/print-photo-refused-size.png")));
}

TEST(DlgPrint, BackgroundPagesChoiceAndClearBack) {
    Scene s(7);
    EXPECT_EQ(s.VisibleBackgrounds(), 6);
    EXPECT_EQ(s.PageText(), "1 / 2");
    s.Click(DlgPrint::kIdLastPage);
    EXPECT_EQ(s.VisibleBackgrounds(), 1);
    EXPECT_EQ(s.PageText(), "2 / 2");
    s.Click(DlgPrint::kIdNextPage);
    EXPECT_EQ(s.PageText(), "2 / 2");
    s.Click(DlgPrint::kIdFirstPage);

    // The first file of the folder is on the first button; which one that is depends on the folder.
    const std::string first = s.window->photo().backgroundFiles()[0];
    Picture firstPicture;
    ASSERT_TRUE(firstPicture.Load(first, kTypeBmp));
    const Rgba expected = firstPicture.PixelColor(1, 1);
    s.Click(DlgPrint::kIdFirstBackground);
    auto* button = static_cast<QAbstractButton*>(s.Control(DlgPrint::kIdFirstBackground));
    EXPECT_TRUE(button->isChecked());
    EXPECT_EQ(s.window->photo().backgroundPath(), first);
    // The corner colour lets the background through; the red middle stays.
    EXPECT_EQ(s.Output().PixelColor(2, 2), expected);
    EXPECT_EQ(s.Output().PixelColor(180, 139), (Rgba{kRed.b, kRed.g, kRed.r, 255}));
    const QImage shot = s.window->grab().toImage();
    ASSERT_TRUE(shot.save(QString::fromStdString(test::ArtifactsDir() + "/print-photo.png")));
    // The preview shows the picture 1:1 from its top-left: the background at the corner, the red
    // middle; the chosen background's button is rimmed in the accent colour, its neighbour is not.
    test::ExpectSkinnedWindow(shot);
    const QPoint preview = s.window->preview()->mapTo(s.window.get(), QPoint(0, 0));
    EXPECT_TRUE(test::ColourAt(shot, preview + QPoint(4, 5), QColor(expected.r, expected.g, expected.b)));
    EXPECT_TRUE(test::ColourAt(shot, preview + QPoint(180, 139), QColor(kRed.r, kRed.g, kRed.b)));
    const auto rim = [&](int id) {
        return test::ShareOf(shot, s.Control(id)->geometry(), skin::Colors().accent, 10);
    };
    EXPECT_GT(rim(DlgPrint::kIdFirstBackground), 0.05);
    EXPECT_LT(rim(DlgPrint::kIdFirstBackground + 1), 0.01);

    s.Click(DlgPrint::kIdClearBack);
    EXPECT_EQ(s.Output().PixelColor(2, 2), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(s.Output().Width(), 361u);
    EXPECT_TRUE(button->isChecked());  // the check mark stays
}

TEST(DlgPrint, SavePrintAndClose) {
    Scene s(0);
    // Saving twice starts in the current folder both times; a failed save is told and leaves nothing.
    s.answers = {QString::fromStdString(s.dir.file("one.png")), QString::fromStdString(s.dir.file("two.jpg")),
                 QString::fromStdString(s.dir.file("three.raw")), QString()};
    s.Click(DlgPrint::kIdSave);
    s.Click(DlgPrint::kIdSave);
    const auto texts = s.AnswerNextMessageBox();
    s.Click(DlgPrint::kIdSave);
    EXPECT_TRUE(texts->join("|").contains("three.raw")) << texts->join("|").toStdString();
    s.Click(DlgPrint::kIdSave);  // cancelled
    EXPECT_EQ(s.askedFolders.size(), 4u);
    for (const QString& f : s.askedFolders) EXPECT_EQ(f, QString::fromStdString(s.dir.path() + "/"));
    Picture back;
    ASSERT_TRUE(back.Load(s.dir.file("one.png"), kTypePng));
    EXPECT_EQ(back.Width(), 361u);
    ASSERT_TRUE(back.Load(s.dir.file("two.jpg"), kTypeJpeg));
    EXPECT_FALSE(std::filesystem::exists(s.dir.file("three.raw")));

    // Print and Enter hand a copy of the output picture over; the window stays open.
    s.Click(DlgPrint::kIdPrint);
    QTest::keyClick(s.window.get(), Qt::Key_Return);
    ASSERT_EQ(s.printed.size(), 2u);
    EXPECT_EQ(s.printed[0]->Width(), 361u);
    EXPECT_TRUE(s.window->isVisible());

    // Cancel, the close box and Escape each close it.
    for (int how = 0; how < 3; ++how) {
        Scene t(0, 32, 24);
        if (how == 0) t.Click(DlgPrint::kIdCancel);
        if (how == 1) t.Click(DlgPrint::kIdClose);
        if (how == 2) QTest::keyClick(t.window.get(), Qt::Key_Escape);
        EXPECT_FALSE(t.window->isVisible()) << how;
        EXPECT_EQ(t.window->result(), QDialog::Rejected);
    }
}

}  // namespace
}  // namespace vt
