/*
 * Paints the skinned controls, mostly through the functions of vt::skin, and turns mouse and key
 * input into signals that carry the control's id. Setters store the new value and ask for a
 * repaint with update(); the paint handlers then read that stored state, so nothing is drawn from
 * a setter. The slider funnels drags and keys through one clamping step and tells a running move
 * (moving) from a finished one (moved), with a timer deciding when a run of keys has finished. The
 * two picture controls hold a shared picture beside the QImage made from it, and paint from the
 * QImage.
 */
#include "ui/SkinControls.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "ui/PictureImage.h"

namespace vt {

using skin::ButtonStyle;

SkinButton::SkinButton(int id, ButtonStyle style, const QString& text, QWidget* parent, skin::Glyph glyph)
    : QAbstractButton(parent), id_(id), style_(style), glyph_(glyph) {
    setText(text);
    // The Tab key reaches every button but the caption strip's (the window's own keys close and
    // minimise it); a click does not take the focus from where the keys work.
    setFocusPolicy(style == ButtonStyle::Caption ? Qt::NoFocus : Qt::TabFocus);
    // These styles show the hand cursor; tabs, check boxes and caption boxes keep the cursor they
    // inherit.
    switch (style) {
        case ButtonStyle::Round:
        case ButtonStyle::Tool:
        case ButtonStyle::Push:
        case ButtonStyle::Link:
        case ButtonStyle::Page:
            setCursor(Qt::PointingHandCursor);
            break;
        default:
            break;
    }
}

// A null pressed or hover picture falls back to normal, so the paint can pick one of the three
// without a check. A null normal picture makes hasPictures() false, and the button is then painted
// by the skin whatever the other two hold.
void SkinButton::setPictures(const QPixmap& normal, const QPixmap& pressed, const QPixmap& hover) {
    normal_ = normal;
    pressed_ = pressed.isNull() ? normal : pressed;
    hover_ = hover.isNull() ? normal : hover;
    update();
}

void SkinButton::clearPictures() {
    normal_ = pressed_ = hover_ = QPixmap();
    update();
}

// An invalid QColor is allowed and means the skin's own colour for that state; the choice is made
// at paint time.
void SkinButton::setTextColors(const QColor& normal, const QColor& hover, const QColor& pressed) {
    textNormal_ = normal;
    textHover_ = hover;
    textPressed_ = pressed;
    update();
}

// The bits combine: a checked button under the mouse gives 4 | 1 = 5. A disabled button drops
// hover and pressed but keeps checked, so a disabled current tab gives 8 | 4 = 12 and can still be
// told from the others.
int SkinButton::paintState() const {
    int state = skin::kNormal;
    if (!isEnabled()) return state | skin::kDisabled | (isChecked() ? skin::kChecked : 0);
    if (hover_state_) state |= skin::kHover;
    if (isDown()) state |= skin::kPressed;
    if (isChecked()) state |= skin::kChecked;
    return state;
}

QSize SkinButton::sizeHint() const {
    const QFontMetrics fm(skin::Font(skin::FontRole::Button));
    switch (style_) {
        case ButtonStyle::Push:
            // The caption gets 24 pixels of room, with 75 as the least width: a caption 40 wide
            // gives 75 (64 is too small), one 60 wide gives 84.
            return QSize(std::max(75, fm.horizontalAdvance(text()) + 24), 23);
        case ButtonStyle::Tab:
            return QSize(86, 24);
        case ButtonStyle::Box:
            return QSize(100, 23);
        case ButtonStyle::Check:
            return text().isEmpty() ? QSize(13, 13) : QSize(19 + fm.horizontalAdvance(text()), 16);
        case ButtonStyle::Caption:
            return QSize(25, 25);
        case ButtonStyle::Round:
            return QSize(44, 44);
        case ButtonStyle::Tool:
            return QSize(100, 74);
        case ButtonStyle::Link:
            return QSize(fm.horizontalAdvance(text()) + 2, 18);
        case ButtonStyle::Page:
            return QSize(40, 20);
    }
    return QSize(75, 23);
}

// Carries the same size, style, state, caption and glyph that paintEvent hands to PaintButton, so
// a face prepared from it fits the next paint as long as none of them changes in between.
std::optional<skin::ButtonLook> SkinButton::Look() const {
    if (hasPictures()) return std::nullopt;
    return skin::ButtonLook{size(), devicePixelRatioF(), style_, paintState(), text(), glyph_};
}

void SkinButton::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // An ignored key event travels on to the parent widget. QAbstractButton would
            // otherwise use the arrows itself to move the focus between neighbouring buttons.
            event->ignore();
            return;
        default:
            QAbstractButton::keyPressEvent(event);
    }
}

