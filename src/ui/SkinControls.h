#pragma once
// The skinned controls every window is built from. Each carries the control id of the window
// that owns it.

#include <QAbstractButton>
#include <QPixmap>
#include <QWidget>
#include <optional>

#include "imaging/Picture.h"
#include "ui/Skin.h"

class QTimer;

namespace vt {

// A three-state button: normal, pressed (or checked) and hover. Painted by the skin, or from three
// pictures when it has them (the thumbnails). Checkable for tabs, template boxes and mode boxes.
class SkinButton : public QAbstractButton {
    Q_OBJECT
public:
    SkinButton(int id, skin::ButtonStyle style, const QString& text, QWidget* parent,
               skin::Glyph glyph = skin::Glyph::None);
    int id() const { return id_; }
    void setPictures(const QPixmap& normal, const QPixmap& pressed, const QPixmap& hover);
    void clearPictures();
    bool hasPictures() const { return !normal_.isNull(); }
    // Caption colours over pictures (normal, hover, pressed or checked); the skin's otherwise.
    void setTextColors(const QColor& normal, const QColor& hover, const QColor& pressed);
    skin::ButtonStyle style() const { return style_; }
    // The skin state bits the button paints with now.
    int paintState() const;
    // What the skin draws for the state shown now; nothing over pictures.
    std::optional<skin::ButtonLook> Look() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    // Space presses the button; arrows and Enter go on to the window (its default button, its
    // own keys).
    void keyPressEvent(QKeyEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;

private:
    int id_;
    skin::ButtonStyle style_;
    skin::Glyph glyph_;
    QPixmap normal_, pressed_, hover_;
    QColor textNormal_, textHover_, textPressed_;
    bool hover_state_ = false;
};

// A checkable SkinButton; clicking a checked one keeps it checked when it is exclusive (tabs).
class SkinCheckButton : public SkinButton {
    Q_OBJECT
public:
    SkinCheckButton(int id, skin::ButtonStyle style, const QString& text, QWidget* parent);
};

// A horizontal slider with a range and a position. While the thumb is dragged it emits moving(id)
// at every change; on release moved(id). Clicking the track jumps the thumb there. The arrow, Home
// and End keys emit moving(id) at every step and moved(id) once, when the keys have been let go
// for kKeySettleMs, so that a run of key presses counts as one move, as one drag does.
class SkinSlider : public QWidget {
    Q_OBJECT
public:
    static constexpr int kKeySettleMs = 350;
    SkinSlider(int id, QWidget* parent);
    int id() const { return id_; }
    void setRange(int minimum, int maximum);
    void setPosition(int position);  // clamped to the range; emits nothing
    int position() const { return position_; }
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    // A move by the keys still waiting for its pause ends now: moved(id) is emitted at once.
    void settle();

signals:
    void moving(int id);
    void moved(int id);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void keyReleaseEvent(QKeyEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;
    void hideEvent(QHideEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    int PositionAt(int x) const;
    double Fraction() const;
    bool Change(int position);  // true when the position changed
    int id_;
    int minimum_ = 0, maximum_ = 100, position_ = 0;
    bool dragging_ = false;
    bool hover_ = false;
    int grabOffset_ = 0;           // press point relative to the thumb centre
    QTimer* keySettle_ = nullptr;  // running while a move by the keys waits for its pause
};

// A picture drawn without the pixels of its see-through colour (the frame preview).
class TransparentPicture : public QWidget {
    Q_OBJECT
public:
    TransparentPicture(int id, QWidget* parent);
    int id() const { return id_; }
    // Pixels of exactly keyColour are not drawn; an empty picture draws nothing.
    void setPicture(const DeviceBitmap& picture, Rgba keyColour);
    void setPicture(const DeviceBitmap& picture);  // key: the picture's centre pixel
    // What setPicture(picture) shows, made on any thread; setShown takes it with its picture.
    static QImage SeeThrough(const DeviceBitmap& picture);
    void setShown(const DeviceBitmap& picture, const QImage& seeThrough);
    // 0..255: the frame preview shows the frame as translucent as it will be laid on.
    void setOpacity(int opacity);
    int opacity() const { return opacity_; }
    const DeviceBitmap& picture() const { return picture_; }
    const QImage& shownImage() const { return image_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int id_;
    DeviceBitmap picture_;
    QImage image_;
    int opacity_ = 255;
};

// A static picture control: shows a picture at its own size from its top-left corner (or nothing),
// and reports presses. Slots, the photo rectangle and the background holder are these.
class PictureControl : public QWidget {
    Q_OBJECT
public:
    PictureControl(int id, QWidget* parent);
    int id() const { return id_; }
    // shown: the picture's very pixels already converted for the screen (on any thread), when the
    // caller has them.
    void setPicture(const DeviceBitmap& picture, const QImage& shown = QImage());
    // Shows an image drawn for the screen, with no picture behind it.
    void setImage(const QImage& shown);
    const DeviceBitmap& picture() const { return picture_; }
    // Converts the picture for the screen now instead of at the next paint.
    void Prepare();

signals:
    void leftPressed(int id);
    void leftReleased(int id, QPoint globalPos);
    void rightPressed(int id, QPoint globalPos);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    int id_;
    DeviceBitmap picture_;
    QImage image_;
};

// A text label drawn on a transparent background in its own colour and font.
class SkinLabel : public QWidget {
    Q_OBJECT
public:
    SkinLabel(int id, const QString& text, QWidget* parent);
    int id() const { return id_; }
    void setText(const QString& text);
    QString text() const { return text_; }
    void setColor(const QColor& color);
    void setAlignment(Qt::Alignment alignment);
    QColor color() const { return color_; }
    Qt::Alignment alignment() const { return alignment_; }
    // Room left free before the text, in pixels.
    void setIndent(int pixels);
    QSize sizeHint() const override;
    // Sets the text as a paint does, in the label's own coordinates.
    void PaintText(QPainter& painter) const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int id_;
    QString text_;
    QColor color_;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
    int indent_ = 0;
};

}  // namespace vt
