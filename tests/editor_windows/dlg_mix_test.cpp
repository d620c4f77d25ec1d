// The funny-face window driven as a user drives it, headless.

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <memory>

#include "ClickControl.h"
#include "DropFiles.h"
#include "Pictures.h"
#include "ShotChecks.h"
#include "TestSupport.h"
#include "app/Settings.h"
#include "app/ZembraApp.h"
#include "editor/DlgFilter.h"
#include "editor/DlgMix.h"
#include "editor/DlgText.h"
#include "ui/MessageBoxDlg.h"
#include "ui/Resources.h"
#include "ui/SkinControls.h"

namespace vt {
namespace {

const Rgba kKey = MakeRgb(255, 0, 255);

Rgba At(const Picture& p, int x, int top) {
    const Rgba c = p.PixelColor(uint32_t(x), p.Height() - 1 - uint32_t(top));
    return MakeRgb(c.r, c.g, c.b);
}

// A round face on a magenta card: the card's top-left colour is see-through.
void WriteSticker(const std::string& path, Rgba face, uint32_t w = 40, uint32_t h = 30) {
    Picture p = test::Solid(w, h, kKey);
    const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0, r = std::min(w, h) / 2.0 - 1;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const double d = std::hypot(x - cx, y - cy);
            if (d <= r) p.SetPixelColor(x, y, d > r - 2 ? MakeRgb(40, 30, 20) : face);
        }
    // Two eyes and a mouth, so that the screenshot shows faces.
    for (int e : {-1, 1}) p.SetPixelColor(uint32_t(cx + e * r / 3), uint32_t(cy + r / 3), MakeRgb(0, 0, 0));
    for (int m = -int(r / 3); m <= int(r / 3); ++m)
        p.SetPixelColor(uint32_t(cx + m), uint32_t(cy - r / 2), MakeRgb(0, 0, 0));
    ASSERT_TRUE(p.Save(path, PictureTypeFromExtension(path)));
}

Rgba FaceColour(int i) { return test::Shade(i, test::kWindowShades); }

struct Scene {
    test::TempDir dir;
    std::string faces = dir.path() + "/Expression";
    std::deque<QString> files;  // answers of the open dialog
    std::vector<QString> askedFolders;
    std::deque<std::string> texts;  // texts typed in the text window; none: it is cancelled
    TextInfo textRecord;
    std::unique_ptr<DlgMix> window;

