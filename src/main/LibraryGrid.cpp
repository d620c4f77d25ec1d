/*
 * Shows a shelf's pictures as a scrolling grid and keeps selection, keyboard place and thumbnails
 * in step with it. Scrolling, resizing and a changed listing all lead to schedule(), which starts
 * jobs on the pool; each job posts its image back to the widget's thread, where thumbnailDone()
 * stores it and calls schedule() again until nothing near the view is left. Thumbnails and
 * selection are kept by path, so they survive a refresh that shifts places, while the current item
 * and the anchor are indices. The shelf must already hold its new listing when ShelfOpened() or
 * ShelfRefreshed() is called.
 */
#include "main/LibraryGrid.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QThread>
#include <QToolTip>
#include <QUrl>
#include <algorithm>

#include "library/PictureLibrary.h"
#include "main/SharpPictures.h"
#include "ui/FileDialogs.h"
#include "ui/HandOver.h"
#include "ui/PictureImage.h"
#include "ui/Skin.h"

namespace vt {

namespace {

constexpr int kMargin = 5;  // between a cell's edge and its highlight
constexpr int kNameHeight = 20;

}  // namespace

// The shelf is held by reference and read at every paint, so it must outlive the grid.
LibraryGrid::LibraryGrid(const LibraryShelf& shelf, std::shared_ptr<ThumbnailCache> cache, bool frames,
                         QWidget* parent)
    : QAbstractScrollArea(parent), shelf_(shelf), cache_(std::move(cache)), frames_(frames) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // Cells are cut to fit the viewport's width, so there is nothing to scroll to sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both cores make thumbnails; more threads would only wait on the disk.
    pool_.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
}

// Jobs not yet begun are thrown away and running ones are waited for. Results they have already
// posted arrive later and find the QPointer null.
LibraryGrid::~LibraryGrid() {
    ++generation_;
    pool_.clear();
    pool_.waitForDone();
}

void LibraryGrid::ShelfOpened() {
    // Jobs for the old listing cannot be stopped. The new number makes thumbnailDone() ignore what
    // they deliver, and emptying inFlight_ lets new jobs start without waiting for those results.
    ++generation_;
    thumbs_.clear();
    failed_.clear();
    inFlight_.clear();
    selected_.clear();
    current_ = anchor_ = -1;
    verticalScrollBar()->setValue(0);
    updateScrollRange();
    viewport()->update();
    schedule();
    emit selectionChanged();
}

void LibraryGrid::ShelfRefreshed(const ListingChange& change) {
    for (const std::string& gone : change.removed) {
        const QString path = QString::fromStdString(gone);
        thumbs_.remove(path);
        failed_.remove(path);
        selected_.remove(path);
    }
    // These are places, not paths: they are only pulled back to the last item. An empty shelf
    // gives -1, which means none, and a -1 stays as it is.
    current_ = std::min(current_, itemCount() - 1);
    anchor_ = std::min(anchor_, itemCount() - 1);
    updateScrollRange();
    viewport()->update();
    schedule();
    if (!change.removed.empty()) emit selectionChanged();
}

// Walks the shelf rather than the set, because a QSet has no order of its own.
QStringList LibraryGrid::selectedPaths() const {
    QStringList paths;
    for (int i = 0; i < itemCount(); ++i)
        if (selected_.contains(pathOf(i))) paths << pathOf(i);
    return paths;
}

// A path the shelf does not hold gives -1 and so leaves nothing selected and no current item.
void LibraryGrid::selectOnly(const QString& path) {
    const int index = shelf_.IndexOf(path.toStdString());
    selected_.clear();
    if (index >= 0) selected_.insert(path);
    current_ = anchor_ = index;
    if (index >= 0) ensureVisible(index);
    viewport()->update();
    emit selectionChanged();
}

int LibraryGrid::columns() const { return std::max(1, viewport()->width() / kCellWidth); }