void SkinButton::focusInEvent(QFocusEvent* event) {
    QAbstractButton::focusInEvent(event);
    update();
}

void SkinButton::focusOutEvent(QFocusEvent* event) {
    QAbstractButton::focusOutEvent(event);
    update();
}

void SkinButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int state = paintState();
    if (!hasPictures()) {
        skin::PaintButton(p, rect(), style_, state, text(), glyph_);
        if (hasFocus()) skin::PaintFocusRing(p, rect(), style_);
        return;
    }
    // Down wins over hover, and checked counts as down: state 5 (checked and hovered) shows the
    // pressed picture and the pressed ink.
    const bool down = state & (skin::kPressed | skin::kChecked);
    const bool hover = state & skin::kHover;
    const QPixmap& picture = down ? pressed_ : hover ? hover_ : normal_;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The opacity stays set on the painter, so the caption drawn later fades together with the
    // picture.
    if (state & skin::kDisabled) p.setOpacity(0.45);
    p.drawPixmap(rect(), picture);
    if (text().isEmpty()) {
        if (hasFocus()) skin::PaintFocusRing(p, rect(), style_);
        return;
    }
    const skin::Palette& c = skin::Colors();
    QColor ink = down    ? (textPressed_.isValid() ? textPressed_ : c.textOnAccent)
                 : hover ? (textHover_.isValid() ? textHover_ : c.accent)
                         : (textNormal_.isValid() ? textNormal_ : c.text);
    p.setRenderHint(QPainter::TextAntialiasing);
    // resolveMask() is non-zero once font attributes have been set explicitly; such a font takes
    // precedence over the skin's button font.
    p.setFont(font().resolveMask() ? font() : skin::Font(skin::FontRole::Button));
    p.setPen(ink);
    p.drawText(rect().translated(0, down ? 1 : 0), Qt::AlignCenter, text());
    if (hasFocus()) skin::PaintFocusRing(p, rect(), style_);
}

