#pragma once
// A caption-less skinned window: its background drawn from nine pieces (four corners at their own
// size, four edges stretched between them, the centre stretched over the rest), moved by pressing
// in its top strip.

#include <QDialog>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <array>
#include <functional>
#include <future>
#include <vector>

#include "base/Pages.h"
#include "ui/Skin.h"

class QAbstractButton;
class QPainter;

namespace vt {

class SkinButton;
class SkinLabel;

// One of the four page buttons of a page row: its id, left edge and tooltip.
struct PageRowButton {
    int id;
    int x;
    const char* tip;
};

// Resource ids of the nine pieces.
struct NinePiece {
    int topLeft, top, topRight, left, centre, right, bottomLeft, bottom, bottomRight;
};
NinePiece MainWindowPieces();
NinePiece MessageBoxPieces();

// Paints the nine pieces straight into painter's device, at its pixel ratio; any thread may.
void PaintNinePiece(QPainter& painter, const QRect& rect, const NinePiece& pieces);

class SkinWindow : public QDialog {
    Q_OBJECT
public:
    // A press at most dragStrip pixels from the top moves the window.
    SkinWindow(const NinePiece& pieces, int dragStrip, QWidget* parent);
    int dragStrip() const { return dragStrip_; }
    // A control by the id the window filed it under, or null.
    QWidget* control(int id) const { return controls_.value(id, nullptr); }
    // Draws the skin and the window's static parts into the picture every paint copies from, now
    // rather than at the first paint. A window can do this while it waits for something else.
    void PrepareSkin();
    // Starts drawing the same on a thread of Qt's pool (see PrepareButtons) for the size and scale
    // the window has now; PrepareSkin, called once the future is through, takes it.
    std::future<void> StartSkin();
    // Starts drawing the faces of the skinned buttons the window shows once it is shown, on a
    // thread of Qt's pool: there Qt draws its large fills at once, where on this thread it would
    // hand each to the pool in pieces and wait.
    std::future<void> PrepareButtons() const;
    // Sets the texts of the labels and buttons the window shows once it is shown into a scratch
    // picture. Qt keeps fonts, shaped text and glyphs per thread: done here while this thread would
    // wait for something else anyway, the first paint finds them ready. Fonts must be set up.
    void SetTextsAhead() const;

protected:
    // Places widget at (x, y), w × h, and files it under id.
    template <class T>
    T* Add(T* widget, int id, int x, int y, int w, int h) {
        widget->setGeometry(x, y, w, h);
        controls_.insert(id, widget);
        return widget;
    }
    SkinButton* AddButton(int id, const QString& text, int x, int y, int w, int h);
    // The caption strip: the white bold title at 20,10 and the close box at closeX,6, which cancels.
    void AddCaption(int titleId, const QString& title, int titleWidth, int closeId, int closeX);
    // The page row: the first, previous, next and last page buttons (40 × 20 at y, in that order),
    // each calling step with its move, and the page label in label between them.
    SkinLabel* AddPageRow(const std::array<PageRowButton, 4>& buttons, int y, int labelId, const QRect& label,
                          std::function<void(PageRange::Move)> step);
    // The button Enter presses (the window's default button); Escape stays the dialog's cancel.
    void SetDefaultButton(QAbstractButton* button) { defaultButton_ = button; }
    // Centred on the screen of parent, or on the primary screen without one.
    void CentreOnScreen(const QWidget* parent);

    void keyPressEvent(QKeyEvent*) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    // The window's own parts that never change, drawn once over the skin into the kept picture.
    virtual void paintStatic(QPainter&) {}
    // Where the window paints more than its skin; called after the background.
    virtual void paintContent(QPainter&) {}

private:
    QHash<int, QWidget*> controls_;
    QAbstractButton* defaultButton_ = nullptr;
    NinePiece pieces_;
    QImage DrawSkin(const QSize& logical, qreal dpr);
    // The looks of the skinned buttons the window shows once it is shown.
    std::vector<skin::ButtonLook> ShownLooks() const;

    QPixmap background_;
    QImage drawnSkin_;  // drawn by StartSkin's task, not yet taken
    int dragStrip_;
    bool dragging_ = false;
    QPoint dragOffset_;
};

}  // namespace vt