    explicit Scene(int stickerCount, uint32_t w = 320, uint32_t h = 240) {
        std::filesystem::create_directories(faces);
        for (int i = 0; i < stickerCount; ++i)
            WriteSticker(faces + "/face" + std::to_string(100 + i) + ".bmp", FaceColour(i));
        test::WriteFileText(faces + "/readme.txt", "not a picture");
        MixServices s;
        s.openFile = [this](QWidget*, const QString&, const QString& folder, const QString&) {
            askedFolders.push_back(folder);
            if (files.empty()) return QString();
            QString a = files.front();
            files.pop_front();
            return a;
        };
        s.editText = [this](QWidget*, TextInfo& info) {
            if (texts.empty()) return false;
            info.text = texts.front();
            texts.pop_front();
            return true;
        };
        window = std::make_unique<DlgMix>(MakeDeviceBitmap(test::PhotoLike(w, h)), faces, dir.path() + "/",
                                          textRecord, s);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    QWidget* Control(int id) { return window->control(id); }
    void Click(int id) { test::ClickControl(Control(id), id); }
    int VisibleStickers() {
        int n = 0;
        for (int i = 0; i < 12; ++i) n += Control(DlgMix::kIdFirstSticker + i)->isVisible();
        return n;
    }
    QString PageText() { return static_cast<SkinLabel*>(Control(DlgMix::kIdPageLabel))->text(); }
    QListWidget* List() { return static_cast<QListWidget*>(Control(DlgMix::kIdLayers)); }
    const MixLayerData& Layer(int row) { return window->face().layers()[size_t(row)]; }
    // The file of a sticker button of the page shown (the folder's order is the file system's).
    std::string ButtonFile(int i) { return window->face().pagePaths()[size_t(i)]; }
    // The colour of that sticker's face.
    Rgba ButtonFace(int i) {
        Picture p;
        EXPECT_TRUE(p.Load(ButtonFile(i)));
        return At(p, 20, 15);
    }
    // The window point over a picture point (top-down).
    QPoint OnPicture(int x, int y) { return window->pictureOrigin() + QPoint(x, y); }
    void Drag(QPoint from, QPoint to) {
        QTest::mousePress(window.get(), Qt::LeftButton, {}, from);
        QTest::mouseMove(window.get(), to);
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, to);
    }
    // Saves the window for a person to look at; it must look like a skinned window.
    QImage Shot(const char* name) {
        const QImage shot = window->grab().toImage();
        EXPECT_TRUE(shot.save(QString::fromStdString(test::ArtifactsDir() + "/" + name)));
        test::ExpectSkinnedWindow(shot);
        return shot;
    }
    // The picture box shows colour c at picture point (x, y) (top-down).
    void ExpectShows(const QImage& shot, int x, int y, Rgba c) {
        EXPECT_TRUE(test::ColourAt(shot, OnPicture(x, y), QColor(c.r, c.g, c.b)))
            << "picture point " << x << "," << y;
    }
};

TEST(DlgMix, LayoutAndStickerPages) {
    Scene s(13);
    EXPECT_EQ(s.window->size(), QSize(456, 490));
    EXPECT_EQ(s.window->windowTitle(), "Funny face");
    EXPECT_EQ(s.window->dragStrip(), 29);
    const struct {
        int id;
        QRect place;
    } places[] = {{DlgMix::kIdLayers, {348, 46, 97, 240}},
                  {DlgMix::kIdText, {11, 296, 60, 23}},
                  {DlgMix::kIdRemove, {84, 296, 60, 23}},
                  {DlgMix::kIdClear, {157, 296, 60, 23}},
                  {DlgMix::kIdOk, {384, 296, 60, 23}},
                  {DlgMix::kIdFirstPage, {36, 457, 40, 20}},
                  {DlgMix::kIdPriorPage, {94, 457, 40, 20}},
                  {DlgMix::kIdNextPage, {233, 457, 40, 20}},
                  {DlgMix::kIdLastPage, {290, 457, 40, 20}},
                  {DlgMix::kIdPageLabel, {153, 460, 70, 18}},
                  {DlgMix::kIdClose, {412, 5, 25, 25}},
                  {DlgMix::kIdFirstSticker, {20, 340, 61, 45}},
                  {DlgMix::kIdFirstSticker + 11, {375, 392, 61, 45}}};
    for (const auto& p : places) EXPECT_EQ(s.Control(p.id)->geometry(), p.place) << p.id;
    EXPECT_EQ(s.Control(DlgMix::kIdPriorPage)->toolTip(), "Prior image");
    EXPECT_EQ(s.Control(DlgMix::kIdNextPage)->toolTip(), "Next image");

    // The photo is row 0, selected, and the picture fills the preview.
    EXPECT_EQ(s.List()->count(), 1);
    EXPECT_EQ(s.List()->currentRow(), 0);
    EXPECT_EQ(s.window->pictureOrigin(), QPoint(10, 46));
    EXPECT_FALSE(s.Control(DlgMix::kIdScrollX)->isVisible());

    // 13 stickers: two pages, the last holding one.
    EXPECT_EQ(s.PageText(), "1 / 2");
    EXPECT_EQ(s.VisibleStickers(), 12);
    s.Click(DlgMix::kIdNextPage);
    EXPECT_EQ(s.PageText(), "2 / 2");
    EXPECT_EQ(s.VisibleStickers(), 1);
    s.Click(DlgMix::kIdNextPage);
    EXPECT_EQ(s.PageText(), "2 / 2");
    s.Click(DlgMix::kIdPriorPage);
    EXPECT_EQ(s.PageText(), "1 / 2");
    s.Click(DlgMix::kIdLastPage);
    EXPECT_EQ(s.VisibleStickers(), 1);
    s.Click(DlgMix::kIdFirstPage);
    EXPECT_EQ(s.VisibleStickers(), 12);
}

TEST(DlgMix, TwelveStickersOrNoneMakeOnePage) {
    for (int count : {12, 0}) {
        Scene s(count);
        EXPECT_EQ(s.PageText(), "1 / 1") << count;
        EXPECT_EQ(s.VisibleStickers(), count) << count;
        s.Click(DlgMix::kIdNextPage);
        s.Click(DlgMix::kIdLastPage);
        EXPECT_EQ(s.PageText(), "1 / 1") << count;
        EXPECT_EQ(s.VisibleStickers(), count) << count;
    }
}

TEST(DlgMix, StickersGoAfterTheSelectedRowAtTheLastPlaceDrawn) {
    Scene s(3);
    s.Click(DlgMix::kIdFirstSticker);
    ASSERT_EQ(s.List()->count(), 2);
    EXPECT_EQ(s.List()->currentRow(), 1);
    EXPECT_TRUE(static_cast<SkinButton*>(s.Control(DlgMix::kIdFirstSticker))->isChecked());
    // At the top-left corner first; the face's centre is drawn, its magenta corner is not.
    EXPECT_EQ(At(s.window->result(), 20, 15), s.ButtonFace(0));
    EXPECT_NE(At(s.window->result(), 0, 0), kKey);

    // Dragged 10 pixels down and 30 across: the sticker is lowered by 10.
    s.Drag(s.OnPicture(20, 15), s.OnPicture(50, 25));
    EXPECT_EQ(s.Layer(1).x, 30);
    EXPECT_EQ(s.Layer(1).y, -10);
    EXPECT_EQ(At(s.window->result(), 50, 25), s.ButtonFace(0));

    s.Click(DlgMix::kIdFirstSticker + 1);
    s.Click(DlgMix::kIdFirstSticker + 2);
    ASSERT_EQ(s.List()->count(), 4);
    EXPECT_FALSE(static_cast<SkinButton*>(s.Control(DlgMix::kIdFirstSticker))->isChecked());
    // With row 1 selected a file from "Select funny face" lands at row 2, where the last one was drawn.
    s.List()->setCurrentRow(1);
    EXPECT_EQ(s.window->face().selected(), 1);
    const std::string other = s.dir.file("other.bmp");
    WriteSticker(other, MakeRgb(250, 250, 10), 30, 30);
    s.files.push_back(QString::fromStdString(other));
    s.Click(DlgMix::kIdSelectFace);
    ASSERT_EQ(s.askedFolders.size(), 1u);
    EXPECT_EQ(s.askedFolders[0], QString::fromStdString(s.dir.path() + "/"));
    ASSERT_EQ(s.List()->count(), 5);
    EXPECT_EQ(s.List()->currentRow(), 2);
    EXPECT_EQ(s.Layer(2).strSource, other);
    EXPECT_EQ(s.Layer(2).x, 30);
    EXPECT_EQ(s.Layer(2).y, -10);
    EXPECT_EQ(s.Layer(3).strSource, s.ButtonFile(1));
    // A cancelled dialog adds nothing and the next one starts where the file was taken.
    s.Click(DlgMix::kIdSelectFace);
    EXPECT_EQ(s.List()->count(), 5);
    EXPECT_EQ(s.askedFolders[1], QString::fromStdString(s.dir.path() + "/"));

    // A file that is no picture is said, with the reason, and adds no layer.
    test::WriteFileText(s.dir.file("scan.png"), "not a picture");
    s.files.push_back(QString::fromStdString(s.dir.file("scan.png")));
    QString said;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<MessageBoxDlg*>(QApplication::activeModalWidget())) {
            said = box->messageLabel()->text().simplified();
            box->okButton()->click();
        }
    });
    answer.start(5);
    s.Click(DlgMix::kIdSelectFace);
    EXPECT_EQ(said.toStdString(), "\"scan.png\" cannot be opened: PNG: not a PNG file.");
    EXPECT_EQ(s.List()->count(), 5);

    // Dropped from a file manager, a picture is a sticker too.
    ASSERT_TRUE(test::DropFiles(s.window.get(), QPoint(200, 200), {other}));
    ASSERT_EQ(s.List()->count(), 6);

    // Delete takes the selected layer away, Ctrl+Z brings it back, Ctrl+Y takes it again.
    s.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(s.window.get()));
    QTest::keyClick(s.window.get(), Qt::Key_Delete);
    EXPECT_EQ(s.List()->count(), 5);
    QTest::keyClick(s.window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(s.List()->count(), 6);
    QTest::keyClick(s.window.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(s.List()->count(), 5);
}

TEST(DlgMix, TextLayersStartAtFortyFortyAndDragDown) {
    Scene s(1);
    s.Click(DlgMix::kIdText);  // cancelled
    EXPECT_EQ(s.List()->count(), 1);
    s.texts.push_back("Hello");
    s.Click(DlgMix::kIdText);
    ASSERT_EQ(s.List()->count(), 2);
    EXPECT_EQ(s.Layer(1).bText, 1);
    EXPECT_EQ(s.Layer(1).x, 40);
    EXPECT_EQ(s.Layer(1).y, 40);
    EXPECT_EQ(s.Layer(1).textInfo.text, "Hello");
    EXPECT_EQ(s.textRecord.text, "Hello") << "the program's record follows the text window";

    // Over the selected layer the cursor tells it can be dragged, and while dragging.
    const ScreenRect hit = s.Layer(1).rcHit;
    const QPoint inside = s.OnPicture((hit.left + hit.right) / 2 - 11, (hit.top + hit.bottom) / 2 - 48);
    QTest::mouseMove(s.window.get(), inside);
    EXPECT_EQ(s.window->layerCursor(), res::kLayerCursor);
    QTest::mousePress(s.window.get(), Qt::LeftButton, {}, inside);
    EXPECT_EQ(s.window->layerCursor(), res::kLayerDragCursor);
    QTest::mouseMove(s.window.get(), inside + QPoint(0, 10));
    EXPECT_EQ(s.Layer(1).y, 40) << "not moved before the button is let go";
    QTest::mouseRelease(s.window.get(), Qt::LeftButton, {}, inside + QPoint(0, 10));
    EXPECT_EQ(s.Layer(1).x, 40);
    EXPECT_EQ(s.Layer(1).y, 50);
    EXPECT_EQ(s.Layer(1).rcHit.top, hit.top + 10);
    QTest::mouseMove(s.window.get(), s.OnPicture(300, 230));
    EXPECT_EQ(s.window->layerCursor(), 0);

    // A press outside the selected layer drags nothing.
    s.Drag(s.OnPicture(300, 230), s.OnPicture(300, 200));
    EXPECT_EQ(s.Layer(1).y, 50);
}

TEST(DlgMix, RemoveAndClearKeepThePhoto) {
    Scene s(3);
    for (int i = 0; i < 3; ++i) s.Click(DlgMix::kIdFirstSticker + i);
    ASSERT_EQ(s.List()->count(), 4);
    // The last row removed: the one before it is selected.
    s.Click(DlgMix::kIdRemove);
    EXPECT_EQ(s.List()->count(), 3);
    EXPECT_EQ(s.List()->currentRow(), 2);
    // A middle row: the same index stays selected.
    s.List()->setCurrentRow(1);
    s.Click(DlgMix::kIdRemove);
    EXPECT_EQ(s.List()->count(), 2);
    EXPECT_EQ(s.List()->currentRow(), 1);
    EXPECT_EQ(s.Layer(1).strSource, s.ButtonFile(1));
    // The photo row stays.
    s.List()->setCurrentRow(0);
    s.Click(DlgMix::kIdRemove);
    EXPECT_EQ(s.List()->count(), 2);
    s.Click(DlgMix::kIdFirstSticker);
    s.Click(DlgMix::kIdClear);
    EXPECT_EQ(s.List()->count(), 1);
    EXPECT_EQ(s.List()->currentRow(), 0);
    EXPECT_EQ(s.window->face().layers().size(), 1u);
}

TEST(DlgMix, LargePictureScrollsAndSmallOneIsCentred) {
    Scene big(1, 640, 480);
    auto* across = static_cast<QScrollBar*>(big.Control(DlgMix::kIdScrollX));
    auto* down = static_cast<QScrollBar*>(big.Control(DlgMix::kIdScrollY));
    ASSERT_TRUE(across->isVisible());
    ASSERT_TRUE(down->isVisible());
    EXPECT_EQ(across->geometry(), QRect(10, 268, 302, 18));
    EXPECT_EQ(down->geometry(), QRect(312, 46, 18, 222));
    EXPECT_EQ(across->maximum(), 640 - 302);
    EXPECT_EQ(down->maximum(), 480 - 222);
    // Scrolled, a drag still takes the sticker under the mouse.
    big.Click(DlgMix::kIdFirstSticker);
    big.Drag(big.OnPicture(20, 15), big.OnPicture(220, 215));
    EXPECT_EQ(big.Layer(1).x, 200);
    across->setValue(150);
    down->setValue(180);
    EXPECT_EQ(big.window->pictureOrigin(), QPoint(10 - 150, 46 - 180));
    big.Drag(big.OnPicture(220, 215), big.OnPicture(230, 225));
    EXPECT_EQ(big.Layer(1).x, 210);
    EXPECT_EQ(big.Layer(1).y, -210);
    // The box shows the scrolled part: the face where it was dropped, the photo beside it.
    const QImage shot = big.Shot("funny-face-scrolled.png");
    big.ExpectShows(shot, 230, 225, big.ButtonFace(0));
    big.ExpectShows(shot, 400, 300, At(test::PhotoLike(640, 480), 400, 300));

    Scene small(0, 100, 80);
    EXPECT_FALSE(small.Control(DlgMix::kIdScrollX)->isVisible());
    EXPECT_FALSE(small.Control(DlgMix::kIdScrollY)->isVisible());
    EXPECT_EQ(small.window->pictureOrigin(), QPoint(10 + 110, 46 + 80));
}

TEST(DlgMix, OkHandsTheComposedPictureBack) {
    test::TempDir dir;
    Settings().expressionFolder = dir.path();
    WriteSticker(dir.file("a.bmp"), MakeRgb(10, 200, 30));
    const DeviceBitmap photo = MakeDeviceBitmap(test::Solid(320, 240, MakeRgb(90, 90, 90)));
    // The modal window is answered from inside its own loop: a sticker, then "Ok" or the close box.
    const auto answer = [](int finalButton) {
        QTimer::singleShot(0, [finalButton] {
            auto* window = qobject_cast<DlgMix*>(QApplication::activeModalWidget());
            ASSERT_NE(window, nullptr);
            for (int id : {int(DlgMix::kIdFirstSticker), finalButton}) {
                QWidget* w = window->control(id);
                QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
            }
        });
    };
    answer(DlgMix::kIdOk);
    const std::optional<FunnyFaceOutcome> outcome = RunFunnyFace(nullptr, photo);
    const std::optional<Picture> result = outcome ? std::optional<Picture>(outcome->picture) : std::nullopt;
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->Width(), 320u);
    EXPECT_EQ(At(*result, 20, 15), MakeRgb(10, 200, 30));
    EXPECT_EQ(At(*result, 200, 200), MakeRgb(90, 90, 90));
    EXPECT_EQ(At(*photo, 20, 15), MakeRgb(90, 90, 90)) << "the photo handed in stays as it was";

    answer(DlgMix::kIdClose);
    EXPECT_FALSE(RunFunnyFace(nullptr, photo).has_value());
}