void SkinButton::enterEvent(QEnterEvent* event) {
    hover_state_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SkinButton::leaveEvent(QEvent* event) {
    hover_state_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

SkinCheckButton::SkinCheckButton(int id, ButtonStyle style, const QString& text, QWidget* parent)
    : SkinButton(id, style, text, parent) {
    // Must come before any setChecked(), which Qt ignores on a button that is not checkable.
    // Exclusivity is not set here; it comes from autoExclusive or a button group.
    setCheckable(true);
}

SkinSlider::SkinSlider(int id, QWidget* parent) : QWidget(parent), id_(id) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Single shot, so one run of keys ends in one moved(). Calling start() on a running timer
    // begins the interval again, which is how further key presses put the end off.
    keySettle_ = new QTimer(this);
    keySettle_->setSingleShot(true);
    keySettle_->setInterval(kKeySettleMs);
    connect(keySettle_, &QTimer::timeout, this, [this] { emit moved(id_); });
}

void SkinSlider::settle() {
    if (!keySettle_->isActive()) return;
    // Stopped before the signal goes out: a slot that calls settle() again finds no move waiting,
    // and the timer cannot report the same move a second time.
    keySettle_->stop();
    emit moved(id_);
}

// The ends may come in either order. With the position at 80, setRange(50, 0) gives the range 0 to
// 50 and moves the position to 50, without emitting a signal.
void SkinSlider::setRange(int minimum, int maximum) {
    minimum_ = std::min(minimum, maximum);
    maximum_ = std::max(minimum, maximum);
    position_ = std::clamp(position_, minimum_, maximum_);
    update();
}

void SkinSlider::setPosition(int position) {
    position_ = std::clamp(position, minimum_, maximum_);
    update();
}

double SkinSlider::Fraction() const {
    // An empty range would divide by zero; the thumb then rests at the start of the track.
    return maximum_ > minimum_ ? double(position_ - minimum_) / double(maximum_ - minimum_) : 0.0;
}

int SkinSlider::PositionAt(int x) const {
    // The inverse of where the skin draws the thumb centre.
    const QRect thumb = skin::SliderThumbRect(rect(), 0.0);
    // The thumb's centre can travel the width less one thumb, from half a thumb in. With a width
    // of 120, a thumb of 20 and the range 0 to 100, x = 60 gives (60 - 10) / 100 = 0.5, hence
    // position 50.
    const int travel = width() - thumb.width();
    if (travel <= 0 || maximum_ == minimum_) return minimum_;
    const double fraction = double(x - thumb.width() / 2.0) / travel;
    const int position = minimum_ + int(std::lround(fraction * (maximum_ - minimum_)));
    // A drag may run past either end of the control, where the fraction falls below 0 or above 1.
    return std::clamp(position, minimum_, maximum_);
}

// The common step of mouse and keys: clamps, stores and repaints, but emits nothing. The callers
// decide whether a signal follows, and the mouse handlers use the result to stay silent while the
// thumb has not moved to another position.
bool SkinSlider::Change(int position) {
    position = std::clamp(position, minimum_, maximum_);
    if (position == position_) return false;
    position_ = position;
    update();
    return true;
}

void SkinSlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!isEnabled()) p.setOpacity(0.45);
    skin::PaintSlider(p, rect(), Fraction(), dragging_, hover_ && isEnabled());
    if (hasFocus())
        skin::PaintFocusRing(p, skin::SliderThumbRect(rect(), Fraction()).adjusted(-3, -3, 3, 3),
                             skin::ButtonStyle::Round);
}

void SkinSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A move by the keys ends before a drag starts, so that each is reported as its own.
    settle();
    const int x = int(event->position().x());
    const QRect thumb = skin::SliderThumbRect(rect(), Fraction());
    dragging_ = true;
    // The area that counts as the thumb is slightly larger than the thumb. With its left edge at
    // 40 and a width of 20, the centre is 50; a press at 55 stores the offset 5, and a later move
    // to 65 is read as 60.
    if (thumb.adjusted(-1, -2, 1, 2).contains(event->position().toPoint())) {
        // Held by the thumb: it keeps its place under the mouse instead of jumping to it.
        grabOffset_ = x - (thumb.left() + thumb.width() / 2);
    } else {
        grabOffset_ = 0;
        if (Change(PositionAt(x))) emit moving(id_);
    }
    update();
}

void SkinSlider::mouseMoveEvent(QMouseEvent* event) {
    // Moves also arrive while another button is held; without a drag begun by the left button they
    // must not shift the thumb.
    if (!dragging_) return;
    if (Change(PositionAt(int(event->position().x()) - grabOffset_))) emit moving(id_);
}

void SkinSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !dragging_) return;
    dragging_ = false;
    update();
    // Emitted even when the position is unchanged, as after a plain click on the thumb, so a
    // receiver cannot take moved() as proof of a new value.
    emit moved(id_);
}

