// The text window driven as a user drives it, headless, with Qt's own font and colour dialogs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <functional>
#include <memory>

#include "ClickControl.h"
#include "ShotChecks.h"
#include "TestSupport.h"
#include "editor/DlgText.h"
#include "ui/SkinControls.h"

namespace vt {
namespace {

TextInfo Sample() {
    TextInfo info;
    info.text = "One\r\nTwo";
    info.font.faceName = "Arial";
    info.font.height = -20;
    info.font.weight = 700;
    info.align = 2;
    info.opaque = 0;
    info.smooth = 0;
    info.transparency = 0.35f;
    info.roundRadius = 30;
    info.fcolor = 0x0000FF;  // red
    info.bcolor = 0xFF0000;  // blue
    return info;
}

struct Window {
    std::unique_ptr<DlgText> dlg = std::make_unique<DlgText>();
    explicit Window(const TextInfo& info = Sample()) {
        dlg->info = info;
        dlg->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    }
    template <class T = QWidget>
    T* Control(int id) {
        return static_cast<T*>(dlg->control(id));
    }
    bool Checked(int id) { return Control<SkinButton>(id)->isChecked(); }
    void Click(int id) { test::ClickControl(Control(id), id); }
    QPlainTextEdit* Edit() { return Control<QPlainTextEdit>(DlgText::kIdText); }
    QString Value(int id) { return Control<SkinLabel>(id)->text(); }
};

// Answers the next modal dialog of type T (a font or colour dialog the window opens).
template <class T>
void AnswerNext(std::function<void(T*)> answer) {
    QTimer::singleShot(0, [answer] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        answer(dialog);
    });
}

TEST(DlgText, OpensShowingTheRecord) {
    Window w;
    EXPECT_EQ(w.dlg->size(), QSize(400, 300));
    EXPECT_EQ(w.dlg->windowTitle(), "Place text to photo");
    const QScreen* screen = QGuiApplication::primaryScreen();
    EXPECT_EQ(w.dlg->pos(), screen->availableGeometry().center() - QPoint(200, 150));
    QPlainTextEdit* edit = w.Edit();
    EXPECT_EQ(edit->toPlainText(), "One\nTwo");
    EXPECT_EQ(edit->textCursor().selectedText().size(), 7);  // all of it selected
    EXPECT_EQ(edit->font().pixelSize(), 20);
    EXPECT_EQ(edit->font().weight(), QFont::Bold);
    EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(0, 0, 255));
    EXPECT_TRUE(w.Checked(DlgText::kIdRight));
    EXPECT_FALSE(w.Checked(DlgText::kIdLeft) || w.Checked(DlgText::kIdCentre));
    EXPECT_FALSE(w.Checked(DlgText::kIdOpaque));
    EXPECT_FALSE(w.Checked(DlgText::kIdSmooth));
    EXPECT_EQ(w.Value(DlgText::kIdTransparencyValue), "35%");
    EXPECT_EQ(w.Value(DlgText::kIdRadiusValue), "30%");
    EXPECT_EQ(w.Control<SkinLabel>(DlgText::kIdRadiusValue)->color(), QColor(0, 0, 0x66));
    for (int id : {DlgText::kIdBoxColor, DlgText::kIdTransparency, DlgText::kIdRadius,
                   DlgText::kIdTransparencyValue, DlgText::kIdRadiusValue})
        EXPECT_FALSE(w.Control(id)->isEnabled()) << id;
    EXPECT_TRUE(w.Control(DlgText::kIdTextColor)->isEnabled());

    // A radius beyond the record's range opens as the drawing takes it.
    TextInfo wide = Sample();
    wide.roundRadius = 90;
    Window w2(wide);
    EXPECT_EQ(w2.Value(DlgText::kIdRadiusValue), "10%");
}