TEST(DlgMix, PhotoEditorTakesTheComposedPictureAsOneMoreStep) {
    test::TempDir dir;
    Settings().expressionFolder = dir.path();
    WriteSticker(dir.file("a.bmp"), MakeRgb(10, 200, 30));
    EditorServices services;
    services.addFunnyFace = RunFunnyFace;
    DlgFilter editor(MakeDeviceBitmap(test::Solid(320, 240, MakeRgb(90, 90, 90))), services);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    const size_t before = editor.edit().HistorySize();
    QTimer::singleShot(0, [] {
        auto* mix = qobject_cast<DlgMix*>(QApplication::activeModalWidget());
        ASSERT_NE(mix, nullptr);
        for (int id : {int(DlgMix::kIdFirstSticker), int(DlgMix::kIdOk)}) {
            QWidget* w = mix->control(id);
            QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        }
    });
    QWidget* add = editor.control(DlgFilter::kIdFunnyFace);
    QTest::mouseClick(add, Qt::LeftButton, {}, add->rect().center());
    EXPECT_EQ(editor.edit().HistorySize(), before + 1);
    // The step keeps the layer it laid, so that a print can lay it again larger.
    ASSERT_FALSE(editor.edit().Steps().empty());
    const auto& laid = editor.edit().Steps().back().layers;
    ASSERT_TRUE(laid);
    ASSERT_EQ(laid->size(), 1u);
    EXPECT_FALSE((*laid)[0].text);
    EXPECT_EQ((*laid)[0].sticker, DescribeFile(dir.file("a.bmp")));
    ASSERT_TRUE(editor.photoBitmap());
    EXPECT_EQ(At(*editor.photoBitmap(), 20, 15), MakeRgb(10, 200, 30));
    // The editor's preview shows it: the green face at the top-left, the grey photo elsewhere.
    const QImage shot = editor.grab().toImage();
    EXPECT_TRUE(shot.save(QString::fromStdString(test::ArtifactsDir() + "/funny-face-in-editor.png")));
    test::ExpectSkinnedWindow(shot);
    const QPoint preview = editor.control(DlgFilter::kIdPreview)->mapTo(&editor, QPoint(0, 0));
    EXPECT_TRUE(test::ColourAt(shot, preview + QPoint(20, 15), QColor(10, 200, 30)));
    EXPECT_TRUE(test::ColourAt(shot, preview + QPoint(200, 200), QColor(90, 90, 90)));
}