void SkinSlider::keyPressEvent(QKeyEvent* event) {
    int target = position_;
    switch (event->key()) {
        case Qt::Key_Left:
            target = position_ - 1;
            break;
        case Qt::Key_Right:
            target = position_ + 1;
            break;
        case Qt::Key_Home:
            target = minimum_;
            break;
        case Qt::Key_End:
            target = maximum_;
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    // While the mouse holds the thumb, these keys are consumed without effect, so no key move gets
    // mixed into the drag.
    if (dragging_) return;
    // The result is not used: at a maximum of 100, Key_Right asks for 101, stays at 100 and still
    // emits moving() and restarts the pause.
    Change(target);
    emit moving(id_);
    keySettle_->start();
}

// With no key move waiting, a release leaves the timer stopped; otherwise letting go of an
// unrelated key would produce a moved() of its own.
void SkinSlider::keyReleaseEvent(QKeyEvent* event) {
    // The pause is counted from the last key let go; a held key's repeats keep it waiting.
    if (keySettle_->isActive() && !event->isAutoRepeat()) keySettle_->start();
    QWidget::keyReleaseEvent(event);
}

void SkinSlider::focusOutEvent(QFocusEvent* event) {
    // A pending key move is reported before the focus is gone, not up to kKeySettleMs later when
    // the user is already in another control.
    settle();
    QWidget::focusOutEvent(event);
    update();
}

void SkinSlider::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void SkinSlider::hideEvent(QHideEvent* event) {
    // Hiding ends a pending key move at once, so the timer does not fire for a slider that is no
    // longer shown.
    settle();
    QWidget::hideEvent(event);
}

void SkinSlider::enterEvent(QEnterEvent* event) {
    hover_ = true;
    update();
    QWidget::enterEvent(event);
}

void SkinSlider::leaveEvent(QEvent* event) {
    hover_ = false;
    update();
    QWidget::leaveEvent(event);
}

TransparentPicture::TransparentPicture(int id, QWidget* parent) : QWidget(parent), id_(id) {}

namespace {

// Returns a copy for the screen in which pixels matching the key are fully transparent, or a null
// image when there is no picture. It touches no widget, which lets SeeThrough run outside the GUI
// thread.
QImage WithoutKey(const DeviceBitmap& picture, Rgba keyColour) {
    if (!picture) return {};
    QImage image = ToQImage(*picture);
    if (image.isNull()) return image;
    // Only ARGB32 can hold the cleared alpha; converting afterwards would make it opaque black.
    // RGB32 pixels already read as opaque ARGB32 ones, so that one needs no copy.
    if (image.format() == QImage::Format_RGB32)
        image.reinterpretAsFormat(QImage::Format_ARGB32);
    else if (image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    // The top byte is masked off here and in the comparison, so a pixel matches by its red, green
    // and blue alone, whatever its alpha.
    const QRgb key = qRgb(keyColour.r, keyColour.g, keyColour.b) & 0xffffff;
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        // scanLine() first gives the image its own pixels if they are shared with another QImage,
        // so the clearing below does not show there. Rows are fetched one by one because they may
        // be padded.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            if ((line[x] & 0xffffff) == key) line[x] = 0;
    }
    return image;
}

}  // namespace

void TransparentPicture::setPicture(const DeviceBitmap& picture, Rgba keyColour) {
    setShown(picture, WithoutKey(picture, keyColour));
}

QImage TransparentPicture::SeeThrough(const DeviceBitmap& picture) {
    // Without a valid picture there is no centre pixel to read, so the key is left at its default.
    if (!picture || !picture->IsValid()) return WithoutKey(picture, Rgba{});
    // The centre pixel, counting rows from the top; the picture counts them from the bottom.
    const uint32_t w = picture->Width(), h = picture->Height();
    // With a height of 4, the centre row from the top is 4 / 2 = 2, which is row 4 - 1 - 2 = 1
    // from the bottom.
    return WithoutKey(picture, picture->PixelColor(w / 2, h - 1 - h / 2));
}

void TransparentPicture::setPicture(const DeviceBitmap& picture) { setShown(picture, SeeThrough(picture)); }

// Both setPicture overloads end here. The two arguments must belong together: nothing checks that
// seeThrough was made from picture, and the paint uses seeThrough alone.
void TransparentPicture::setShown(const DeviceBitmap& picture, const QImage& seeThrough) {
    picture_ = picture;
    image_ = seeThrough;
    update();
}

void TransparentPicture::setOpacity(int alpha) {
    opacity_ = std::clamp(alpha, 0, 255);
    update();
}

void TransparentPicture::paintEvent(QPaintEvent*) {
    if (image_.isNull() || opacity_ == 0) return;
    QPainter p(this);
    p.setOpacity(opacity_ / 255.0);
    p.drawImage(0, 0, image_);
}

PictureControl::PictureControl(int id, QWidget* parent) : QWidget(parent), id_(id) {}

// A non-null shown is taken even for the picture already held, so an image converted elsewhere can
// be supplied later.
void PictureControl::setPicture(const DeviceBitmap& picture, const QImage& shown) {
    // The same shared picture again is the same pixels: nothing to convert or repaint.
    if (picture == picture_ && shown.isNull()) return;
    picture_ = picture;
    // Without shown, converted when first painted: a picture set more than once before it is
    // shown, or set on a control that stays hidden, costs nothing.
    image_ = shown;
    update();
}

void PictureControl::setImage(const QImage& shown) {
    // The same image again is the same pixels.
    if (!picture_ && image_.cacheKey() == shown.cacheKey()) return;
    // Dropping the picture keeps Prepare() from converting the old one over this when shown is
    // null.
    picture_ = nullptr;
    image_ = shown;
    update();
}

// Does nothing once an image is there, so calling it ahead of time just moves the cost of the
// conversion out of the first paint.
void PictureControl::Prepare() {
    if (picture_ && image_.isNull()) image_ = ToQImage(*picture_);
}

void PictureControl::paintEvent(QPaintEvent*) {
    Prepare();
    if (image_.isNull()) return;
    QPainter p(this);
    p.drawImage(0, 0, image_);
}

// The event is not passed to QWidget, which would ignore it. Since the press stays accepted, Qt
// delivers the matching release here even if the mouse has left the control by then, and the
// global position tells the receiver where it ended.
void PictureControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit leftPressed(id_);
    } else if (event->button() == Qt::RightButton) {
        emit rightPressed(id_, event->globalPosition().toPoint());
    }
}

