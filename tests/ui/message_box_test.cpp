/*
 * Checks the message box from its parts outwards: first the static measuring and fitting of text,
 * then the layout a box gives itself, then the answers of a modal run, and last a picture of the
 * finished look. The measured width e and height f carry through the tests, because the expected
 * sizes and positions of the box and its controls are built from them. Most tests construct
 * MessageBoxDlg directly and read its controls, while RunBox goes through ShowMessageBox and acts
 * from a timer inside the modal loop. The main window set with SetMainWindow is shared between
 * tests, so the test that sets it leaves it null.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>

#include "ShotChecks.h"
#include "TestSupport.h"
#include "ui/MessageBoxDlg.h"
#include "ui/Resources.h"
#include "ui/SkinControls.h"

namespace vt {
namespace {

// The order of the lines matters. A line wider than the width so far sets it to that line plus 10,
// and one that fits changes nothing: 100 gives 110, where 105 still fits, but 105 first gives 115.
// A single line of width 0 gets no margin and stays 0.
TEST(MessageBoxMeasure, WidestLineSetsTheWidthPlusMargin) {
    const struct {
        std::vector<int> widths;
        int e;
    } cases[] = {
        {{80}, 90},        {{200}, 210},      {{100, 105}, 110},  // 105 fits in the room the first line made
        {{105, 100}, 115}, {{100, 111}, 121},                     // wider than that room: it sets the width
        {{0}, 0},
    };
    for (const auto& c : cases) {
        const MessageBoxDlg::Measure m = MessageBoxDlg::MeasureWidths(c.widths, 14);
        EXPECT_EQ(m.e, c.e) << c.widths.back();
        // Each line is one pixel higher than the 14 passed in, so one line gives 15 and two give
        // 30.
        EXPECT_EQ(m.f, int(c.widths.size()) * 15);
    }
}

// A monospace font whose every character is exactly 8 pixels wide, so lines of known width.
QFont EightPixelFont() {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(13);
    // The spacing is added to a character's own advance, so 8 - advance brings the sum to 8, also
    // when the advance is larger and the spacing negative. It is worked out from '0' alone and
    // suits other characters only because a monospace font gives them the same advance.
    const qreal advance = QFontMetricsF(font).horizontalAdvance(QLatin1Char('0'));
    font.setLetterSpacing(QFont::AbsoluteSpacing, 8 - advance);
    return font;
}

TEST(MessageBoxMeasure, MeasuresRealLinesInTheFont) {
    const QFont font = EightPixelFont();
    const QFontMetrics fm(font);
    // The widths expected below rest on 8 pixels a character. If the font does not deliver them,
    // the test stops here rather than blame the measuring.
    ASSERT_EQ(fm.horizontalAdvance(QString(10, '0')), 80);
    ASSERT_EQ(fm.horizontalAdvance(QString(25, '0')), 200);
    const int h = fm.height();
    // The empty line between two breaks counts in full: the last case is three lines high, though
    // only two have text. The widths are 25 × 8 + 10 = 210 whichever line comes first, as the
    // longer one decides.
    const struct {
        QString text;
        int e, f;
    } cases[] = {
        {QString(10, '0'), 90, h + 1},
        {QString(25, '0'), 210, h + 1},
        {QString(10, '0') + "\n" + QString(25, '0'), 210, 2 * (h + 1)},
        {QString(25, '0') + "\n\n" + QString(10, '0'), 210, 3 * (h + 1)},
    };
    for (const auto& c : cases) {
        const MessageBoxDlg::Measure m = MessageBoxDlg::MeasureText(c.text, font);
        EXPECT_EQ(m.e, c.e) << c.text.toStdString();
        EXPECT_EQ(m.f, c.f) << c.text.toStdString();
    }
}

// The widget's area in screen coordinates, without any window frame. The box is centred over this
// rectangle.
QRect Global(QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// With 8 pixels a character, 80 pixels hold ten. "three four" is exactly ten and stays whole,
// while 25 letters without a space are cut into 10, 10 and 5. When there are too many lines, the
// last one is kept and the ellipsis closes the line before the gap. Eleven letters on a single
// line become nine and an ellipsis, ten characters again. A line count of 0 still leaves one line
// of text.
TEST(MessageBoxMeasure, TextIsFittedToTheRoomGiven) {
    const QFont font = EightPixelFont();
    const QString ellipsis(QChar(0x2026));
    const struct {
        QString text;
        int width, lines;
        QString fitted;
    } cases[] = {
        {"short\nlines", 80, 5, "short\nlines"},
        {"one two three four", 80, 5, "one two\nthree four"},             // broken between words
        {QString(25, 'x'), 80, 5, "xxxxxxxxxx\nxxxxxxxxxx\nxxxxx"},       // and anywhere in a long one
        {"a\nb\nc\nd\ne\nask?", 80, 4, "a\nb\nc" + ellipsis + "\nask?"},  // the end stays
        {QString(10, 'x'), 80, 0, QString(10, 'x')},
        {QString(11, 'x'), 80, 1, QString(9, 'x') + ellipsis},
    };
    for (const auto& c : cases) {
        const QString fitted = MessageBoxDlg::FitText(c.text, font, c.width, c.lines);
        EXPECT_EQ(fitted, c.fitted) << c.text.toStdString();
        // Fitting by count is not enough: the ellipsis is a character too, and each resulting line
        // has to stay within the width with it included.
        for (const QString& line : fitted.split('\n'))
            EXPECT_LE(QFontMetrics(font).horizontalAdvance(line), c.width) << line.toStdString();
    }
}

// A text far wider than the screen (a version of 3,000 characters in the update question) is
// wrapped to it: the box stays on the screen and still ends with the question.
TEST(MessageBoxLayout, NeverWiderOrTallerThanTheScreen) {
    QWidget parent;
    parent.setGeometry(40, 40, 640, 480);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    const QRect screen = parent.screen()->availableGeometry();
    // Three ways to be too long: digits with no place to break, the same length with spaces to
    // break at, and ten times as many digits, which cannot fit even when wrapped at the full
    // width. Each is tried with and without the words for a check box, which takes a row of its
    // own and leaves less height for the text.
    for (const QString& version : {QString(3000, '9'), QString("4.4.0 ").repeated(500), QString(30000, '9')})
        for (const QString& check : {QString(), QString("Don't ask again")}) {
            const QString text = "This product has the newest version " + version + ",download it right now?";
            MessageBoxDlg box(text, "Information", kBoxYesNo | kBoxIconInformation, &parent, check);
            box.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
            EXPECT_TRUE(screen.contains(QRect(box.pos(), box.size())))
                << box.width() << " x " << box.height() << " at " << box.x() << "," << box.y();
            const QString shown = box.messageLabel()->text();
            // The beginning and the end must both survive, so whatever has to be left out comes
            // from the middle of the text.
            EXPECT_TRUE(shown.startsWith("This product has the newest version"))
                << shown.left(80).toStdString();
            EXPECT_TRUE(shown.endsWith("download it right now?")) << shown.right(80).toStdString();
            // A label smaller than its size hint would clip the text, even though the box itself
            // fits on the screen.
            EXPECT_GE(box.messageLabel()->width(), box.messageLabel()->sizeHint().width());
            EXPECT_GE(box.messageLabel()->height(), box.messageLabel()->sizeHint().height());
            // With Yes and No the cancel button is the right-hand one in the bottom row, so it
            // would be the first to fall outside a box cut short.
            EXPECT_TRUE(QRect(QPoint(0, 0), box.size()).contains(box.cancelButton()->geometry()));
        }
    MessageBoxDlg box("This product has the newest version " + QString(3000, '9') + ",download it right now?",
                      "Information", kBoxYesNo | kBoxIconInformation, &parent);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    ASSERT_TRUE(box.grab().save(QString::fromStdString(test::ArtifactsDir() + "/message-box-long.png")));
}

TEST(MessageBoxLayout, SizedToItsTextAndCentredOverItsParent) {
    QWidget parent;
    parent.setGeometry(130, 90, 640, 480);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    const QString text =
        "The photo could not be read.\nIt may be damaged or in a format this program does not know.\nOK";
    MessageBoxDlg box(text, "Open Photo", kBoxOkCancel | kBoxIconWarning, &parent);

    // Measured with the label's own font, so the expected numbers follow whatever font the box
    // uses on this machine. The checks down to show() read a box that has not been shown, so the
    // constructor alone must have placed everything.
    const MessageBoxDlg::Measure m = MessageBoxDlg::MeasureText(text, box.messageLabel()->font());
    const QFontMetrics fm(box.messageLabel()->font());
    EXPECT_EQ(m.e, fm.horizontalAdvance("It may be damaged or in a format this program does not know.") + 10);
    EXPECT_EQ(m.f, 3 * (fm.height() + 1));
    // The text width plus 60, but at least 180, and the text height plus 102. With e = 400 and f =
    // 45 the box would be 460 × 147.
    const int w = std::max(m.e + 60, 180), h = m.f + 102;
    // If the minimum of 180 decided the width, the size check below would say nothing about the
    // measured text.
    ASSERT_GT(w, 180) << "the long line must widen the box";
    EXPECT_EQ(box.size(), QSize(w, h));
    const QRect ref = Global(&parent);
    EXPECT_EQ(box.pos(),
              QPoint(ref.left() + (ref.width() - w) / 2, ref.top() + (ref.height() - m.f - 102) / 2));

    // The icon is centred on the message label: the label's middle is 50 + (f + 2) / 2 and the
    // icon's is (f + 70) / 2 + 16, both f / 2 + 51. The label starts at 42, the icon's right edge,
    // and ends 8 pixels before the right side of the box.
    EXPECT_EQ(box.iconLabel()->geometry(), QRect(10, (m.f + 70) / 2, 32, 32));
    EXPECT_EQ(box.messageLabel()->geometry(), QRect(42, 50, m.e + 10, m.f + 2));
    EXPECT_EQ(box.closeBox()->geometry(), QRect(w - 21, 3, 13, 13));
    EXPECT_EQ(box.captionLabel()->geometry(), QRect(10, 2, 120, 16));
    // The two buttons stand on either side of the middle with 4 pixels between them: the first
    // ends at w / 2 - 2 and the second begins at w / 2 + 2. Below them 20 pixels remain.
    EXPECT_EQ(box.okButton()->geometry(), QRect(w / 2 - 72, m.f + 62, 70, 20));
    EXPECT_EQ(box.cancelButton()->geometry(), QRect(w / 2 + 2, m.f + 62, 70, 20));
    // isHidden() tells whether the button itself was hidden. isVisible() would be false here in
    // either case, because the box has not been shown yet.
    EXPECT_FALSE(box.cancelButton()->isHidden());
    EXPECT_EQ(box.captionLabel()->text(), "Open Photo");
    EXPECT_EQ(box.okButton()->text(), "OK");
    EXPECT_EQ(box.cancelButton()->text(), "Cancel");
    EXPECT_EQ(box.captionLabel()->color(), QColor(0, 0, 204));
    EXPECT_EQ(box.messageLabel()->color(), QColor(0, 0, 204));

    // Every line of the text fits its label.
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    EXPECT_GE(box.messageLabel()->width(), box.messageLabel()->sizeHint().width());
    EXPECT_GE(box.messageLabel()->height(), box.messageLabel()->sizeHint().height());
}

// In the type, the low hex digit chooses the buttons and the next one the icon: 0x24 is a question
// with Yes and No, 0x21 the same question with OK and Cancel. An icon digit that is not known, as
// in 0x53, falls back to Information. With an empty caption the box shows the word that belongs to
// the icon.
TEST(MessageBoxLayout, TypeChoosesCaptionWordIconAndButtons) {
    const struct {
        unsigned type;
        const char* word;
        int icon;
        const char *ok, *cancel;  // cancel null: one button
    } cases[] = {
        {0x00, "Information", res::kIconInformation, "OK", nullptr},
        {0x40, "Information", res::kIconInformation, "OK", nullptr},
        {0x10, "Error", res::kIconError, "OK", nullptr},
        {0x30, "Warning", res::kIconWarning, "OK", nullptr},
        {0x21, "Question", res::kIconQuestion, "OK", "Cancel"},
        {0x44, "Information", res::kIconInformation, "Yes", "No"},
        {0x24, "Question", res::kIconQuestion, "Yes", "No"},
        {0x53, "Information", res::kIconInformation, "OK", nullptr},  // unknown buttons: one OK
    };
    for (const auto& c : cases) {
        QWidget parent;
        parent.resize(500, 400);
        MessageBoxDlg box("Short", QString(), c.type, &parent);
        EXPECT_EQ(box.captionLabel()->text(), c.word) << c.type;
        // The icon is compared at the parent's pixel ratio, because the same resource painted at
        // another ratio has other pixels.
        EXPECT_EQ(box.iconLabel()->pixmap().toImage(),
                  res::ResourcePixmap(c.icon, parent.devicePixelRatioF()).toImage())
            << c.type;
        EXPECT_EQ(box.okButton()->text(), c.ok) << c.type;
        const int w = box.width();
        // The box is always the text height plus 102, so the text height can be taken back from it
        // without measuring again.
        const int f = box.height() - 102;
        if (c.cancel) {
            EXPECT_FALSE(box.cancelButton()->isHidden()) << c.type;
            EXPECT_EQ(box.cancelButton()->text(), c.cancel);
            EXPECT_EQ(box.okButton()->x(), w / 2 - 72);
        } else {
            EXPECT_TRUE(box.cancelButton()->isHidden()) << c.type;
            // A lone button is centred: 35 is half of its 70 pixels, which puts it at 55 in a box
            // 180 wide.
            EXPECT_EQ(box.okButton()->geometry(), QRect(w / 2 - 35, f + 62, 70, 20)) << c.type;
        }
        EXPECT_EQ(w, 180) << "a short text keeps the narrowest box";
        EXPECT_EQ(box.discardButton(), nullptr);
    }

    // The question before closing: three buttons in a row, "Don't save" between the two others.
    QWidget parent;
    parent.resize(500, 400);
    MessageBoxDlg box("Short", QString(), kBoxSaveDiscardCancel | kBoxIconQuestion, &parent);
    ASSERT_NE(box.discardButton(), nullptr);
    EXPECT_EQ(box.okButton()->text(), "Save");
    EXPECT_EQ(box.discardButton()->text(), "Don't save");
    EXPECT_EQ(box.cancelButton()->text(), "Cancel");
    EXPECT_LT(box.okButton()->geometry().right(), box.discardButton()->x());
    EXPECT_LT(box.discardButton()->geometry().right(), box.cancelButton()->x());
    EXPECT_GE(box.cancelButton()->x() - box.okButton()->x(), 70);
    EXPECT_LE(box.cancelButton()->geometry().right(), box.width() - 10);
    // The Tab key must follow the order seen on the screen, which depends on the focus chain and
    // not on the positions.
    EXPECT_EQ(box.okButton()->nextInFocusChain(), box.discardButton());
    EXPECT_EQ(box.discardButton()->nextInFocusChain(), box.cancelButton());
    // "Don't save" answers with the same id as "No", so a caller tells it apart from Cancel by
    // kIdNo.
    box.discardButton()->click();
    EXPECT_EQ(box.result(), kIdNo);
}

TEST(MessageBoxLayout, WithoutParentCentresOnTheMainWindowOrTheScreen) {
    QWidget main;
    main.setGeometry(300, 200, 800, 600);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    SetMainWindow(&main);
    {
        MessageBoxDlg box("Saved.", QString(), kBoxOk, nullptr);
        // A box given no parent takes the main window as its parent, which also decides where it
        // is centred: x is 300 + (800 - 180) / 2 = 610.
        EXPECT_EQ(box.parentWidget(), &main);
        const int f = box.height() - 102;
        EXPECT_EQ(box.pos(), QPoint(300 + (800 - 180) / 2, 200 + (600 - f - 102) / 2));
    }
    // From here on there is no main window to fall back on, although the widget still exists, so
    // the box must use the available area of the primary screen.
    SetMainWindow(nullptr);
    EXPECT_EQ(MainWindow(), nullptr);
    {
        MessageBoxDlg box("Saved.", QString(), kBoxOk, nullptr);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const int f = box.height() - 102;
        EXPECT_EQ(box.pos(), QPoint(screen.left() + (screen.width() - 180) / 2,
                                    screen.top() + (screen.height() - f - 102) / 2));
    }
    // A main window that goes away is forgotten.
    {
        // The window is deleted without telling SetMainWindow. MainWindow() must notice this
        // itself and give null, not a pointer to a deleted widget.
        auto* gone = new QWidget;
        SetMainWindow(gone);
        delete gone;
        EXPECT_EQ(MainWindow(), nullptr);
    }
}

// Runs the box modally and, once it shows, does what the user would; returns ShowMessageBox's result.
int RunBox(unsigned type, const std::function<void(MessageBoxDlg&)>& act) {
    // Stays false when no message box was found, which lets the check at the end tell a missing
    // box from a wrong answer.
    bool acted = false;
    // Queued before the box opens, because ShowMessageBox does not return until the box is closed.
    // The timer fires once the box's own event loop runs. The lambda may hold references to locals
    // since this function is still waiting at that point.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<MessageBoxDlg*>(QApplication::activeModalWidget());
        if (!box) {
            // Nothing to act on: close whatever is open so the test fails instead of hanging.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* b = qobject_cast<MessageBoxDlg*>(w)) b->reject();
            return;
        }
        acted = true;
        act(*box);
    });
    QWidget parent;
    parent.resize(400, 300);
    const int result = ShowMessageBox("Replace the photo?", QString(), type, &parent);
    // EXPECT and not ASSERT: a fatal assertion returns without a value and does not compile in a
    // function that returns int.
    EXPECT_TRUE(acted) << "the box was not the active modal window";
    return result;
}

TEST(MessageBoxLayout, ACheckBoxRowGoesBetweenTheTextAndTheButtons) {
    QWidget parent;
    parent.setGeometry(130, 90, 640, 480);
    const QString text = "Can't find camera device!Insert or Re-detect?";
    // The same box without the check box serves as the measure: the row may add height but must
    // not change the width or move the text.
    MessageBoxDlg plain(text, "Tip", kBoxYesNo | kBoxIconQuestion, &parent);
    EXPECT_EQ(plain.checkBox(), nullptr);
    MessageBoxDlg box(text, "Tip", kBoxYesNo | kBoxIconQuestion, &parent, "Don't ask again");
    ASSERT_NE(box.checkBox(), nullptr);
    const MessageBoxDlg::Measure m = MessageBoxDlg::MeasureText(text, box.messageLabel()->font());
    EXPECT_EQ(box.size(), QSize(plain.width(), plain.height() + 24));
    // The check box takes the height where the buttons would have started, f + 62, and the buttons
    // move down by 24 to f + 86. Its left edge lines up with the message text.
    EXPECT_EQ(box.checkBox()->geometry(), QRect(42, m.f + 62, 13, 13));
    EXPECT_EQ(box.okButton()->geometry(), plain.okButton()->geometry().translated(0, 24));
    EXPECT_EQ(box.messageLabel()->geometry(), plain.messageLabel()->geometry());

    // The box and its words both tick it; the answer carries it.
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    EXPECT_FALSE(box.checked());
    QTest::mouseClick(box.checkBox(), Qt::LeftButton);
    EXPECT_TRUE(box.checked());
    // The box offers no accessor for the words beside the check box, so the label is found by its
    // text.
    SkinLabel* words = nullptr;
    for (auto* label : box.findChildren<SkinLabel*>())
        if (label->text() == "Don't ask again") words = label;
    ASSERT_NE(words, nullptr);
    EXPECT_TRUE(words->isVisible());
    // Clicking the words toggles, it does not just tick: the first click clears the tick set above
    // and the second sets it again.
    QTest::mouseClick(words, Qt::LeftButton);
    EXPECT_FALSE(box.checked());
    QTest::mouseClick(words, Qt::LeftButton);
    EXPECT_TRUE(box.checked());
    QImage shot = box.grab().toImage();
    ASSERT_TRUE(shot.save(QString::fromStdString(test::ArtifactsDir() + "/message-box-check.png")));
    // The tick must still be readable after the box has closed, and also when the answer is No.
    QTest::mouseClick(box.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(box.result(), kIdNo);
    EXPECT_TRUE(box.checked());
}

// 68 is 0x44, Information with Yes and No. There the close box counts as No, but Escape gives
// Cancel although no such button is shown. With a single OK button, neither Escape nor the close
// box may pass for OK.
TEST(MessageBoxResult, ButtonsCloseBoxAndEscape) {
    const auto ok = [](MessageBoxDlg& b) { QTest::mouseClick(b.okButton(), Qt::LeftButton); };
    const auto cancel = [](MessageBoxDlg& b) { QTest::mouseClick(b.cancelButton(), Qt::LeftButton); };
    const auto close = [](MessageBoxDlg& b) { QTest::mouseClick(b.closeBox(), Qt::LeftButton); };
    const auto escape = [](MessageBoxDlg& b) { QTest::keyClick(&b, Qt::Key_Escape); };
    const struct {
        unsigned type;
        std::function<void(MessageBoxDlg&)> act;
        const char* what;
        int expected;
    } cases[] = {
        {68, ok, "Yes", kIdYes},
        {68, cancel, "No", kIdNo},
        {68, close, "close box", kIdNo},
        {68, escape, "Esc", kIdCancel},
        {0, ok, "OK", kIdOk},
        {0, escape, "Esc", kIdCancel},
        {0, close, "close box", kIdCancel},
        {1, ok, "OK", kIdOk},
        {1, cancel, "Cancel", kIdCancel},
        {0x31, close, "close box", kIdCancel},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunBox(c.type, c.act), c.expected) << "type " << c.type << ", " << c.what;
}

// The look: a question with two buttons over a skinned window, saved for a person to check.
TEST(MessageBoxLook, Screenshot) {
    SkinWindow parent(MainWindowPieces(), 38, nullptr);
    parent.setGeometry(100, 100, 520, 320);
    auto* title = new SkinLabel(1, "Varn Tessaly", &parent);
    title->setGeometry(20, 10, 280, 18);
    title->setColor(Qt::white);
    title->setFont(skin::Font(skin::FontRole::Title));
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    MessageBoxDlg box("The assembly has changed.\nSave the project before closing?", QString(),
                      kBoxYesNo | kBoxIconQuestion, &parent);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    // The enter event is sent by hand, so the hover look does not depend on where the real mouse
    // pointer is.
    QEnterEvent enter(QPointF(30, 10), QPointF(30, 10), QPointF(30, 10));
    QApplication::sendEvent(box.okButton(), &enter);
    // Grabbing the parent leaves out the box, which is a window of its own. It is therefore
    // grabbed separately and painted in at its offset from the parent.
    QImage shot = parent.grab().toImage();
    {
        QPainter p(&shot);
        p.drawPixmap(box.pos() - parent.pos(), box.grab());
    }
    ASSERT_TRUE(shot.save(QString::fromStdString(test::ArtifactsDir() + "/message-box.png")));
    // The parent's dark strip and light body around the box; the box's own light strip, its blue
    // question disc, and only the button under the mouse rimmed in the accent colour.
    const skin::Palette& c = skin::Colors();
    // Top-left corner of the box within the picture. Positions inside the box are added to it
    // below.
    const QPoint box0 = box.pos() - parent.pos();
    EXPECT_GT(test::DistinctColours(shot), 50);
    EXPECT_TRUE(test::ColourAt(shot, {parent.width() - 60, 19}, c.strip, 16)) << "the parent's strip";
    EXPECT_TRUE(test::ColourAt(shot, {50, 250}, test::Middle(c.windowTop, c.windowBottom), 8))
        << "the parent's body";
    // This point is chosen to miss both the caption, which ends at 130, and the close box at the
    // right. At the smallest width of 180 it is exactly x = 130, with the close box starting at
    // 159.
    EXPECT_TRUE(test::ColourAt(shot, box0 + QPoint(box.width() / 2 + 40, 8), c.boxStrip, 16))
        << "the box's strip";
    // The rectangle begins above the icon, whose top is at (f + 70) / 2, so part of it is box
    // background and a fifth in the disc's colour is enough.
    EXPECT_GT(test::ShareOf(shot, QRect(box0 + QPoint(10, 30), QSize(40, 40)), c.questionBottom, 60), 0.2)
        << "the question disc";
    // Share of a button's area in the accent colour. A rim one pixel wide on a 70 × 20 button is
    // 176 of 1400 pixels, about 13 %, well clear of both limits below.
    const auto rim = [&](const SkinButton* b) {
        return test::ShareOf(shot, QRect(box0 + b->geometry().topLeft(), b->size()), c.accent, 30);
    };
    EXPECT_GT(rim(box.okButton()), 0.05);
    EXPECT_LT(rim(box.cancelButton()), 0.01);
}

}  // namespace
}  // namespace vt
