/*
 * Draws a frameless dialog's skin once per size and pixel ratio into a kept pixmap, and answers
 * each paint by copying the exposed part of it. The drawing can be started ahead on a pool thread:
 * StartSkin fills drawnSkin_, and PrepareSkin, which may run only once that future is through,
 * adopts the picture if it still fits and otherwise draws afresh. Button faces and texts can be
 * prepared ahead in a similar way. The rest builds the child controls from a layout table, files
 * them by key, and handles dragging and the Enter key.
 */
#include "ui/SkinWindow.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <optional>
#include <vector>

#include "ui/HandOver.h"
#include "ui/Resources.h"
#include "ui/SkinControls.h"

namespace vt {

NinePiece MainWindowPieces() {
    return {res::kMainTopLeft,    res::kMainTop,    res::kMainTopRight,
            res::kMainLeft,       res::kMainCentre, res::kMainRight,
            res::kMainBottomLeft, res::kMainBottom, res::kMainBottomRight};
}

// Shares the side and bottom pieces with the main window; the top row and the centre are its own.
NinePiece MessageBoxPieces() {
    return {res::kBoxTopLeft, res::kBoxTop,         res::kBoxTopRight, res::kMainLeft,       res::kBoxCentre,
            res::kMainRight,  res::kMainBottomLeft, res::kMainBottom,  res::kMainBottomRight};
}

void PaintNinePiece(QPainter& painter, const QRect& rect, const NinePiece& pieces) {
    // The corners' sizes decide where the edges begin and end: in a rect 200 wide with top corners
    // 10 wide, the top edge is 180 wide and starts at l + 10.
    const QSize tl = res::ResourceSize(pieces.topLeft), tr = res::ResourceSize(pieces.topRight);
    const QSize bl = res::ResourceSize(pieces.bottomLeft), br = res::ResourceSize(pieces.bottomRight);
    const int topH = res::ResourceSize(pieces.top).height(),
              bottomH = res::ResourceSize(pieces.bottom).height();
    const int leftW = res::ResourceSize(pieces.left).width(),
              rightW = res::ResourceSize(pieces.right).width();
    // Every piece is painted at the very size it covers, so nothing is stretched at any pixel ratio.
    auto draw = [&](int id, const QRect& r) { res::PaintResource(painter, id, r); };
    // Far sides are worked out as l + w and t + h, because QRect::right() and bottom() give one
    // less than that.
    const int l = rect.left(), t = rect.top(), w = rect.width(), h = rect.height();
    // The centre is inset by the thickness of the edges, not by the corners. Corners larger than
    // that reach into it, so they have to be painted after it.
    draw(pieces.centre, QRect(l + leftW, t + topH, w - leftW - rightW, h - topH - bottomH));
    draw(pieces.top, QRect(l + tl.width(), t, w - tl.width() - tr.width(), topH));
    draw(pieces.bottom, QRect(l + bl.width(), t + h - bottomH, w - bl.width() - br.width(), bottomH));
    draw(pieces.left, QRect(l, t + tl.height(), leftW, h - tl.height() - bl.height()));
    draw(pieces.right, QRect(l + w - rightW, t + tr.height(), rightW, h - tr.height() - br.height()));
    draw(pieces.topLeft, QRect(QPoint(l, t), tl));
    draw(pieces.topRight, QRect(QPoint(l + w - tr.width(), t), tr));
    draw(pieces.bottomLeft, QRect(QPoint(l, t + h - bl.height()), bl));
    draw(pieces.bottomRight, QRect(QPoint(l + w - br.width(), t + h - br.height()), br));
}

SkinWindow::SkinWindow(const NinePiece& pieces, int dragStrip, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog), pieces_(pieces), dragStrip_(dragStrip) {
    // The skin covers every pixel: nothing needs clearing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The image is sized in device pixels while the painter works in logical ones: 300 x 200 at ratio
// 1.5 gives 450 x 300. Under StartSkin this runs on a pool thread, so an override of paintStatic
// must keep to what may be done there; a QImage, unlike a QPixmap, can be painted on outside the
// GUI thread.
QImage SkinWindow::DrawSkin(const QSize& logical, qreal dpr) {
    QImage image((QSizeF(logical) * dpr).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    QPainter skin(&image);
    PaintNinePiece(skin, QRect(QPoint(0, 0), logical), pieces_);
    paintStatic(skin);
    return image;
}

std::future<void> SkinWindow::StartSkin() {
    // Size and ratio are read here, on the window's own thread, and handed over by value. The task
    // writes drawnSkin_ without a lock, so the window must outlive it and leave that member alone
    // until the future is through.
    const QSize logical = size();
    const qreal dpr = devicePixelRatioF();
    return RunOnPool([this, logical, dpr] { drawnSkin_ = DrawSkin(logical, dpr); });
}

void SkinWindow::PrepareSkin() {
    // The skin is drawn once per size and scale; every later paint (a slot, the tracker) copies
    // its part.
    const qreal dpr = devicePixelRatioF();
    // Rounded by the same expression as in DrawSkin; with another rounding the sizes could differ
    // and the skin would be redrawn at each paint.
    const QSize device = (QSizeF(size()) * dpr).toSize();
    if (background_.size() == device && background_.devicePixelRatio() == dpr) return;
    QImage skin = std::move(drawnSkin_);
    // Emptied even if the picture turns out not to fit, so an outdated one is not kept.
    drawnSkin_ = QImage();
    // An image that was never drawn has an empty size and fails this test too, so the skin is
    // drawn here when StartSkin was not used.
    if (skin.size() != device || skin.devicePixelRatio() != dpr) skin = DrawSkin(size(), dpr);
    background_ = QPixmap::fromImage(std::move(skin));
}

std::vector<skin::ButtonLook> SkinWindow::ShownLooks() const {
    std::vector<skin::ButtonLook> looks;
    // isVisibleTo(this) asks whether the button would show if the window did. Plain isVisible() is
    // false for all children until the window is on screen.
    for (const SkinButton* button : findChildren<SkinButton*>())
        if (button->isVisibleTo(this))
            if (std::optional<skin::ButtonLook> look = button->Look()) looks.push_back(std::move(*look));
    return looks;
}

std::future<void> SkinWindow::PrepareButtons() const {
    // The looks are gathered on the calling thread and moved into the task, which therefore
    // touches no widget.
    return RunOnPool([looks = ShownLooks()] {
        for (const skin::ButtonLook& look : looks) skin::PrepareButton(look);
    });
}

void SkinWindow::SetTextsAhead() const {
    std::vector<const SkinLabel*> labels;
    QSize room;
    for (const SkinLabel* label : findChildren<SkinLabel*>())
        if (label->isVisibleTo(this) && !label->text().isEmpty()) {
            labels.push_back(label);
            // Width and height grow separately: 100 x 20 and 60 x 40 make a room of 100 x 40. One
            // scratch picture thus holds each text in turn, painted over the one before, and is
            // then dropped.
            room = room.expandedTo(label->size());
        }
    const std::vector<skin::ButtonLook> looks = ShownLooks();
    for (const skin::ButtonLook& look : looks)
        if (!look.text.isEmpty()) room = room.expandedTo(look.size);
    // A room that never grew is still the invalid default size, for which no image could be made
    // to paint on.
    if (room.isEmpty()) return;
    const qreal dpr = devicePixelRatioF();
    QImage scratch((QSizeF(room) * dpr).toSize(), QImage::Format_RGB32);
    scratch.setDevicePixelRatio(dpr);
    QPainter painter(&scratch);
    for (const SkinLabel* label : labels) label->PaintText(painter);
    for (const skin::ButtonLook& look : looks) skin::SetCaptions(painter, look);
}

void SkinWindow::paintEvent(QPaintEvent* event) {
    PrepareSkin();
    QPainter painter(this);
    const qreal dpr = background_.devicePixelRatio();
    const QRect r = event->rect();
    // The target is in logical pixels and the source in the pixmap's own: at ratio 2, a rect at
    // (10, 5) of 30 x 20 is copied from (20, 10), 60 x 40.
    painter.drawPixmap(r, background_, QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr));
    paintContent(painter);
}

void SkinWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && event->position().y() <= dragStrip_) {
        dragging_ = true;
        // The pointer's distance from the window's corner, in screen coordinates, stays fixed
        // during the drag. Window at (100, 100), press at (130, 110): the offset is (30, 10), and
        // a move to (150, 115) puts the window at (120, 105).
        dragOffset_ = event->globalPosition().toPoint() - pos();
        return;
    }
    QDialog::mousePressEvent(event);
}