void PictureControl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit leftReleased(id_, event->globalPosition().toPoint());
}

SkinLabel::SkinLabel(int id, const QString& text, QWidget* parent)
    : QWidget(parent), id_(id), text_(text), color_(skin::Colors().text) {
    setFont(skin::Font(skin::FontRole::Label));
}

void SkinLabel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    update();
}

void SkinLabel::setColor(const QColor& color) {
    color_ = color;
    update();
}

void SkinLabel::setAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    update();
}

void SkinLabel::setIndent(int pixels) {
    indent_ = std::max(0, pixels);
    update();
}

// Wide enough for the indent and the longest line. Three lines in a font 14 high ask for 3 * 15 =
// 45 pixels; an empty text still counts as one line.
QSize SkinLabel::sizeHint() const {
    const QFontMetrics fm(font());
    const QStringList lines = text_.split('\n');
    int w = 0;
    for (const QString& line : lines) w = std::max(w, fm.horizontalAdvance(line));
    return QSize(indent_ + w, int(lines.size()) * (fm.height() + 1));
}

void SkinLabel::paintEvent(QPaintEvent*) {
    if (text_.isEmpty()) return;
    QPainter p(this);
    PaintText(p);
}

void SkinLabel::PaintText(QPainter& p) const {
    if (text_.isEmpty()) return;
    // The painter may belong to a caller, so its font, pen and hints are put back on both ways
    // out.
    p.save();
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font());
    p.setPen(color_);
    // The indent narrows the area from the left, so centred text is centred in what remains.
    const QRect area = rect().adjusted(indent_, 0, 0, 0);
    const QStringList lines = text_.split('\n');
    if (lines.size() == 1) {
        p.drawText(area, int(alignment_), text_);
        p.restore();
        return;
    }
    // Several lines step by the font height plus one pixel, the step the message box measures with.
    const QFontMetrics fm(font());
    const int step = fm.height() + 1;
    // The last line needs no gap after it: three lines at a step of 15 make a block of 44. In a
    // label 60 high, centring starts at (60 - 44) / 2 = 8 and the lines sit at 8, 23 and 38. A
    // block taller than the label gives a negative start when centred or bottom aligned, cutting
    // off its top.
    const int block = int(lines.size()) * step - 1;
    int y = 0;
    if (alignment_ & Qt::AlignBottom) {
        y = height() - block;
    } else if (alignment_ & Qt::AlignVCenter) {
        y = (height() - block) / 2;
    }
    // The vertical part is already worked into y; passing it on as well would align each line a
    // second time within its own row.
    const int horizontal = int(alignment_ & Qt::AlignHorizontal_Mask);
    for (const QString& line : lines) {
        p.drawText(QRect(area.left(), y, area.width(), fm.height()), horizontal | Qt::AlignTop, line);
        y += step;
    }
    p.restore();
}

}  // namespace vt