// The width left over is shared among the columns: a viewport of 500 holds 500 / 156 = 3 columns
// of 166 pixels, and the last 2 pixels belong to no cell.
QRect LibraryGrid::cellRect(int index) const {
    const int cols = columns();
    const int cellWidth = viewport()->width() / cols;
    return QRect((index % cols) * cellWidth, (index / cols) * kCellHeight - verticalScrollBar()->value(),
                 cellWidth, kCellHeight);
}

int LibraryGrid::indexAt(QPoint p) const {
    const int cols = columns();
    const int cellWidth = viewport()->width() / cols;
    // A viewport of no width would give cells of width 0, hence the divisor of at least 1.
    const int col = p.x() / std::max(1, cellWidth);
    const int row = (p.y() + verticalScrollBar()->value()) / kCellHeight;
    // Division rounds towards zero, so x = -5 would count as column 0 without this test. The strip
    // to the right of the last column gives col == cols and is no item either.
    if (p.x() < 0 || p.y() < 0 || col >= cols) return -1;
    const int index = row * cols + col;
    return index < itemCount() ? index : -1;
}

void LibraryGrid::updateScrollRange() {
    // Rounded up to whole rows: 10 items in 3 columns make (10 + 2) / 3 = 4 rows, 688 pixels high,
    // so a viewport of 400 scrolls from 0 to 288.
    const int rows = (itemCount() + columns() - 1) / columns();
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, std::max(0, rows * kCellHeight - viewport()->height()));
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(kCellHeight / 4);
}

// Rows seen only in part count as in view. With 3 columns, 10 items, scrolled to 200 in a viewport
// of 400: first is 200 / 172 * 3 = 3, last is (599 / 172 + 1) * 3 - 1 = 11, cut to 9.
std::pair<int, int> LibraryGrid::visibleRange() const {
    const int cols = columns();
    const int top = verticalScrollBar()->value();
    const int first = (top / kCellHeight) * cols;
    const int last =
        std::min(itemCount() - 1, ((top + viewport()->height() - 1) / kCellHeight + 1) * cols - 1);
    return {first, last};
}

// A failed thumbnail counts as done, or WaitForVisible() would go on waiting for it. An empty
// shelf is done at once.
bool LibraryGrid::VisibleDone() const {
    const auto [first, last] = visibleRange();
    for (int i = first; i <= last; ++i)
        if (!thumbs_.contains(pathOf(i)) && !failed_.contains(pathOf(i))) return false;
    return true;
}

void LibraryGrid::schedule() {
    const int count = itemCount();
    if (count == 0) return;
    const auto [first, last] = visibleRange();
    // No more jobs are handed out than there are threads, rather than queueing the whole folder: a
    // worker that becomes free is then given a place chosen from the view as it is scrolled at
    // that time.
    if (inFlight_.size() >= pool_.maxThreadCount()) return;
    std::vector<bool> done(size_t(count), false);
    // Looks up one view's length before and after the visible places, not the whole folder. For
    // places 3 to 9 that is 0 to 16, as far as the shelf has them.
    for (int i = std::max(0, first - (last - first + 1)); i < count && i <= last + (last - first + 1); ++i) {
        const QString path = pathOf(i);
        done[size_t(i)] = thumbs_.contains(path) || failed_.contains(path) || inFlight_.contains(path);
    }
    const int generation = generation_;
    for (int index : ThumbnailOrder(count, first, last, done)) {
        if (inFlight_.size() >= pool_.maxThreadCount()) break;
        const QString path = pathOf(index);
        inFlight_.insert(path);
        QPointer<LibraryGrid> self(this);
        // The job gets copies of all it needs, and the screen's ratio is read here on the widget's
        // thread. It never uses the widget itself: self is only passed on to the queued call.
        StartOnPool(
            [self, generation, path, file = path.toStdString(), cache = cache_, frames = frames_,
             ratio = SharpRatio(viewport())] {
                Picture picture;
                // A screen of more device pixels than logical ones shows the desktop's large
                // thumbnail at the normal one's size.
                QImage image =
                    ratio > 1.0 ? SharpGridThumbnail(file, frames, *cache, kThumbSide, ratio) : QImage();
                // Reached on a plain screen, or when no sharp thumbnail could be had. If this
                // fails too, the image stays null and the path is marked as failed.
                if (image.isNull() && cache->Get(file, ThumbnailSize::kNormal, picture, frames)) {
                    if (frames && picture.IncreaseBpp24())
                        ShowSeeThrough(picture,
                                       picture.PixelColor(picture.Width() / 2, picture.Height() / 2));
                    image = ToQImage(picture);
                }
                // The result travels as a QImage because a QPixmap belongs to the GUI thread. It
                // is posted to the application object, which is there even when the grid has gone.
                QueueCall(qApp, [self, generation, path, image = std::move(image)] {
                    if (self) self->thumbnailDone(generation, path, image);
                });
            },
            &pool_);
    }
}