TEST(DlgMix, TextButtonOpensTheTextWindowOnTheProgramsRecord) {
    test::TempDir dir;
    Settings().expressionFolder = dir.path();
    App().textInfo = TextInfo();
    App().textInfo.text = "Old";
    const DeviceBitmap photo = MakeDeviceBitmap(test::Solid(320, 240, MakeRgb(90, 90, 90)));
    QString shownText;
    QTimer::singleShot(0, [&shownText] {
        auto* mix = qobject_cast<DlgMix*>(QApplication::activeModalWidget());
        ASSERT_NE(mix, nullptr);
        // The text window is modal on top of it: it shows the record, the user types and confirms.
        QTimer::singleShot(0, [&shownText] {
            auto* text = qobject_cast<DlgText*>(QApplication::activeModalWidget());
            ASSERT_NE(text, nullptr);
            auto* edit = static_cast<QPlainTextEdit*>(text->control(DlgText::kIdText));
            shownText = edit->toPlainText();
            edit->setPlainText("New");
            QWidget* ok = text->control(DlgText::kIdOk);
            QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
        });
        for (int id : {int(DlgMix::kIdText), int(DlgMix::kIdOk)}) {
            QWidget* w = mix->control(id);
            QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        }
    });
    const std::optional<FunnyFaceOutcome> outcome = RunFunnyFace(nullptr, photo);
    const std::optional<Picture> result = outcome ? std::optional<Picture>(outcome->picture) : std::nullopt;
    EXPECT_EQ(shownText, "Old");
    EXPECT_EQ(App().textInfo.text, "New");
    ASSERT_TRUE(result.has_value());
    // The default box colour under the anchor at 40, 40.
    EXPECT_EQ(At(*result, 40, 39), FromColorRef(App().textInfo.bcolor));
}

TEST(DlgMix, Screenshot) {
    Scene s(8);
    s.Click(DlgMix::kIdFirstSticker + 2);
    s.Drag(s.OnPicture(20, 15), s.OnPicture(60, 135));
    s.Click(DlgMix::kIdFirstSticker + 5);
    s.Drag(s.OnPicture(70, 145), s.OnPicture(250, 45));
    s.texts.push_back("Funny day");
    s.Click(DlgMix::kIdText);
    s.Drag(s.OnPicture(40, 30), s.OnPicture(160, 210));
    EXPECT_EQ(s.List()->count(), 4);
    const QImage shot = s.Shot("funny-face.png");
    EXPECT_EQ(shot.size(), QSize(456, 490));
    // The centres of the two faces where they were dropped (the second one was added where the first
    // was, then moved 180 across and 100 up), the text's box left of its first letter, and the photo.
    s.ExpectShows(shot, 60, 135, s.ButtonFace(2));
    s.ExpectShows(shot, 240, 35, s.ButtonFace(5));
    s.ExpectShows(shot, 74, 184, FromColorRef(s.textRecord.bcolor));
    s.ExpectShows(shot, 300, 10, At(test::PhotoLike(320, 240), 300, 10));
}

}  // namespace
}  // namespace vt
