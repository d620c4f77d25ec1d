/*
 * Builds a modal, skinned message box whose size follows its text. The constructor does most of
 * the work: it picks icon and title from the type bits, fits and measures the text, and places the
 * controls from the result. Clicks go through the Finish overloads, which turn a button into a
 * result id and end the exec() that ShowMessageBox or ShowMessageBoxWithCheck waits in. The window
 * given to SetMainWindow is the parent when a caller names none.
 */
#include "ui/MessageBoxDlg.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTextLayout>
#include <algorithm>

#include "ui/Resources.h"
#include "ui/SkinControls.h"

namespace vt {

namespace {

// The QPointer turns null when the window is destroyed, so MainWindow() then returns null instead
// of a dangling pointer.
QPointer<QWidget>& MainWindowSlot() {
    static QPointer<QWidget> window;
    return window;
}

// Text of the box: deep blue, darker under the mouse, white on a pressed button.
const QColor kInk(0, 0, 204);
const QColor kInkHover(0, 0, 102);
const QColor kInkPressed(255, 255, 255);

constexpr int kIdCaption = 1172, kIdMessage = 1173, kIdIcon = 1174, kIdCloseBox = 1175, kIdCheck = 1176,
              kIdCheckText = 1177;
// The row of the check box, when the box has one, between the text and the buttons.
constexpr int kCheckRow = 24;

using namespace layout;

// The box is sized to its text: what depends on that size (the text's own, the icon's height, the
// close box's left edge and the buttons' row) is placed once the text is measured.
constexpr Row kLayout[] = {
    {kIdMessage, kLabel, {42, 50, 0, 0}},   {kIdIcon, kOwn, {10, 0, 32, 32}},
    {kIdCaption, kLabel, {10, 2, 120, 16}}, {kIdCloseBox, kCloseBox, {0, 3, 13, 13}},
    {kIdOk, kPush, {0, 0, 70, 20}},         {kIdCancel, kPush, {0, 0, 70, 20}},
    {kIdNo, kPush, {0, 0, 80, 20}},         {kIdCheck, Check(skin::ButtonStyle::Check), {0, 0, 13, 13}},
    {kIdCheckText, kLabel, {0, 0, 0, 0}},
};

}  // namespace

void SetMainWindow(QWidget* window) { MainWindowSlot() = window; }
QWidget* MainWindow() { return MainWindowSlot().data(); }

// Gives the width in e and the height in f. Once a 100 pixel line has made e 110, a line of 105
// changes nothing and one of 120 makes it 130, so the margin beside the widest line lies between 0
// and 10. With a line height of 16 each line adds 17 to f.
MessageBoxDlg::Measure MessageBoxDlg::MeasureWidths(const std::vector<int>& lineWidths, int lineHeight) {
    Measure m;
    for (int width : lineWidths) {
        // A line sets the width only when it is wider than the room already made, margin included.
        if (width > m.e) m.e = width + 10;
        m.f += lineHeight + 1;
    }
    return m;
}

// Splits only at line breaks and never wraps, so the text must already have been through FitText.
// An empty text still counts as one line.
MessageBoxDlg::Measure MessageBoxDlg::MeasureText(const QString& text, const QFont& font) {
    const QFontMetrics fm(font);
    std::vector<int> widths;
    for (const QString& line : text.split('\n')) widths.push_back(fm.horizontalAdvance(line));
    return MeasureWidths(widths, fm.height());
}

// Breaks text into lines of at most maxWidth pixels and cuts them to maxLines. The breaks are
// returned as '\n', so MeasureText sees the same lines as the label. The floor of two letters'
// width keeps a tiny or negative maxWidth usable.
QString MessageBoxDlg::FitText(const QString& text, const QFont& font, int maxWidth, int maxLines) {
    const QFontMetrics fm(font);
    maxWidth = std::max(maxWidth, fm.horizontalAdvance(QStringLiteral("MM")));
    QStringList lines;
    for (const QString& line : text.split('\n')) {
        if (fm.horizontalAdvance(line) <= maxWidth) {
            lines << line;
            continue;
        }
        QTextLayout layout(line, font);
        QTextOption option;
        // A word longer than the whole width, such as a long path, is broken inside rather than
        // left to run over.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine piece = layout.createLine(); piece.isValid(); piece = layout.createLine()) {
            piece.setLineWidth(maxWidth);
            // The blank a line was broken at stays behind.
            QString part = line.mid(piece.textStart(), piece.textLength());
            while (part.endsWith(' ')) part.chop(1);
            lines << part;
        }
        layout.endLayout();
    }
    // At least one line is kept even if the height allows none, which also keeps the indexing
    // below in range.
    maxLines = std::max(maxLines, 1);
    if (lines.size() > maxLines) {
        const QString last = lines.back();
        lines = lines.mid(0, maxLines);
        if (maxLines > 1) lines.back() = last;
        // The line before the cut ends in an ellipsis, within the width.
        QString& cut = lines[maxLines > 1 ? maxLines - 2 : 0];
        const QString ellipsis(QChar(0x2026));
        while (!cut.isEmpty() && fm.horizontalAdvance(cut + ellipsis) > maxWidth) {
            cut.chop(1);
            // A character outside the basic plane takes two UTF-16 units; once its second is
            // chopped, the first must go too or half a character would remain.
            if (!cut.isEmpty() && cut.back().isHighSurrogate()) cut.chop(1);
        }
        cut += ellipsis;
    }
    return lines.join('\n');
}