void LibraryGrid::thumbnailDone(int generation, const QString& path, const QImage& image) {
    // Must come before inFlight_ is touched: the same path may be in flight again for the new
    // listing, and an old result must not clear that entry.
    if (generation != generation_) return;
    inFlight_.remove(path);
    // A refresh removed the picture while its job ran. The image is dropped, but the free worker
    // still gets its next place.
    if (shelf_.IndexOf(path.toStdString()) < 0) {
        schedule();
        return;
    }
    // Remembering the failure keeps schedule() from trying the same file over and over.
    if (image.isNull())
        failed_.insert(path);
    else
        thumbs_.insert(path, QPixmap::fromImage(image));
    // The place is looked up now, since a refresh may have moved it after the job began.
    const int index = shelf_.IndexOf(path.toStdString());
    viewport()->update(cellRect(index));
    schedule();
}

// Results come in as queued calls, so events have to be dispatched here, and other events may be
// handled meanwhile. With no job in flight nothing more can arrive, which ends the loop even if a
// place is still open.
void LibraryGrid::WaitForVisible() {
    schedule();
    while (!VisibleDone() && !inFlight_.isEmpty())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

void LibraryGrid::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const skin::Palette& colors = skin::Colors();
    painter.fillRect(event->rect(), colors.area);
    const int count = itemCount();
    const int cols = columns();
    const int top = verticalScrollBar()->value();
    // Only the rows touched by the exposed rectangle are walked, so one arriving thumbnail does
    // not redraw the whole view.
    const int first = (std::max(0, top + event->rect().top()) / kCellHeight) * cols;
    const int last = std::min(count - 1, ((top + event->rect().bottom()) / kCellHeight + 1) * cols - 1);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setFont(skin::Font(skin::FontRole::Label));
    const QFontMetrics metrics(painter.font());
    for (int i = first; i <= last; ++i) {
        const QString path = pathOf(i);
        const QRect cell = cellRect(i).adjusted(kMargin, kMargin, -kMargin, -kMargin);
        if (!cell.intersects(event->rect())) continue;
        const bool selected = selected_.contains(path);
        if (selected) {
            QColor fill = colors.accent;
            fill.setAlpha(48);
            painter.setPen(colors.accent);
            painter.setBrush(fill);
            // The half pixel puts the one-pixel outline on the middle of the pixels instead of
            // between two rows.
            painter.drawRoundedRect(QRectF(cell).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        }
        const QRect box(cell.center().x() - kThumbSide / 2, cell.top() + 6, kThumbSide, kThumbSide);
        if (const auto found = thumbs_.constFind(path); found != thumbs_.cend()) {
            const QSize own = found->deviceIndependentSize().toSize();
            // Shrinks to the box but never enlarges: 200 x 100 is first bounded to 128 x 100 and
            // becomes 128 x 64, while 64 x 48 keeps its size.
            const QSize size = own.scaled(box.size().boundedTo(own), Qt::KeepAspectRatio);
            // Pictures stand on the bottom of the box, so wide ones sit close to their names. The
            // + 1 is there because QRect's bottom() is its last row, not the one after it.
            painter.drawPixmap(
                QRect(QPoint(box.center().x() - size.width() / 2 + 1, box.bottom() - size.height() + 1),
                      size),
                *found);
        } else {
            // The same panel stands in for a thumbnail still to come and for one that failed; only
            // the latter gets the text.
            painter.setPen(Qt::NoPen);
            painter.setBrush(colors.panel);
            painter.drawRoundedRect(box.adjusted(14, 24, -14, -4), 4, 4);
            if (failed_.contains(path)) {
                painter.setPen(colors.textMuted);
                painter.drawText(box.adjusted(14, 24, -14, -4), Qt::AlignCenter | Qt::TextWordWrap,
                                 tr("Cannot be read"));
            }
        }
        // Counted from the cell's top, the highlight covers 5 to 166, the box 11 to 138 and the
        // name 144 to 163. A change to one of these heights has to keep that sum within
        // kCellHeight.
        const QRect nameRect(cell.left() + 4, box.bottom() + 6, cell.width() - 8, kNameHeight);
        painter.setPen(selected ? colors.accentPressed : colors.text);
        painter.drawText(nameRect, Qt::AlignHCenter | Qt::AlignTop,
                         metrics.elidedText(QString::fromStdString(shelf_.items()[size_t(i)].name),
                                            Qt::ElideMiddle, nameRect.width()));
        if (i == current_ && hasFocus()) {
            QPen ring(colors.accent, 2, Qt::DotLine);
            painter.setPen(ring);
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(cell).adjusted(1, 1, -1, -1), 6, 6);
        }
    }
    if (dropHover_) {
        painter.setPen(QPen(colors.accent, 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(viewport()->rect().adjusted(1, 1, -2, -2));
    }
}

// The width decides the number of columns, so the range must be right before schedule() reads the
// view from the scroll bar.
void LibraryGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
    schedule();
}

void LibraryGrid::scrollContentsBy(int, int) {
    viewport()->update();
    schedule();
}

// A plain click selects one item, Ctrl toggles one, and Shift selects from the anchor. Shift
// leaves the anchor where it is: with anchor 4, Shift on 7 selects 4 to 7, and Shift on 2 then
// selects 2 to 4. Ctrl with Shift adds the range to what is selected.
void LibraryGrid::setCurrent(int index, Qt::KeyboardModifiers modifiers) {
    if (index < 0 || index >= itemCount()) return;
    if (modifiers & Qt::ShiftModifier && anchor_ >= 0) {
        if (!(modifiers & Qt::ControlModifier)) selected_.clear();
        for (int i = std::min(anchor_, index); i <= std::max(anchor_, index); ++i)
            selected_.insert(pathOf(i));
    } else if (modifiers & Qt::ControlModifier) {
        const QString path = pathOf(index);
        // remove() tells whether the path was there, which makes this the toggle.
        if (!selected_.remove(path)) selected_.insert(path);
        anchor_ = index;
    } else {
        selected_.clear();
        selected_.insert(pathOf(index));
        anchor_ = index;
    }
    current_ = index;
    ensureVisible(index);
    viewport()->update();
    emit selectionChanged();
}

// Scrolls no further than needed. Item 9 in 3 columns spans 516 to 688, so a viewport of 400 at
// the top moves to 288. The bar limits values to its range, so updateScrollRange() has to have run
// for the present listing.
void LibraryGrid::ensureVisible(int index) {
    const int top = (index / columns()) * kCellHeight;
    QScrollBar* bar = verticalScrollBar();
    if (top < bar->value())
        bar->setValue(top);
    else if (top + kCellHeight > bar->value() + viewport()->height())
        bar->setValue(top + kCellHeight - viewport()->height());
}

void LibraryGrid::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    const int index = indexAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton) return;
    if (index < 0) {
        // A click beside the items clears the selection, except with Ctrl or Shift held, where a
        // near miss would lose a selection being built up.
        if (!(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) && !selected_.isEmpty()) {
            selected_.clear();
            viewport()->update();
            emit selectionChanged();
        }
        return;
    }
    setCurrent(index, event->modifiers());
}

void LibraryGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    const int index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index >= 0) emit activated(pathOf(index));
}

void LibraryGrid::keyPressEvent(QKeyEvent* event) {
    const int count = itemCount();
    const int cols = columns();
    const int rowsPerPage = std::max(1, viewport()->height() / kCellHeight);
    // Without a current item the arrow keys go to the first one, and paging counts from there.
    const int from = current_ < 0 ? 0 : current_;
    int to = -1;
    switch (event->key()) {
        case Qt::Key_Left:
            to = current_ < 0 ? 0 : std::max(0, from - 1);
            break;
        case Qt::Key_Right:
            to = current_ < 0 ? 0 : std::min(count - 1, from + 1);
            break;
        case Qt::Key_Up:
            to = current_ < 0 ? 0 : (from >= cols ? from - cols : from);
            break;
        case Qt::Key_Down:
            // Down stays put when there is no item straight below: with 10 items in 3 columns, 6
            // goes to 9 but 7 stays at 7.
            to = current_ < 0 ? 0 : (from + cols < count ? from + cols : from);
            break;
        case Qt::Key_PageUp:
            to = std::max(0, from - cols * rowsPerPage);
            break;
        case Qt::Key_PageDown:
            to = std::min(count - 1, from + cols * rowsPerPage);
            break;
        case Qt::Key_Home:
            to = 0;
            break;
        case Qt::Key_End:
            to = count - 1;
            break;
        case Qt::Key_Space:
            if (current_ >= 0) setCurrent(current_, Qt::ControlModifier);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (current_ >= 0) emit activated(pathOf(current_));
            return;
        case Qt::Key_Delete:
            emit removeRequested();
            return;
        default:
            if (event->matches(QKeySequence::SelectAll)) {
                // The current item and the anchor stay, so a later Shift still extends from the
                // old place.
                for (int i = 0; i < count; ++i) selected_.insert(pathOf(i));
                viewport()->update();
                emit selectionChanged();
                return;
            }
            QAbstractScrollArea::keyPressEvent(event);
            return;
    }
    // On an empty shelf the cases above can yield -1 or 0, neither of which is an item. Of the
    // modifiers only Shift is passed on, so Ctrl with an arrow moves like the arrow alone instead
    // of toggling.
    if (count > 0) setCurrent(to, event->modifiers() & Qt::ShiftModifier);
}

