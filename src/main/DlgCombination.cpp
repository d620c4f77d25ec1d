#include "main/DlgCombination.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>

#include "canvas/Composition.h"
#include "main/SlotCommands.h"
#include "ui/PictureImage.h"
#include "ui/Resources.h"
#include "ui/Skin.h"

namespace vt {

namespace {

CanvasPoint ToCanvas(const QPoint& p) { return {p.x(), p.y()}; }

// Handles are numbered clockwise from the top-left corner.
Qt::CursorShape HandleCursor(int handle) {
    switch (handle) {
        case 0:
        case 4:
            return Qt::SizeFDiagCursor;
        case 2:
        case 6:
            return Qt::SizeBDiagCursor;
        case 1:
        case 5:
            return Qt::SizeVerCursor;
        default:
            return Qt::SizeHorCursor;
    }
}

}  // namespace

DlgCombination::DlgCombination(Composition& composition, SlotCommands& commands, QWidget* parent)
    : QWidget(parent), composition_(composition), commands_(commands) {
    setObjectName("DlgCombination");
    setMouseTracking(true);
    // The background picture covers every pixel, so Qt need not clear first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (const DeviceBitmap& bg = res::ResourcePicture(res::kCanvasBackground)) background_ = ToQImage(*bg);
}

DlgCombination::~DlgCombination() = default;

const QImage& DlgCombination::ImageOf(const DeviceBitmap& bitmap, ImageCache& kept) {
    const Picture* key = bitmap.get();
    if (auto it = kept.find(key); it != kept.end()) return it->second.image;
    if (auto it = images_.find(key); it != images_.end())
        return kept.emplace(key, std::move(it->second)).first->second.image;
    return kept.emplace(key, CachedImage{bitmap, ToQImage(*bitmap)}).first->second.image;
}

void DlgCombination::DropStaleImages() {
    const auto& items = composition_.canvas().items();
    std::erase_if(images_, [&items](const auto& entry) {
        return std::none_of(items.begin(), items.end(),
                            [&entry](const CanvasItem& i) { return i.shown.get() == entry.first; });
    });
}

void DlgCombination::Refresh() {
    DropStaleImages();
    update();
}

void DlgCombination::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (background_.isNull()) {
        p.fillRect(rect(), Qt::white);
    } else {
        p.drawImage(rect(), background_);
    }

    const FreeCanvas& canvas = composition_.canvas();
    // Only the pictures shown now stay converted; the ones replaced by a resize or an edit go.
    ImageCache kept;
    for (const CanvasItem& item : canvas.items())
        if (item.shown) p.drawImage(ToQRect(item.rect), ImageOf(item.shown, kept));
    images_.swap(kept);

    // The handles are drawn exactly where the canvas looks for them.
    for (const CanvasItem& item : canvas.items()) {
        if (!item.selected) continue;
        skin::PaintTracker(p, ToQRect(item.rect), false);
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(skin::Colors().tracker);
        for (int h = 0; h < 8; ++h) {
            const ScreenRect r = FreeCanvas::HandleRect(item.rect, h);
            p.drawRect(r.left, r.top, r.Width() - 1, r.Height() - 1);
        }
    }

    const ScreenRect band = canvas.rubberBand();
    if (canvas.tracking() && (band.Width() > 0 || band.Height() > 0)) {
        p.setPen(QPen(skin::Colors().accent, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(band.left, band.top, std::max(band.Width() - 1, 0), std::max(band.Height() - 1, 0));
    }
}

Qt::CursorShape DlgCombination::CursorAt(const QPoint& pos) const {
    int hit = FreeCanvas::kHitNothing;
    if (composition_.canvas().HitTest(ToCanvas(pos), &hit) < 0) return Qt::ArrowCursor;
    return hit == FreeCanvas::kHitInside ? Qt::SizeAllCursor : HandleCursor(hit);
}

void DlgCombination::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        ShowMenu(event->globalPosition().toPoint());
        return;
    }
    if (event->button() == Qt::LeftButton && composition_.canvas().tracking()) EndDrag();
    if (event->button() != Qt::LeftButton) return;
    // The cursor of the press stays for the whole drag, even when the pointer leaves the item.
    setCursor(CursorAt(pos));
    const Qt::KeyboardModifiers mods = event->modifiers();
    composition_.canvas().Press(ToCanvas(pos), mods & Qt::ShiftModifier, mods & Qt::ControlModifier);
    update();
}

void DlgCombination::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    FreeCanvas& canvas = composition_.canvas();
    // A drag whose release went elsewhere (to a menu, another window) is over.
    if (canvas.tracking() && !(event->buttons() & Qt::LeftButton)) EndDrag();
    if (canvas.tracking()) {
        canvas.Move(ToCanvas(pos));
        update();
    } else {
        setCursor(CursorAt(pos));
    }
}

void DlgCombination::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint pos = event->position().toPoint();
    composition_.canvas().Release(ToCanvas(pos));
    composition_.ApplyCanvasChanges();
    setCursor(CursorAt(pos));
    Refresh();
}

void DlgCombination::EndDrag() {
    composition_.canvas().EndTracking();
    composition_.ApplyCanvasChanges();
    Refresh();
}

void DlgCombination::ShowMenu(const QPoint& globalPos) {
    // The menu takes the pointer: a drag still going on ends here, not with a release it never sees.
    if (composition_.canvas().tracking()) EndDrag();
    const std::unique_ptr<QMenu> menu = SlotCommands::BuildCanvasMenu();
    const QPointer<DlgCombination> alive(this);
    const QAction* chosen = menu->exec(globalPos);
    // The command runs after the menu closed: it may open the editor or a message box.
    if (chosen && alive) RunCommand(chosen->data().toInt());
}

void DlgCombination::RunCommand(int command) {
    commands_.RunCanvasCommand(command);
    Refresh();
}

}  // namespace vt