// The order matters: the text is fitted, then measured, then the box is sized, and only then can
// the controls that depend on its size be placed. The low four bits of type choose the buttons,
// the next four the icon.
MessageBoxDlg::MessageBoxDlg(const QString& text, const QString& caption, unsigned type, QWidget* parent,
                             const QString& checkText)
    : SkinWindow(MessageBoxPieces(), kDragStrip, parent ? parent : MainWindow()), type_(type) {
    // Taken from parentWidget() and not from parent, so that it includes the fallback to the main
    // window. It is null when there is neither.
    QWidget* reference = parentWidget();
    setModal(true);

    int iconId = res::kIconInformation;
    QString word = QStringLiteral("Information");
    switch (type & 0xF0) {
        case kBoxIconError:
            iconId = res::kIconError;
            word = QStringLiteral("Error");
            break;
        case kBoxIconWarning:
            iconId = res::kIconWarning;
            word = QStringLiteral("Warning");
            break;
        case kBoxIconQuestion:
            iconId = res::kIconQuestion;
            word = QStringLiteral("Question");
            break;
        default:
            break;
    }
    const QString title = caption.isEmpty() ? word : caption;
    setWindowTitle(title);

    AddControls(kLayout, [this](const Row&) { return new QLabel(this); });
    message_ = controlAs<SkinLabel>(kIdMessage);
    message_->setText(text);
    message_->setFont(skin::Font(skin::FontRole::Message));
    message_->setColor(kInk);
    message_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The label starts where the icon ends; the measured margin leaves room to keep them apart.
    message_->setIndent(8);

    // The box never grows past the screen it shows on (a page on the update server chooses the
    // version it names): the text is fitted to it, with 10 pixels to spare around the box.
    const bool withCheck = !checkText.isEmpty();
    const int extra = withCheck ? kCheckRow : 0;
    const QScreen* screen = reference ? reference->screen() : QGuiApplication::primaryScreen();
    const QRect screenArea = screen ? screen->availableGeometry() : QRect();
    if (screenArea.isValid()) {
        // The 70 is the 60 the box adds to the measured width plus the 10 of its margin; 102 is
        // the fixed height around the text. On a 1920 by 1040 area with a line step of 17, the
        // text may be 1830 wide and 918 / 17 = 54 lines high, giving a box of at most 1900 by 1020
        // if the check row is absent.
        const int lineStep = QFontMetrics(message_->font()).height() + 1;
        message_->setText(FitText(text, message_->font(), screenArea.width() - 20 - 70,
                                  (screenArea.height() - 20 - 102 - extra) / lineStep));
    }
    const Measure m = MeasureText(message_->text(), message_->font());
    const QFont checkFont = skin::Font(skin::FontRole::Label);
    const int checkTextWidth = withCheck ? QFontMetrics(checkFont).horizontalAdvance(checkText) + 4 : 0;
    const bool three = (type & 0xF) == kBoxSaveDiscardCancel;
    // The minimum widths leave room for the buttons: three span 228 pixels and two span 144. A
    // check row needs 42 on the left, 18 for the box and its gap, the words, and 20 on the right.
    const int w = std::max({m.e + 60, three ? 260 : 180, withCheck ? 42 + 18 + checkTextWidth + 20 : 0});
    const int h = m.f + 102 + extra;
    setFixedSize(w, h);

    QRect area;
    if (reference) {
        area = QRect(reference->mapToGlobal(QPoint(0, 0)), reference->size());
    } else if (screenArea.isValid()) {
        area = screenArea;
    } else {
        area = QRect(0, 0, w, h);
    }
    QPoint at(area.left() + (area.width() - w) / 2, area.top() + (area.height() - h) / 2);
    // Centred over a window near the screen's edge, the box would hang over it.
    if (screenArea.isValid() && w <= screenArea.width() && h <= screenArea.height()) {
        at.setX(std::clamp(at.x(), screenArea.left(), screenArea.right() + 1 - w));
        at.setY(std::clamp(at.y(), screenArea.top(), screenArea.bottom() + 1 - h));
    }
    move(at);

    const qreal dpr = reference ? reference->devicePixelRatioF() : qApp->devicePixelRatio();
    icon_ = controlAs<QLabel>(kIdIcon);
    icon_->setObjectName(QString::number(kIdIcon));
    // Centres the icon on the text: with m.f at 34 the icon spans 52 to 84 and the label 50 to 86,
    // both around 68.
    icon_->move(10, (m.f + 70) / 2);
    icon_->setPixmap(res::ResourcePixmap(iconId, dpr));

    message_->resize(m.e + 10, m.f + 2);

    caption_ = controlAs<SkinLabel>(kIdCaption);
    caption_->setText(title);
    QFont captionFont = skin::Font(skin::FontRole::Label);
    captionFont.setWeight(QFont::Bold);
    caption_->setFont(captionFont);
    caption_->setColor(kInk);
    // Mouse presses on the title pass through to the window under it.
    caption_->setAttribute(Qt::WA_TransparentForMouseEvents);

    close_ = controlAs<SkinButton>(kIdCloseBox);
    close_->setPictures(res::ResourcePixmap(res::kBoxCloseNormal, dpr),
                        res::ResourcePixmap(res::kBoxClosePressed, dpr),
                        res::ResourcePixmap(res::kBoxCloseNormal, dpr));
    close_->move(w - 21, 3);
    // Closing the box counts as the negative answer: No in a yes/no box, Cancel in the others,
    // even where no Cancel button shows.
    connect(close_, &QAbstractButton::clicked, this, [this] { Finish(false); });

    const unsigned buttons = type & 0xF;
    const bool yesNo = buttons == kBoxYesNo;
    const bool two = yesNo || buttons == kBoxOkCancel;
    auto makeButton = [&](int id, const QString& label) {
        auto* b = controlAs<SkinButton>(id);
        b->setText(label);
        b->setPictures(res::ResourcePixmap(res::kBoxButtonNormal, dpr),
                       res::ResourcePixmap(res::kBoxButtonPressed, dpr),
                       res::ResourcePixmap(res::kBoxButtonHover, dpr));
        b->setTextColors(kInk, kInkHover, kInkPressed);
        b->setFont(skin::Font(skin::FontRole::Button));
        return b;
    };
    ok_ = makeButton(kIdOk, three   ? QStringLiteral("Save")
                            : yesNo ? QStringLiteral("Yes")
                                    : QStringLiteral("OK"));
    cancel_ = makeButton(kIdCancel, yesNo ? QStringLiteral("No") : QStringLiteral("Cancel"));
    // The layout creates every control for every box; those this kind doesn't use are hidden
    // below.
    auto* discard = makeButton(kIdNo, QStringLiteral("Don't save"));
    auto* check = controlAs<SkinButton>(kIdCheck);
    auto* checkLabel = controlAs<SkinLabel>(kIdCheckText);
    if (withCheck) {
        // Set only when there is a check row, so checked() and eventFilter() test it for null
        // first.
        check_ = check;
        check_->move(42, m.f + 62);
        checkLabel->setText(checkText);
        checkLabel->setFont(checkFont);
        checkLabel->setColor(kInk);
        checkLabel->setGeometry(42 + 18, m.f + 59, checkTextWidth, 18);
        // The words tick the box as the box itself does.
        checkLabel->installEventFilter(this);
    } else {
        check->hide();
        checkLabel->hide();
    }
    const int y = m.f + 62 + extra;
    if (three) {
        discard_ = discard;
        // The three buttons stand 4 pixels apart and centred as a group: at a width of 260 they
        // span 16 to 86, 90 to 170 and 174 to 244.
        ok_->move(w / 2 - 114, y);
        discard_->move(w / 2 - 40, y);
        cancel_->move(w / 2 + 44, y);
        connect(discard_, &QAbstractButton::clicked, this, [this] { Finish(kIdNo); });
        // The Tab key walks them as they stand.
        setTabOrder(ok_, discard_);
        setTabOrder(discard_, cancel_);
    } else if (two) {
        discard->hide();
        ok_->move(w / 2 - 72, y);
        cancel_->move(w / 2 + 2, y);
    } else {
        discard->hide();
        ok_->move(w / 2 - 35, y);
        cancel_->hide();
    }
    connect(ok_, &QAbstractButton::clicked, this, [this] { Finish(true); });
    connect(cancel_, &QAbstractButton::clicked, this, [this] { Finish(false); });
    // Enter presses the first button; Space the one with the focus, which starts on it too.
    SetDefaultButton(ok_);
    ok_->setFocus(Qt::OtherFocusReason);
}