// The dotted ring is drawn only while the grid has focus, so gaining or losing it needs a repaint.
void LibraryGrid::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void LibraryGrid::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void LibraryGrid::dragEnterEvent(QDragEnterEvent* event) {
    if (DroppedLocalFiles(event->mimeData()).isEmpty()) return;
    event->acceptProposedAction();
    dropHover_ = true;
    viewport()->update();
}

void LibraryGrid::dragMoveEvent(QDragMoveEvent* event) {
    if (!DroppedLocalFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void LibraryGrid::dropEvent(QDropEvent* event) {
    // A drop is not followed by a leave event, so the frame must be taken away here, even when the
    // drop holds no local file.
    dropHover_ = false;
    viewport()->update();
    const QStringList files = DroppedLocalFiles(event->mimeData());
    if (files.isEmpty()) return;
    event->acceptProposedAction();
    emit filesDropped(files);
}

// Leaving drags and tool tips are picked out here, where events of the viewport pass. The tip
// gives the full name, which the cell may show shortened in the middle.
bool LibraryGrid::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::DragLeave) {
        dropHover_ = false;
        viewport()->update();
    } else if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int index = indexAt(help->pos());
        if (index >= 0)
            QToolTip::showText(help->globalPos(), QString::fromStdString(shelf_.items()[size_t(index)].name),
                               viewport());
        else
            QToolTip::hideText();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

}  // namespace vt
