#pragma once
// A caption-less skinned window: its background drawn from nine pieces (four corners at their own
// size, four edges stretched between them, the centre stretched over the rest), moved by pressing
// in its top strip.

#include <QDialog>
#include <QPixmap>
#include <array>

class QPainter;

namespace vt {

// Resource ids of the nine pieces.
struct NinePiece {
    int topLeft, top, topRight, left, centre, right, bottomLeft, bottom, bottomRight;
};
NinePiece MainWindowPieces();
NinePiece MessageBoxPieces();

void PaintNinePiece(QPainter& painter, const QRect& rect, const NinePiece& pieces, qreal devicePixelRatio);

class SkinWindow : public QDialog {
    Q_OBJECT
public:
    // A press at most dragStrip pixels from the top moves the window.
    SkinWindow(const NinePiece& pieces, int dragStrip, QWidget* parent);
    int dragStrip() const { return dragStrip_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    // Where the window paints more than its skin; called after the background.
    virtual void paintContent(QPainter&) {}

private:
    NinePiece pieces_;
    QPixmap background_;
    int dragStrip_;
    bool dragging_ = false;
    QPoint dragOffset_;
};

}  // namespace vt