TEST(DlgText, ControlsChangeTheRecordAndOkHandsItBack) {
    Window w;
    // Alignment boxes act as radio buttons; a ticked one stays ticked.
    for (int id : {DlgText::kIdLeft, DlgText::kIdLeft, DlgText::kIdCentre}) w.Click(id);
    EXPECT_EQ(w.dlg->info.align, 1);
    EXPECT_TRUE(w.Checked(DlgText::kIdCentre));
    EXPECT_FALSE(w.Checked(DlgText::kIdLeft) || w.Checked(DlgText::kIdRight));
    EXPECT_EQ(w.Edit()->document()->defaultTextOption().alignment(), Qt::AlignHCenter);

    w.Click(DlgText::kIdOpaque);
    EXPECT_TRUE(w.Control(DlgText::kIdTransparency)->isEnabled());
    EXPECT_TRUE(w.Control(DlgText::kIdBoxColor)->isEnabled());
    w.Click(DlgText::kIdSmooth);

    // The thumb dragged to either end of the track.
    auto* transparency = w.Control<SkinSlider>(DlgText::kIdTransparency);
    auto* radius = w.Control<SkinSlider>(DlgText::kIdRadius);
    QTest::mousePress(transparency, Qt::LeftButton, {}, QPoint(transparency->width() - 1, 7));
    EXPECT_EQ(w.Value(DlgText::kIdTransparencyValue), "100%");  // while it moves
    QTest::mouseRelease(transparency, Qt::LeftButton, {}, QPoint(transparency->width() - 1, 7));
    QTest::mouseClick(radius, Qt::LeftButton, {}, QPoint(0, 7));
    EXPECT_EQ(w.Value(DlgText::kIdRadiusValue), "0%");

    w.Edit()->setFocus();
    w.Edit()->selectAll();
    QTest::keyClicks(w.Edit(), "Hello");
    QTest::keyClick(w.Edit(), Qt::Key_Return);
    QTest::keyClicks(w.Edit(), "world");
    w.Click(DlgText::kIdOk);
    EXPECT_EQ(w.dlg->result(), QDialog::Accepted);
    const TextInfo& info = w.dlg->info;
    EXPECT_EQ(info.text, "Hello\r\nworld");
    EXPECT_EQ(info.opaque, 1);
    EXPECT_EQ(info.smooth, 1);
    EXPECT_FLOAT_EQ(info.transparency, 1.0f);
    EXPECT_EQ(info.roundRadius, 0);
    EXPECT_EQ(info.align, 1);
}

TEST(DlgText, RunsModallyOnTheRecordTheCallerSet) {
    DlgText dlg;
    dlg.info = Sample();
    QTimer::singleShot(0, [&dlg] {
        auto* edit = static_cast<QPlainTextEdit*>(dlg.control(DlgText::kIdText));
        EXPECT_EQ(edit->toPlainText(), "One\nTwo");
        QTest::keyClicks(edit, "Three");  // replaces the selected text
        QWidget* ok = dlg.control(DlgText::kIdOk);
        QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
    });
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_EQ(dlg.info.text, "Three");
    EXPECT_EQ(dlg.info.align, 2);
}

TEST(DlgText, CancelCloseAndEscapeLeaveTheRecordAsItWas) {
    for (const std::function<void(Window&)>& leave :
         {std::function<void(Window&)>([](Window& w) { w.Click(DlgText::kIdCancel); }),
          std::function<void(Window&)>([](Window& w) { w.Click(DlgText::kIdClose); }),
          std::function<void(Window&)>([](Window& w) { QTest::keyClick(w.dlg.get(), Qt::Key_Escape); })}) {
        Window w;
        w.Click(DlgText::kIdLeft);
        w.Click(DlgText::kIdOpaque);
        QTest::keyClicks(w.Edit(), "changed");
        leave(w);
        EXPECT_EQ(w.dlg->result(), QDialog::Rejected);
        EXPECT_EQ(w.dlg->info.text, "One\r\nTwo");
        EXPECT_EQ(w.dlg->info.align, 2);
        EXPECT_EQ(w.dlg->info.opaque, 0);
    }
}

