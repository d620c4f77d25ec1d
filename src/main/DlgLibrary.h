#pragma once
// "Library": the four library folders (frames, photos, backgrounds, stickers), each a tab with a
// scrolling grid of its pictures, the folder it reads, and the ways to change the folder, import
// pictures into it (also by dropping files on the grid) and remove them to the desktop's trash,
// which Undo takes back while the window is open. The folders are watched: what another program
// adds, removes or renames shows within a second.

#include <QFileSystemWatcher>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Settings.h"
#include "library/LibraryFolder.h"
#include "library/PictureLibrary.h"
#include "library/ThumbnailCache.h"
#include "ui/SkinWindow.h"

class QProgressBar;
class QSizeGrip;
class QTimer;

namespace vt {

class LibraryGrid;
class LibraryPreview;
class SkinButton;
class SkinLabel;

// The tabs in their order; each is the library kind of kLibraryFolderKeys at the same place.
enum class LibraryTab : int { kFrames = 0, kPhotos = 1, kBackgrounds = 2, kStickers = 3 };
inline constexpr int kLibraryTabCount = 4;

// What the window asks of the desktop; tests put their own answers in its place.
struct LibraryServices {
    // A folder, or empty on cancel.
    std::function<QString(QWidget*, const QString& caption, const QString& start)> chooseFolder;
    std::function<QStringList(QWidget*, const QString& caption, const QString& folder, const QString& filter)>
        openFiles;
    // Moves a file to the desktop's trash: the path it has there, or empty with the reason.
    std::function<QString(const QString& path, QString* why)> moveToTrash;
    static LibraryServices Desktop();
};

// What the window tells the main window.
struct LibraryHooks {
    // A frame or photo was double-clicked (or Enter pressed on it).
    std::function<void(LibraryTab, const std::string& path)> choose;
    // The tab's folder was changed (folderChanged) or files in it came or went.
    std::function<void(LibraryTab, bool folderChanged)> changed;
};

class DlgLibrary : public SkinWindow {
    Q_OBJECT
public:
    static constexpr int kWidth = 860, kHeight = 640, kMinWidth = 800, kMinHeight = 600, kDragStrip = 38;
    enum Id {
        kIdTitle = 1,
        kIdClose,
        kIdFirstTab,  // four tabs
        kIdFolder = kIdFirstTab + kLibraryTabCount,
        kIdChangeFolder,
        kIdImport,
        kIdRemove,
        kIdUndo,
        kIdProblem,
        kIdStatus,
    };

    DlgLibrary(AppSettings& settings, LibraryServices services, LibraryHooks hooks,
               QWidget* parent = nullptr);
    ~DlgLibrary() override;

    void ShowTab(LibraryTab tab);
    // The settings name other folders now (an opened project's): their tabs show them.
    void FoldersChanged();
    LibraryTab tab() const { return tab_; }
    LibraryGrid* grid(LibraryTab tab) const { return grids_[size_t(tab)]; }
    const LibraryShelf& shelf(LibraryTab tab) const { return shelves_[size_t(tab)]; }
    QWidget* preview() const;

    // Asks for a folder and makes it the tab's library folder.
    void ChangeFolder();
    // Copies the pictures among files into the tab's folder, on a worker, with progress.
    void Import(LibraryTab tab, const QStringList& files);
    bool importing() const { return importing_; }
    // Waits (dispatching events) until an import is through.
    void WaitForImport();
    // The selected files of the current tab go to the trash.
    void RemoveSelected();
    // Takes the last removal back.
    void Undo();
    bool canUndo() const { return !removals_.empty(); }
    // Thumbnails made by decoding their files since the window opened (the others came from the cache).
    int decodes() const { return cache_->made(); }

protected:
    void resizeEvent(QResizeEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    struct Removed {
        std::string original, inTrash;
    };
    struct Removal {
        LibraryTab tab;
        std::vector<Removed> files;
    };
    static const layout::Row kLayout[];
    void Relayout();
    void OpenShelf(LibraryTab tab);
    void RefreshShelf(LibraryTab tab, bool tellOwner);
    void WatchFolders();
    void ShowFolderState();
    void ShowCount();
    // The status line: what the last action did, then the count.
    void Say(const QString& message);
    void UpdateButtons();
    void Activate(const QString& path);
    void ImportDone(LibraryTab tab, int total, const ImportOutcome& outcome);
    std::string& Folder(LibraryTab tab) const;

    AppSettings& settings_;
    LibraryServices services_;
    LibraryHooks hooks_;
    std::shared_ptr<ThumbnailCache> cache_ = std::make_shared<ThumbnailCache>();
    LibraryTab tab_ = LibraryTab::kFrames;
    std::array<LibraryShelf, kLibraryTabCount> shelves_;
    std::array<LibraryGrid*, kLibraryTabCount> grids_{};
    std::array<QTimer*, kLibraryTabCount> refreshTimers_{};
    std::vector<SkinButton*> tabs_;
    SkinLabel* folderLabel_ = nullptr;
    SkinLabel* problemLabel_ = nullptr;
    SkinLabel* statusLabel_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QSizeGrip* grip_ = nullptr;
    LibraryPreview* preview_ = nullptr;
    QFileSystemWatcher watcher_;
    std::vector<Removal> removals_;
    QString message_;
    bool importing_ = false;
    std::shared_ptr<std::atomic<bool>> cancelImport_;
};

}  // namespace vt