bool MessageBoxDlg::checked() const { return check_ && check_->isChecked(); }

// A left release on the words toggles the box and is consumed here; the rest goes on to
// SkinWindow.
bool MessageBoxDlg::eventFilter(QObject* watched, QEvent* event) {
    if (check_ && watched == control(kIdCheckText) && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        check_->toggle();
        return true;
    }
    return SkinWindow::eventFilter(watched, event);
}

// Maps a positive or negative answer to the id for this kind of box. Save reports kIdYes, not
// kIdOk, although its button has the id kIdOk; "Don't save" bypasses this overload and passes
// kIdNo directly.
void MessageBoxDlg::Finish(bool positive) {
    const unsigned buttons = type_ & 0xF;
    if (buttons == kBoxSaveDiscardCancel) {
        Finish(positive ? kIdYes : kIdCancel);
        return;
    }
    const bool yesNo = type_ & kBoxYesNo;
    Finish(positive ? (yesNo ? kIdYes : kIdOk) : (yesNo ? kIdNo : kIdCancel));
}

void MessageBoxDlg::Finish(int result) {
    result_ = result;
    done(result_);
}

// exec() runs its own event loop, so the program's other events are still handled while the caller
// waits.
int ShowMessageBox(const QString& text, const QString& caption, unsigned type, QWidget* parent) {
    MessageBoxDlg box(text, caption, type, parent);
    box.exec();
    return box.result();
}

// The tick is returned whatever button closed the box, Cancel included, so the caller decides
// whether it counts.
CheckedAnswer ShowMessageBoxWithCheck(const QString& text, const QString& caption, unsigned type,
                                      const QString& checkText, QWidget* parent) {
    MessageBoxDlg box(text, caption, type, parent, checkText);
    box.exec();
    return {box.result(), box.checked()};
}

}  // namespace vt
