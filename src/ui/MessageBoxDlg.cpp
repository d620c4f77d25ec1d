#include "ui/MessageBoxDlg.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <algorithm>

#include "ui/Resources.h"
#include "ui/SkinControls.h"

namespace vt {

namespace {

QPointer<QWidget>& MainWindowSlot() {
    static QPointer<QWidget> window;
    return window;
}

// Text of the box: deep blue, darker under the mouse, white on a pressed button.
const QColor kInk(0, 0, 204);
const QColor kInkHover(0, 0, 102);
const QColor kInkPressed(255, 255, 255);

constexpr int kIdCaption = 1172, kIdMessage = 1173, kIdIcon = 1174, kIdCloseBox = 1175;

}  // namespace

void SetMainWindow(QWidget* window) { MainWindowSlot() = window; }
QWidget* MainWindow() { return MainWindowSlot().data(); }

MessageBoxDlg::Measure MessageBoxDlg::MeasureWidths(const std::vector<int>& lineWidths, int lineHeight) {
    Measure m;
    for (int width : lineWidths) {
        // A line sets the width only when it is wider than the room already made, margin included.
        if (width > m.e) m.e = width + 10;
        m.f += lineHeight + 1;
    }
    return m;
}

MessageBoxDlg::Measure MessageBoxDlg::MeasureText(const QString& text, const QFont& font) {
    const QFontMetrics fm(font);
    std::vector<int> widths;
    for (const QString& line : text.split('\n')) widths.push_back(fm.horizontalAdvance(line));
    return MeasureWidths(widths, fm.height());
}

MessageBoxDlg::MessageBoxDlg(const QString& text, const QString& caption, unsigned type, QWidget* parent)
    : SkinWindow(MessageBoxPieces(), kDragStrip, parent ? parent : MainWindow()), type_(type) {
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

    message_ = new SkinLabel(kIdMessage, text, this);
    message_->setFont(skin::Font(skin::FontRole::Message));
    message_->setColor(kInk);
    message_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The label starts where the icon ends; the measured margin leaves room to keep them apart.
    message_->setIndent(8);
    const Measure m = MeasureText(text, message_->font());
    const int w = std::max(m.e + 60, 180);
    const int h = m.f + 102;
    setFixedSize(w, h);

    QRect area;
    if (reference) {
        area = QRect(reference->mapToGlobal(QPoint(0, 0)), reference->size());
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    } else {
        area = QRect(0, 0, w, h);
    }
    move(area.left() + (area.width() - w) / 2, area.top() + (area.height() - m.f - 102) / 2);

    const qreal dpr = reference ? reference->devicePixelRatioF() : qApp->devicePixelRatio();
    icon_ = new QLabel(this);
    icon_->setObjectName(QString::number(kIdIcon));
    icon_->setGeometry(10, (m.f + 70) / 2, 32, 32);
    icon_->setPixmap(res::ResourcePixmap(iconId, dpr));

    message_->setGeometry(42, 50, m.e + 10, m.f + 2);

    caption_ = new SkinLabel(kIdCaption, title, this);
    QFont captionFont = skin::Font(skin::FontRole::Label);
    captionFont.setWeight(QFont::Bold);
    caption_->setFont(captionFont);
    caption_->setColor(kInk);
    caption_->setGeometry(10, 2, 120, 16);
    caption_->setAttribute(Qt::WA_TransparentForMouseEvents);

    close_ = new SkinButton(kIdCloseBox, skin::ButtonStyle::Caption, QString(), this, skin::Glyph::Close);
    close_->setPictures(res::ResourcePixmap(res::kBoxCloseNormal, dpr),
                        res::ResourcePixmap(res::kBoxClosePressed, dpr),
                        res::ResourcePixmap(res::kBoxCloseNormal, dpr));
    close_->setGeometry(w - 21, 3, 13, 13);
    connect(close_, &QAbstractButton::clicked, this, [this] { Finish(false); });

    const unsigned buttons = type & 0xF;
    const bool yesNo = buttons == kBoxYesNo;
    const bool two = yesNo || buttons == kBoxOkCancel;
    auto makeButton = [&](int id, const QString& label) {
        auto* b = new SkinButton(id, skin::ButtonStyle::Push, label, this);
        b->setPictures(res::ResourcePixmap(res::kBoxButtonNormal, dpr),
                       res::ResourcePixmap(res::kBoxButtonPressed, dpr),
                       res::ResourcePixmap(res::kBoxButtonHover, dpr));
        b->setTextColors(kInk, kInkHover, kInkPressed);
        b->setFont(skin::Font(skin::FontRole::Button));
        return b;
    };
    ok_ = makeButton(kIdOk, yesNo ? QStringLiteral("Yes") : QStringLiteral("OK"));
    cancel_ = makeButton(kIdCancel, yesNo ? QStringLiteral("No") : QStringLiteral("Cancel"));
    const int y = m.f + 62;
    if (two) {
        ok_->setGeometry(w / 2 - 72, y, 70, 20);
        cancel_->setGeometry(w / 2 + 2, y, 70, 20);
    } else {
        ok_->setGeometry(w / 2 - 35, y, 70, 20);
        cancel_->hide();
    }
    connect(ok_, &QAbstractButton::clicked, this, [this] { Finish(true); });
    connect(cancel_, &QAbstractButton::clicked, this, [this] { Finish(false); });
}

void MessageBoxDlg::Finish(bool positive) {
    const bool yesNo = type_ & kBoxYesNo;
    result_ = positive ? (yesNo ? kIdYes : kIdOk) : (yesNo ? kIdNo : kIdCancel);
    done(result_);
}

int ShowMessageBox(const QString& text, const QString& caption, unsigned type, QWidget* parent) {
    MessageBoxDlg box(text, caption, type, parent);
    box.exec();
    return box.result();
}

}  // namespace vt
