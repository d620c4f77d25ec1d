#pragma once
// The library window's grid: the pictures of one folder as thumbnails with their names, in rows
// that fill the width and scroll. Thumbnails come from the shared cache on worker threads, the
// visible ones first; a file dropped from a file manager is handed on as an import.

#include <QAbstractScrollArea>
#include <QHash>
#include <QPixmap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <memory>

#include "library/LibraryFolder.h"
#include "library/ThumbnailCache.h"

namespace vt {

class LibraryGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kCellWidth = 156, kCellHeight = 172, kThumbSide = 128;

    // shelf: the folder shown, owned by the window; frames: see-through parts show as a chequer.
    // The cache is shared with the jobs still running, so it outlives the last of them.
    LibraryGrid(const LibraryShelf& shelf, std::shared_ptr<ThumbnailCache> cache, bool frames,
                QWidget* parent);
    ~LibraryGrid() override;

    // After the shelf was opened again (every thumbnail goes) or refreshed (the kept ones stay).
    void ShelfOpened();
    void ShelfRefreshed(const ListingChange& change);

    // Paths of the selected items, in the shelf's order; the current one is the keyboard's.
    QStringList selectedPaths() const;
    void selectOnly(const QString& path);
    int current() const { return current_; }
    // The cell of an item in viewport coordinates.
    QRect cellRect(int index) const;
    bool hasThumbnail(const QString& path) const { return thumbs_.contains(path); }
    // Every place in view has its thumbnail, or is known to have none.
    bool VisibleDone() const;
    // Waits (dispatching events) until it has.
    void WaitForVisible();

signals:
    void activated(const QString& path);  // double-click or Enter
    void removeRequested();               // Delete
    void filesDropped(const QStringList& paths);
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;
    void dragEnterEvent(QDragEnterEvent*) override;
    void dragMoveEvent(QDragMoveEvent*) override;
    void dropEvent(QDropEvent*) override;
    bool viewportEvent(QEvent*) override;

private:
    int columns() const;
    // The first and last places in view (last < first when there are none).
    std::pair<int, int> visibleRange() const;
    int indexAt(QPoint viewportPos) const;
    void updateScrollRange();
    // Starts thumbnails for the visible places (then those near them) while workers are free.
    void schedule();
    void thumbnailDone(int generation, const QString& path, const QImage& image);
    void setCurrent(int index, Qt::KeyboardModifiers modifiers);
    void ensureVisible(int index);
    int itemCount() const { return int(shelf_.items().size()); }
    QString pathOf(int index) const { return QString::fromStdString(shelf_.items()[size_t(index)].path); }

    const LibraryShelf& shelf_;
    std::shared_ptr<ThumbnailCache> cache_;
    const bool frames_;
    QThreadPool pool_;
    // A result for an older listing of the folder is dropped.
    int generation_ = 0;
    QHash<QString, QPixmap> thumbs_;
    QSet<QString> failed_, inFlight_;
    QSet<QString> selected_;
    int current_ = -1, anchor_ = -1;
    bool dropHover_ = false;
};

}  // namespace vt