TEST(DlgText, ColourDialogsChangeTheColoursAndKeepTheCustomOnes) {
    Window w;
    EXPECT_EQ(QColorDialog::customColor(0), QColor(Qt::black));
    AnswerNext<QColorDialog>([](QColorDialog* d) {
        EXPECT_EQ(d->currentColor(), QColor(255, 0, 0));  // starts at the text colour
        QColorDialog::setCustomColor(5, QColor(10, 20, 30));
        d->setCurrentColor(QColor(0, 128, 0));
        d->accept();
    });
    w.Click(DlgText::kIdTextColor);
    EXPECT_EQ(w.dlg->info.fcolor, 0x008000u);
    EXPECT_EQ(w.Edit()->palette().color(QPalette::Text), QColor(0, 128, 0));

    w.Click(DlgText::kIdOpaque);
    AnswerNext<QColorDialog>([](QColorDialog* d) {
        d->setCurrentColor(QColor(200, 100, 50));
        d->reject();
    });
    w.Click(DlgText::kIdBoxColor);
    EXPECT_EQ(w.dlg->info.bcolor, 0xFF0000u);
    AnswerNext<QColorDialog>([](QColorDialog* d) {
        d->setCurrentColor(QColor(200, 100, 50));
        d->accept();
    });
    w.Click(DlgText::kIdBoxColor);
    EXPECT_EQ(w.dlg->info.bcolor, 0x3264C8u);
    EXPECT_EQ(w.Edit()->palette().color(QPalette::Base), QColor(200, 100, 50));

    // Another text window later in the run finds the custom colours as they were left.
    Window later;
    EXPECT_EQ(QColorDialog::customColor(5), QColor(10, 20, 30));
}

TEST(DlgText, FontDialogChangesOnlyTheFont) {
    Window w;
    // Taken back unchanged, the font stays as it was, face name and all.
    AnswerNext<QFontDialog>([](QFontDialog* d) {
        EXPECT_EQ(d->currentFont().family(), "Liberation Sans");  // what "Arial" is here
        d->accept();
    });
    w.Click(DlgText::kIdFont);
    EXPECT_EQ(w.dlg->info.font.faceName, "Arial");
    EXPECT_EQ(w.dlg->info.font.weight, 700);
    EXPECT_EQ(w.dlg->info.font.height, -20);

    AnswerNext<QFontDialog>([](QFontDialog* d) {
        EXPECT_EQ(d->currentFont().pointSizeF(), 15.0);  // 20 pixels at 96 dots an inch
        QFont serif("Liberation Serif");
        serif.setPointSize(18);
        serif.setItalic(true);
        serif.setUnderline(true);
        d->setCurrentFont(serif);
        d->accept();
    });
    w.Click(DlgText::kIdFont);
    const LogFont& f = w.dlg->info.font;
    EXPECT_EQ(f.faceName, "Liberation Serif");
    EXPECT_EQ(f.height, -24);
    EXPECT_EQ(f.italic, 1);
    EXPECT_EQ(f.underline, 1);
    EXPECT_EQ(f.weight, 400);
    EXPECT_EQ(f.charSet, 238);  // kept
    EXPECT_EQ(w.dlg->info.fcolor, 0x0000FFu);
    EXPECT_EQ(w.Edit()->font().pixelSize(), 24);
    EXPECT_TRUE(w.Edit()->font().italic());
}

TEST(DlgText, FontsTravelBetweenTheRecordAndQt) {
    LogFont cell{41, 0, 0, 0, 0, 0, 0, 0, 238, 0, 0, 2, 0, "Arial"};
    EXPECT_NEAR(QFontMetrics(FontFromLogFont(cell)).height(), 41, 1);
    LogFont none = cell;
    none.height = 0;
    EXPECT_EQ(FontFromLogFont(none).pixelSize(), 16);
    LogFont back;
    QFont longName(QString(40, QChar(0x00E9)));  // é is two bytes: 31 bytes would split one
    longName.setPixelSize(30);
    TakeFont(longName, back);
    EXPECT_EQ(back.faceName.size(), 30u);
    EXPECT_EQ(back.height, -30);
}

