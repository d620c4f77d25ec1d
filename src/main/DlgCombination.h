#pragma once
// The free canvas of "free assembly": a child of the main window over the assembly area. It shows
// the canvas items and hands the mouse to the free canvas; the items themselves live in the
// composition.

#include <QImage>
#include <QWidget>
#include <memory>
#include <unordered_map>

#include "imaging/Picture.h"

class QMenu;

namespace vt {

class Composition;
class SlotCommands;

class DlgCombination : public QWidget {
    Q_OBJECT
public:
    DlgCombination(Composition& composition, SlotCommands& commands, QWidget* parent = nullptr);
    ~DlgCombination() override;

    // A command of the "Combination" menu (SlotCommands::BuildCanvasMenu) on the selected item.
    void RunCommand(int command);
    // Paints the canvas again after the composition changed it from outside.
    void Refresh();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct CachedImage {
        DeviceBitmap bitmap;  // held so its address cannot be reused by another picture
        QImage image;
    };
    using ImageCache = std::unordered_map<const Picture*, CachedImage>;

    const QImage& ImageOf(const DeviceBitmap& bitmap, ImageCache& kept);
    void DropStaleImages();
    void ShowMenu(const QPoint& globalPos);
    void EndDrag();
    Qt::CursorShape CursorAt(const QPoint& pos) const;

    Composition& composition_;
    SlotCommands& commands_;
    ImageCache images_;
    QImage background_;
};

}  // namespace vt
