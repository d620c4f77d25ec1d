/*
 * Runs a modal window that edits one TextInfo in place: choices made with the buttons and sliders
 * go into info at once, while the typed text stays in the edit field until Accept reads it.
 * Showing the window saves a copy of info and loads the controls; OK completes the record, and
 * reject puts the copy back. The alignment and slider values shown come from SanitizedTextInfo, so
 * they can differ from info until the user touches them. Each text change is measured in record
 * bytes, and what goes over the limit is taken out of the field straight away.
 */
#include "editor/DlgText.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QTextOption>
#include <algorithm>
#include <cmath>

#include "base/Text.h"
#include "editor/TextDraw.h"
#include "ui/Resources.h"
#include "ui/Skin.h"
#include "ui/SkinControls.h"

namespace vt {

namespace {

constexpr int kDefaultPixels = 16;  // a height of 0, as the text drawing takes it
constexpr double kPhotoDpi = 96.0;

QColor ToQColor(uint32_t colorRef) {
    const Rgba c = FromColorRef(colorRef);
    return QColor(c.r, c.g, c.b);
}

uint32_t ToColorRef(const QColor& c) {
    return ColorRef(MakeRgb(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue())));
}

// How many bytes a character of the edit field takes in the record: UTF-8, a line end as CR LF.
// A surrogate pair counts 2 + 2.
int RecordBytes(QChar c) {
    if (c == QLatin1Char('\n') || c == QChar::ParagraphSeparator) return 2;
    if (c.isSurrogate()) return 2;
    // For example "e" takes 1 byte, "é" (U+00E9) takes 2 and "€" (U+20AC) takes 3. The surrogates,
    // which lie above 0x800 too, have been dealt with before this line.
    return c.unicode() < 0x80 ? 1 : (c.unicode() < 0x800 ? 2 : 3);
}

size_t RecordBytes(const QString& shown) {
    size_t bytes = 0;
    for (QChar c : shown) bytes += size_t(RecordBytes(c));
    return bytes;
}

// The edit field's text as the record keeps it: UTF-8, lines ending in CR LF, within the limit.
std::string RecordText(const QString& shown) {
    QString text = shown;
    // The line ends are widened before the text is fitted, because the CR bytes count towards the
    // limit as well; RecordBytes counts them the same way.
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const std::string utf8 = text.toStdString();
    return std::string(FittedText(utf8));
}

// Undoes the line end step of RecordText. A CR without an LF after it is left in the text.
QString ShownText(const std::string& recordText) {
    return QString::fromStdString(recordText).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

QFont FontFromLogFont(const LogFont& logFont) {
    QFont font(QString::fromStdString(logFont.faceName));
    // A weight of 0 or less means none was asked for and gives the normal one; others are held to
    // the 1 to 1000 that QFont accepts.
    font.setWeight(logFont.weight <= 0 ? QFont::Normal : QFont::Weight(std::clamp(logFont.weight, 1, 1000)));
    font.setItalic(logFont.italic != 0);
    font.setUnderline(logFont.underline != 0);
    font.setStrikeOut(logFont.strikeOut != 0);
    if (logFont.height < 0) {
        font.setPixelSize(std::min(-logFont.height, 4000));
    } else if (logFont.height > 0) {
        // Qt sizes by the character height; scale so that the line comes out at the cell height.
        font.setPixelSize(std::min(logFont.height, 4000));
        const int cell = QFontMetrics(font).height();
        if (cell > 0)
            font.setPixelSize(std::max(1, int(std::lround(double(logFont.height) * logFont.height / cell))));
    } else {
        font.setPixelSize(kDefaultPixels);
    }
    return font;
}

void TakeFont(const QFont& chosen, LogFont& font) {
    // A font sized in points reports a pixel size of -1, so the size is then worked out from the
    // points: 12 points give 12 × 96 / 72 = 16 pixels.
    int pixels = chosen.pixelSize();
    if (pixels <= 0) pixels = std::max(1, int(std::lround(chosen.pointSizeF() * kPhotoDpi / 72.0)));
    // The height comes back negative, as a character height, even if the record held a cell height
    // before.
    font.height = -pixels;
    font.width = font.escapement = font.orientation = 0;
    font.weight = chosen.weight();
    font.italic = chosen.italic() ? 1 : 0;
    font.underline = chosen.underline() ? 1 : 0;
    font.strikeOut = chosen.strikeOut() ? 1 : 0;
    font.faceName = std::string(CutUtf8(chosen.family().toStdString(), TextInfo::kMaxFaceName));
}

using namespace layout;
using skin::ButtonStyle;

// Rows with id 0 are plain captions that no code looks up. The one kOwn row is the text field,
// which the constructor creates itself.
const Row DlgText::kLayout[] = {
    {kIdTitle, kTitle, {20, 10, 220, 18}, "Place text to photo"},
    {kIdClose, kCloseBox, {355, 6, 25, 25}},
    {kIdText, kOwn, {20, 46, 245, 100}},
    {kIdFont, kPush, {280, 46, 100, 23}, "Font"},
    {kIdTextColor, kPush, {280, 76, 100, 23}, "Color...", "Text color"},
    {kIdSmooth, Check(ButtonStyle::Check), {280, 111, 110, 16}, "Smooth edges"},
    {kIdLeft, Check(ButtonStyle::Check), {20, 157, 75, 16}, "Left"},
    {kIdCentre, Check(ButtonStyle::Check), {100, 157, 75, 16}, "Center"},
    {kIdRight, Check(ButtonStyle::Check), {180, 157, 75, 16}, "Right"},
    {kIdOpaque, Check(ButtonStyle::Check), {20, 187, 200, 16}, "Background box"},
    {kIdBoxColor, kPush, {280, 183, 100, 23}, "Color...", "Box color"},
    {0, kLabel, {20, 214, 90, 17}, "Transparency"},
    {0, kLabel, {20, 238, 90, 17}, "Corner radius"},
    {kIdTransparency, kSlider, {112, 215, 150, 15}},
    {kIdRadius, kSlider, {112, 239, 150, 15}},
    {kIdTransparencyValue, kLabel, {268, 214, 45, 17}},
    {kIdRadiusValue, kLabel, {268, 238, 45, 17}},
    {kIdOk, kPush, {200, 267, 85, 23}, "OK"},
    {kIdCancel, kPush, {295, 267, 85, 23}, "Cancel"},
};

DlgText::DlgText(QWidget* parent) : SkinWindow(MainWindowPieces(), kDragStrip, parent) {
    // The colour dialog's custom colours start black and then stay as the user leaves them.
    static const bool customColorsSet = [] {
        for (int i = 0; i < QColorDialog::customCount(); ++i) QColorDialog::setCustomColor(i, Qt::black);
        return true;
    }();
    (void)customColorsSet;

    setObjectName("DlgText");
    setWindowTitle(tr("Place text to photo"));
    setWindowIcon(res::ResourceIcon(res::kProgramIcon));
    setFixedSize(kWidth, kHeight);

    // This has to come before any control or controlAs call below, since those look up what is
    // created here. The function given builds the widget for the kOwn row.
    AddControls(kLayout, [this](const layout::Row&) { return new QPlainTextEdit(this); });
    connect(controlAs<QAbstractButton>(kIdClose), &QAbstractButton::clicked, this, &QDialog::reject);

    edit_ = controlAs<QPlainTextEdit>(kIdText);
    edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The document reports contentsChange before the field emits textChanged, so
    // KeepTextWithinLimit finds the place and length of the very edit it has to judge.
    connect(edit_->document(), &QTextDocument::contentsChange, this, [this](int at, int, int added) {
        changedAt_ = at;
        changedAdded_ = added;
    });
    connect(edit_, &QPlainTextEdit::textChanged, this, &DlgText::KeepTextWithinLimit);

    // The clicked signal carries the checked state; handlers without a parameter simply do not
    // receive it.
    const auto onClick = [this](int id, auto action) {
        connect(controlAs<QAbstractButton>(id), &QAbstractButton::clicked, this, action);
    };
    onClick(kIdFont, [this] { ChooseFont(); });
    onClick(kIdTextColor, [this] { ChooseColor(info.fcolor); });
    onClick(kIdSmooth, [this](bool on) { info.smooth = on ? 1 : 0; });
    onClick(kIdLeft, [this] { SetAlign(0); });
    onClick(kIdCentre, [this] { SetAlign(1); });
    onClick(kIdRight, [this] { SetAlign(2); });
    // The box controls follow this switch at once, so EnableBackground must run after info.opaque
    // is set.
    onClick(kIdOpaque, [this](bool on) {
        info.opaque = on ? 1 : 0;
        EnableBackground();
    });
    onClick(kIdBoxColor, [this] { ChooseColor(info.bcolor); });

    transparency_ = controlAs<SkinSlider>(kIdTransparency);
    transparency_->setRange(0, 100);
    radius_ = controlAs<SkinSlider>(kIdRadius);
    radius_->setRange(0, 50);
    transparencyValue_ = controlAs<SkinLabel>(kIdTransparencyValue);
    radiusValue_ = controlAs<SkinLabel>(kIdRadiusValue);
    for (SkinLabel* value : {transparencyValue_, radiusValue_}) value->setColor(QColor(0, 0, 0x66));
    // Serves both slider signals, so the record and the label keep up during a drag as well as at
    // its end. Position 35 is stored as 0.35.
    const auto onTransparency = [this] {
        info.transparency = float(transparency_->position()) * 0.01f;
        ShowSliderValues();
    };
    const auto onRadius = [this] {
        // The slider's range of 0 to 50 fits the byte, so the cast loses nothing.
        info.roundRadius = uint8_t(radius_->position());
        ShowSliderValues();
    };
    connect(transparency_, &SkinSlider::moving, this, onTransparency);
    connect(transparency_, &SkinSlider::moved, this, onTransparency);
    connect(radius_, &SkinSlider::moving, this, onRadius);
    connect(radius_, &SkinSlider::moved, this, onRadius);

    onClick(kIdOk, [this] { Accept(); });
    onClick(kIdCancel, [this] { reject(); });

    CentreOnScreen(parent);
}

void DlgText::showEvent(QShowEvent* event) {
    // The caller fills the record between construction and the modal run.
    if (!event->spontaneous()) ShowRecord();
    SkinWindow::showEvent(event);
}

void DlgText::ShowRecord() {
    // This copy must be taken before any control can change info, as reject restores from it.
    opened_ = info;
    // The controls show the record as it will be drawn; the record keeps what it was given until
    // the user changes a control.
    const TextInfo drawn = SanitizedTextInfo(info);
    {
        // Blocking the field's signals keeps textChanged from starting KeepTextWithinLimit on text
        // that the user has not edited.
        const QSignalBlocker block(edit_);
        edit_->setPlainText(ShownText(info.text));
    }
    edit_->setFont(FontFromLogFont(info.font));
    ShowEditColours();
    edit_->selectAll();
    edit_->ensureCursorVisible();
    edit_->setFocus();
    static_cast<SkinButton*>(control(kIdOpaque))->setChecked(info.opaque != 0);
    static_cast<SkinButton*>(control(kIdSmooth))->setChecked(info.smooth != 0);
    ShowAlign(drawn.align);
    // Rounding, not truncating, matters here: a stored 0.29 times 100 may land just under 29 and
    // would otherwise show as 28.
    transparency_->setPosition(int(std::lround(drawn.transparency * 100.0f)));
    radius_->setPosition(drawn.roundRadius);
    ShowSliderValues();
    EnableBackground();
}

void DlgText::ShowEditColours() {
    QPalette palette = edit_->palette();
    // The field takes the box colour as its ground even while the box is switched off.
    palette.setColor(QPalette::Base, ToQColor(info.bcolor));
    palette.setColor(QPalette::Text, ToQColor(info.fcolor));
    edit_->setPalette(palette);
    edit_->viewport()->update();
}

void DlgText::ShowSliderValues() {
    // The labels are read from the sanitized record rather than from the sliders, so they show the
    // values used for drawing; 0.35 appears as "35%".
    const TextInfo drawn = SanitizedTextInfo(info);
    transparencyValue_->setText(QString::asprintf("%.0f%%", double(drawn.transparency) * 100.0));
    radiusValue_->setText(QString::asprintf("%d%%", int(drawn.roundRadius)));
}

// Only the controls are greyed out. The colour, transparency and radius stay in info, so switching
// the box on again brings them back.
void DlgText::EnableBackground() {
    const bool on = info.opaque != 0;
    for (int id : {int(kIdBoxColor), int(kIdTransparency), int(kIdRadius), int(kIdTransparencyValue),
                   int(kIdRadiusValue)})
        control(id)->setEnabled(on);
}

void DlgText::SetAlign(int align) {
    info.align = align;
    ShowAlign(align);
}

void DlgText::ShowAlign(int align) {
    // The edit field shows the lines aligned as they will be drawn.
    QTextOption option = edit_->document()->defaultTextOption();
    // Values other than 0 and 1 align right. The option is a copy of the document's current one,
    // so its remaining settings are kept.
    option.setAlignment(align == 0 ? Qt::AlignLeft : align == 1 ? Qt::AlignHCenter : Qt::AlignRight);
    edit_->document()->setDefaultTextOption(option);
    // All three buttons are set each time, which makes them act as one group: a click on the
    // button that is already on leaves it on.
    static_cast<SkinButton*>(control(kIdLeft))->setChecked(align == 0);
    static_cast<SkinButton*>(control(kIdCentre))->setChecked(align == 1);
    static_cast<SkinButton*>(control(kIdRight))->setChecked(align == 2);
}

void DlgText::ChooseFont() {
    QFont initial = FontFromLogFont(info.font);
    // The dialog lists installed families only, so it is shown the one the face resolves to
    // ("Arial" is Liberation Sans here); the record keeps its own name unless another is picked.
    const QString shown = QFontInfo(initial).family();
    initial.setFamily(shown);
    // The dialog works in points, so the pixels are converted at 96 dots an inch: 16 pixels become
    // 12 points, which TakeFont turns back into 16. The pixel size is read before this call
    // replaces it.
    initial.setPointSizeF(initial.pixelSize() * 72.0 / kPhotoDpi);
    QFontDialog dialog(initial, this);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    dialog.setWindowTitle(tr("Font"));
    if (dialog.exec() != QDialog::Accepted) return;
    const QFont chosen = dialog.selectedFont();
    // Saved first because TakeFont overwrites the face name with the dialog's family.
    const std::string face = info.font.faceName;
    TakeFont(chosen, info.font);
    if (chosen.family() == shown) info.font.faceName = face;
    edit_->setFont(FontFromLogFont(info.font));
}

// The reference points into info (fcolor or bcolor), so an accepted colour is in the record before
// ShowEditColours reads it. A cancelled dialog leaves it alone.
void DlgText::ChooseColor(uint32_t& color) {
    // Qt's own dialog: a desktop's dialog would not keep the custom colours.
    QColorDialog dialog(ToQColor(color), this);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted) return;
    color = ToColorRef(dialog.selectedColor());
    ShowEditColours();
}

void DlgText::KeepTextWithinLimit() {
    // The removal further down changes the text and so raises textChanged again; this stops that
    // inner call.
    if (fitting_) return;
    const QString shown = edit_->toPlainText();
    const size_t bytes = RecordBytes(shown);
    if (bytes <= TextInfo::kMaxText) return;
    // What was just typed or pasted is refused as far as it does not fit: the rest of the text and
    // the caret (after what was kept of it) stay as they were.
    const int at = changedAt_, added = changedAdded_;
    // If the last change added nothing, or its reported range does not fit the text, there is no
    // insertion to trim. The whole text is then cut to the limit and the caret goes to the end.
    if (at < 0 || added <= 0 || at + added > shown.size()) {
        const QSignalBlocker block(edit_);
        edit_->setPlainText(ShownText(RecordText(shown)));
        edit_->moveCursor(QTextCursor::End);
        return;
    }
    size_t excess = bytes - TextInfo::kMaxText;
    int keep = added;
    // Drops inserted characters from the back until enough bytes are gone. With "aé€" inserted and
    // 4 bytes too many, "€" takes off 3 and "é" the last 1, so "a" stays. The inner min keeps the
    // unsigned excess from wrapping below zero.
    while (keep > 0 && excess > 0) {
        const int bytesHere = RecordBytes(shown[at + keep - 1]);
        excess -= std::min(excess, size_t(bytesHere));
        --keep;
    }
    // Never half a surrogate pair.
    if (keep > 0 && shown[at + keep - 1].isHighSurrogate()) --keep;
    QTextCursor cursor(edit_->document());
    cursor.setPosition(at + keep);
    cursor.setPosition(at + added, QTextCursor::KeepAnchor);
    fitting_ = true;
    // Joining the user's own edit makes the insertion and its trimming a single undo step;
    // otherwise one undo would bring the refused text back.
    cursor.joinPreviousEditBlock();
    cursor.removeSelectedText();
    cursor.endEditBlock();
    fitting_ = false;
    cursor.setPosition(at + keep);
    edit_->setTextCursor(cursor);
}

void DlgText::reject() {
    // The controls have been writing into info all along, so the copy has to go back before the
    // base class ends the modal run.
    info = opened_;
    SkinWindow::reject();
}

void DlgText::Accept() {
    // The typed text enters the record only here, and before accept() hands control back to the
    // caller.
    info.text = RecordText(edit_->toPlainText());
    info.opaque = static_cast<SkinButton*>(control(kIdOpaque))->isChecked() ? 1 : 0;
    info.smooth = static_cast<SkinButton*>(control(kIdSmooth))->isChecked() ? 1 : 0;
    accept();
}

}  // namespace vt