TEST(DlgText, TextStaysWithinTheRecordsLimit) {
    Window w;
    QPlainTextEdit* edit = w.Edit();
    edit->setPlainText(QString(5000, QLatin1Char('x')));
    EXPECT_EQ(edit->toPlainText().size(), 4095);

    // A key typed into a full text is refused where it is typed: the text and the caret stay.
    const QString full = QString(4093, QLatin1Char('x')) + "\n";  // a line end takes CR LF: 4095 bytes
    edit->setPlainText(full);
    ASSERT_EQ(edit->toPlainText(), full);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(edit, "b");
    EXPECT_EQ(edit->toPlainText(), full);
    EXPECT_EQ(edit->textCursor().position(), 0);

    // A paste keeps what fits at the caret; a character of two bytes does not fit in one.
    edit->setPlainText(QString(4093, QLatin1Char('x')));
    QTextCursor at = edit->textCursor();
    at.setPosition(10);
    edit->setTextCursor(at);
    edit->insertPlainText("123");
    EXPECT_EQ(edit->toPlainText(), QString(10, 'x') + "12" + QString(4083, 'x'));
    EXPECT_EQ(edit->textCursor().position(), 12);
    edit->setPlainText(QString(4094, QLatin1Char('x')));
    edit->moveCursor(QTextCursor::Start);
    edit->insertPlainText(QString::fromUtf8("\xC3\xA9"));
    EXPECT_EQ(edit->toPlainText(), QString(4094, 'x'));

    edit->setPlainText(QString(5000, QLatin1Char('x')));
    w.Click(DlgText::kIdOk);
    EXPECT_EQ(w.dlg->info.text.size(), 4095u);
}

// Values beyond the controls' ranges (from the text-tool settings) stay in the record; the window
// shows them as they are drawn, and hands them back unchanged when its controls were not touched.
TEST(DlgText, ValuesBeyondTheControlsRangesAreKept) {
    TextInfo odd = Sample();
    odd.opaque = 1;
    odd.roundRadius = 80;
    odd.transparency = 1.5f;
    Window w(odd);
    EXPECT_EQ(w.Value(DlgText::kIdRadiusValue), "10%");
    EXPECT_EQ(w.Control<SkinSlider>(DlgText::kIdRadius)->position(), 10);
    EXPECT_EQ(w.Value(DlgText::kIdTransparencyValue), "0%");
    w.Click(DlgText::kIdOk);
    EXPECT_EQ(w.dlg->info.roundRadius, 80);
    EXPECT_FLOAT_EQ(w.dlg->info.transparency, 1.5f);
}

TEST(DlgText, Screenshot) {
    // The record the program starts with: the defaults with the text-tool settings' own defaults.
    test::TempDir dir;
    TextInfo info = TextInfoFromProfile(dir.file("none.ini"));
    info.text = "Happy birthday\r\nGrandma!";
    Window w(info);
    const QImage shot = w.dlg->grab().toImage();
    EXPECT_EQ(shot.size(), QSize(400, 300));
    EXPECT_TRUE(shot.save(QString::fromStdString(test::ArtifactsDir() + "/text-window.png")));
    // What a person sees: the dark caption strip, and the preview with the text in white on its box.
    EXPECT_GT(test::DistinctColours(shot), 50);
    int darkCaption = 0, whiteInPreview = 0;
    for (int x = 0; x < 400; ++x) darkCaption += qGray(shot.pixel(x, 8)) < 90;
    for (int y = 50; y < 130; ++y)
        for (int x = 25; x < 260; ++x) whiteInPreview += qGray(shot.pixel(x, y)) > 235;
    EXPECT_GT(darkCaption, 300);
    EXPECT_GT(whiteInPreview, 1000);
}

}  // namespace
}  // namespace vt
