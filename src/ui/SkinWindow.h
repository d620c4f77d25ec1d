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
#include <span>
#include <vector>

#include "base/Pages.h"
#include "ui/Skin.h"

class QAbstractButton;
class QPainter;

namespace vt {

class SkinButton;
class SkinLabel;

// A window's controls are laid out in one table of rows, each naming a control's id, what it is,
// its place and its texts; SkinWindow::AddControls makes them. The window's own code then only
// connects them and gives them their behaviour.
namespace layout {

enum class Make : uint8_t {
    kButton,     // SkinButton of the row's style, with its glyph
    kCheck,      // SkinCheckButton of the row's style
    kLabel,      // SkinLabel in the skin's text colour
    kBlueLabel,  // SkinLabel in the label blue
    kTitle,      // the caption strip's title: white and bold; a press on it moves the window
    kPageLabel,  // the "page / pages" text between page buttons: blue, centred
    kNote,       // a centred line in the muted text colour
    kEdit,       // QLineEdit, starting with the caption as its text
    kSlider,     // SkinSlider
    kPicture,    // PictureControl
    kOwn,        // a widget of the window's own making, placed and filed from the row
};

struct Kind {
    Make make;
    skin::ButtonStyle style = skin::ButtonStyle::Push;
    skin::Glyph glyph = skin::Glyph::None;
};
constexpr Kind Button(skin::ButtonStyle style, skin::Glyph glyph = skin::Glyph::None) {
    return {Make::kButton, style, glyph};
}
constexpr Kind Check(skin::ButtonStyle style) { return {Make::kCheck, style}; }
inline constexpr Kind kPush{Make::kButton}, kLabel{Make::kLabel}, kBlueLabel{Make::kBlueLabel},
    kTitle{Make::kTitle}, kPageLabel{Make::kPageLabel}, kNote{Make::kNote}, kEdit{Make::kEdit},
    kSlider{Make::kSlider}, kPicture{Make::kPicture}, kOwn{Make::kOwn};
inline constexpr Kind kCloseBox = Button(skin::ButtonStyle::Caption, skin::Glyph::Close);

struct Rect {
    int x, y, w, h;
};
// A block of controls with consecutive ids from the row's id: count of them, columns to a line,
// and the step from one to the next across and down.
struct Grid {
    int count = 1, columns = 1, dx = 0, dy = 0;
};

struct Row {
    // The control's id; 0 for one no code asks for again, filed nowhere; below 0, a key of the
    // window's own for a part without an id (the control itself has the id 0).
    int id;
    Kind kind;
    Rect rect;
    const char* caption = "";  // both texts are translated in the window's own context
    const char* tip = "";
    Grid grid = {};
};

}  // namespace layout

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
    // The same as the class its layout row made (or the window gave) it.
    template <class T>
    T* controlAs(int id) const {
        return static_cast<T*>(control(id));
    }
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
    // Makes the controls of the layout table's rows in their order, which is also the order the tab
    // key walks them in, places them and files them under their ids. own makes a kOwn row's
    // widget; it may instead make and place controls of its own there and return null.
    void AddControls(std::span<const layout::Row> rows,
                     const std::function<QWidget*(const layout::Row&)>& own = {});
    // The first, previous, next and last page buttons, in that order, each calling step with its move.
    void ConnectPageRow(const std::array<int, 4>& ids, std::function<void(PageRange::Move)> step);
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