void SkinWindow::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) {
        move(event->globalPosition().toPoint() - dragOffset_);
        return;
    }
    QDialog::mouseMoveEvent(event);
}

void SkinWindow::mouseReleaseEvent(QMouseEvent* event) {
    // Letting go of another button in mid-drag does not end the drag.
    if (dragging_ && event->button() == Qt::LeftButton) {
        dragging_ = false;
        return;
    }
    QDialog::mouseReleaseEvent(event);
}

// To be called from the derived window's constructor or later: the virtual metaObject() gives the
// translation context, and in this class's own constructor it would still name SkinWindow.
void SkinWindow::AddControls(std::span<const layout::Row> rows,
                             const std::function<QWidget*(const layout::Row&)>& own) {
    using layout::Make;
    // The context the window's own tr() translates in.
    const char* context = metaObject()->className();
    for (const layout::Row& row : rows) {
        const QString caption =
            row.caption && *row.caption ? QCoreApplication::translate(context, row.caption) : QString();
        for (int i = 0; i < row.grid.count; ++i) {
            // A row with id 20 and count 3 files its controls under 20, 21 and 22. With id 0 the
            // key stays 0 across the whole grid, and nothing is filed.
            const int key = row.id ? row.id + i : 0;
            const int id = std::max(key, 0);
            QWidget* widget = nullptr;
            SkinLabel* label = nullptr;
            switch (row.kind.make) {
                case Make::kButton:
                    widget = new SkinButton(id, row.kind.style, caption, this, row.kind.glyph);
                    break;
                case Make::kCheck:
                    widget = new SkinCheckButton(id, row.kind.style, caption, this);
                    break;
                case Make::kLabel:
                case Make::kBlueLabel:
                case Make::kTitle:
                case Make::kPageLabel:
                case Make::kNote:
                    widget = label = new SkinLabel(id, caption, this);
                    break;
                case Make::kEdit:
                    widget = new QLineEdit(caption, this);
                    break;
                case Make::kSlider:
                    widget = new SkinSlider(id, this);
                    break;
                case Make::kPicture:
                    widget = new PictureControl(id, this);
                    break;
                case Make::kOwn:
                    // Called once for each cell of the grid, with the row but not the cell's
                    // index.
                    widget = own ? own(row) : nullptr;
                    break;
            }
            if (!widget) continue;
            if (row.kind.make == Make::kTitle) {
                label->setColor(Qt::white);
                label->setFont(skin::Font(skin::FontRole::Title));
                // Without this the label would get the press first; now it reaches the window,
                // whose mousePressEvent starts the drag.
                label->setAttribute(Qt::WA_TransparentForMouseEvents);
            } else if (row.kind.make == Make::kBlueLabel) {
                label->setColor(skin::Colors().labelBlue);
            } else if (row.kind.make == Make::kPageLabel) {
                label->setColor(skin::Colors().labelBlue);
                label->setFont(skin::Font(skin::FontRole::Page));
                label->setAlignment(Qt::AlignCenter);
            } else if (row.kind.make == Make::kNote) {
                label->setColor(skin::Colors().textMuted);
                label->setAlignment(Qt::AlignCenter);
            }
            widget->setGeometry(row.rect.x + row.grid.dx * (i % row.grid.columns),
                                row.rect.y + row.grid.dy * (i / row.grid.columns), row.rect.w, row.rect.h);
            if (row.tip && *row.tip) widget->setToolTip(QCoreApplication::translate(context, row.tip));
            if (key) controls_.insert(key, widget);
        }
    }
}

void SkinWindow::ConnectPageRow(const std::array<int, 4>& ids, std::function<void(PageRange::Move)> step) {
    constexpr PageRange::Move kMoves[] = {PageRange::Move::First, PageRange::Move::Previous,
                                          PageRange::Move::Next, PageRange::Move::Last};
    // Moves pair with ids by position. The buttons must already be filed by AddControls, or
    // controlAs gives null and there is nothing to connect.
    for (size_t i = 0; i < ids.size(); ++i)
        connect(controlAs<QAbstractButton>(ids[i]), &QAbstractButton::clicked, this,
                [step, move = kMoves[i]] { step(move); });
}

void SkinWindow::keyPressEvent(QKeyEvent* event) {
    // Key_Return is the main key, Key_Enter the keypad's. click() does nothing on a disabled
    // button, yet the key is still used up here.
    if (defaultButton_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        defaultButton_->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SkinWindow::CentreOnScreen(const QWidget* parent) {
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // Needs the window's final size: around a centre of (960, 540), a 400 x 300 window goes to
    // (760, 390). With no screen at all it stays where it is.
    if (screen) move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

}  // namespace vt
