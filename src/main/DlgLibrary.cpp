/*
 * Runs the library window, where every tab has its own shelf (the folder's listing), grid and
 * refresh timer, kept in arrays indexed by the tab's number. A change seen by the folder watcher
 * starts a timer, and RefreshShelf then re-reads the shelf, hands the difference to the grid and
 * tells the owner through hooks_. Import copies on a pool thread and reports back by queued calls;
 * RemoveSelected and Undo move files to and from the trash over a stack of removals. These actions
 * also finish through RefreshShelf, and ShowFolderState brings the labels and buttons up to date.
 */
#include "main/DlgLibrary.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QSizeGrip>
#include <QTimer>
#include <atomic>

#include "app/FileUtil.h"
#include "app/Platform.h"
#include "app/ZembraApp.h"
#include "library/PictureLibrary.h"
#include "main/LibraryGrid.h"
#include "ui/FileDialogs.h"
#include "ui/HandOver.h"
#include "ui/MessageBoxDlg.h"
#include "ui/PictureImage.h"
#include "ui/SkinControls.h"

namespace vt {

using namespace layout;
using skin::ButtonStyle;

namespace {

// Indexed by LibraryTab, so the order must be that of the enum and of kLibraryFolderKeys. The
// names are only marked for translation here; tr looks them up where they are used.
constexpr const char* kTabNames[kLibraryTabCount] = {
    QT_TRANSLATE_NOOP("vt::DlgLibrary", "Frames"), QT_TRANSLATE_NOOP("vt::DlgLibrary", "Photos"),
    QT_TRANSLATE_NOOP("vt::DlgLibrary", "Backgrounds"), QT_TRANSLATE_NOOP("vt::DlgLibrary", "Stickers")};
// The step is 4 pixels more than the tab width, which is the gap between tabs. kGridTop and
// kStatusRoom are what Relayout takes off the window's height for the grid.
constexpr int kTabWidth = 110, kTabStep = 114, kGridTop = 140, kStatusRoom = 44;
// Changes of a folder come in bursts (a file manager copying many files): one re-read after them.
constexpr int kRefreshDelay = 150;

QString NameOf(const std::string& path) {
    return QString::fromStdString(GetPathPart(path, PathPart::NameAndExtension));
}

}  // namespace

// A background or sticker shown large over the grid; any click or key closes it.
class LibraryPreview : public QWidget {
public:
    explicit LibraryPreview(QWidget* parent) : QWidget(parent) {
        setObjectName("LibraryPreview");
        setFocusPolicy(Qt::StrongFocus);
        hide();
    }
    void Show(const QString& path) {
        path_ = path;
        // Cleared first, so that a file that cannot be read shows the message in paintEvent and
        // not the picture shown before.
        image_ = QImage();
        const qreal dpr = devicePixelRatioF();
        Picture picture;
        const std::string file = path.toStdString();
        // The size is in device pixels, so the reduced picture still has enough detail on a dense
        // display.
        if (picture.LoadReduced(file, PictureTypeFromExtension(file), uint32_t(width() * dpr),
                                uint32_t(height() * dpr)))
            image_ = ToQImage(picture);
        show();
        raise();
        setFocus(Qt::OtherFocusReason);
        update();
    }
    const QImage& image() const { return image_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(20, 24, 32));
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The larger margin at the bottom keeps the picture clear of the caption line.
        const QRect room = rect().adjusted(16, 16, -16, -40);
        if (!image_.isNull()) {
            // Fits the picture into the room but enlarges it at most four times: at pixel ratio 1
            // a 10 × 10 picture in a 700 × 400 room scales to 400 × 400 and is then held to 40 ×
            // 40. The lower bound of 1 × 1 keeps a tiny picture from rounding to nothing when
            // divided by the pixel ratio.
            const QSize size =
                image_.size()
                    .scaled(room.size(), Qt::KeepAspectRatio)
                    .boundedTo(
                        (QSizeF(image_.size()) / devicePixelRatioF()).toSize().expandedTo(QSize(1, 1)) * 4);
            painter.drawImage(QRect(room.center() - QPoint(size.width() / 2, size.height() / 2), size),
                              image_);
        }
        painter.setPen(Qt::white);
        painter.setFont(skin::Font(skin::FontRole::Label));
        painter.drawText(rect().adjusted(16, 0, -16, -12), Qt::AlignBottom | Qt::AlignHCenter,
                         image_.isNull()
                             ? DlgLibrary::tr("%1 cannot be read.").arg(path_.section('/', -1))
                             : path_.section('/', -1) + DlgLibrary::tr("  (a click or a key closes)"));
    }
    void mousePressEvent(QMouseEvent*) override { hide(); }
    // The key is used up here and does not reach the window, so Esc closes the preview alone. The
    // focus goes back to the window so that its shortcuts work again.
    void keyPressEvent(QKeyEvent*) override {
        hide();
        if (QWidget* back = parentWidget()) back->setFocus();
    }

private:
    QString path_;
    QImage image_;
};

// The window tests each of these functions before calling it; with one left unset, the action it
// serves does nothing.
LibraryServices LibraryServices::Desktop() {
    LibraryServices s;
    s.chooseFolder = [](QWidget* parent, const QString& caption, const QString& start) {
        return QFileDialog::getExistingDirectory(parent, caption, start);
    };
    s.openFiles = AskOpenFileNames;
    // Not Qt's: where it finds no trash it makes one in the working folder.
    s.moveToTrash = [](const QString& path, QString* why) {
        // An empty result means failure, with the reason in *why; RemoveSelected tells moved files
        // from failed ones by that alone. The path in the trash is kept because Undo needs it.
        std::string reason;
        const std::string inTrash = MoveToTrash(path.toStdString(), UserDataHome(), &reason);
        if (why) *why = QString::fromStdString(reason);
        return QString::fromStdString(inTrash);
    };
    return s;
}

// These places are for the initial size; Relayout moves the controls that follow the window's
// size. The tab row stands for one button per tab, with ids counting up from kIdFirstTab, which is
// how the constructor finds them.
const Row DlgLibrary::kLayout[] = {
    {kIdTitle, kTitle, {20, 10, 300, 18}, "Library"},
    {kIdClose, kCloseBox, {kWidth - 35, 7, 25, 25}, "", "Close (Esc)"},
    {kIdFirstTab,
     Button(ButtonStyle::Tab),
     {20, 48, kTabWidth, 26},
     "",
     "",
     {kLibraryTabCount, 4, kTabStep, 0}},
    {kIdFolder, kBlueLabel, {20, 84, kWidth - 40, 18}},
    {kIdChangeFolder, kPush, {20, 108, 116, 24}, "Change folder…", "Choose the folder this tab shows"},
    {kIdImport,
     kPush,
     {144, 108, 96, 24},
     "Import…",
     "Copy pictures into this folder (Ctrl+I); files can be dropped too"},
    {kIdRemove, kPush, {248, 108, 90, 24}, "Remove", "Move the selected pictures to the trash (Delete)"},
    {kIdUndo, kPush, {346, 108, 80, 24}, "Undo", "Take the last removal back (Ctrl+Z)"},
    {kIdProblem, kNote, {20, kGridTop + 60, kWidth - 40, 20}},
    {kIdStatus, kLabel, {20, kHeight - 32, kWidth - 260, 18}},
};

// Makes the controls, then one grid, timer and opened shelf for each tab. The last steps depend on
// this order: WatchFolders reads the opened shelves, Relayout touches every label, grid and bar as
// well as the preview, and ShowTab needs the tab buttons and grids.
DlgLibrary::DlgLibrary(AppSettings& settings, LibraryServices services, LibraryHooks hooks, QWidget* parent)
    : SkinWindow(MainWindowPieces(), kDragStrip, parent),
      settings_(settings),
      services_(std::move(services)),
      hooks_(std::move(hooks)) {
    setObjectName("DlgLibrary");
    setWindowTitle(tr("Varn Tessaly Library"));
    setMinimumSize(kMinWidth, kMinHeight);
    resize(kWidth, kHeight);
    AddControls(kLayout);
    controlAs<SkinLabel>(kIdTitle)->setText(windowTitle());
    for (int t = 0; t < kLibraryTabCount; ++t) {
        auto* tab = controlAs<SkinButton>(kIdFirstTab + t);
        tab->setText(tr(kTabNames[t]));
        tab->setCheckable(true);
        tab->setToolTip(tr("%1 (Ctrl+%2)").arg(tr(kTabNames[t])).arg(t + 1));
        tabs_.push_back(tab);
        connect(tab, &QAbstractButton::clicked, this, [this, t] { ShowTab(LibraryTab(t)); });
    }
    folderLabel_ = controlAs<SkinLabel>(kIdFolder);
    problemLabel_ = controlAs<SkinLabel>(kIdProblem);
    statusLabel_ = controlAs<SkinLabel>(kIdStatus);
    const auto onClick = [this](int id, auto slot) {
        connect(controlAs<QAbstractButton>(id), &QAbstractButton::clicked, this, slot);
    };
    onClick(kIdClose, [this] { close(); });
    onClick(kIdChangeFolder, [this] { ChangeFolder(); });
    onClick(kIdImport, [this] {
        if (!services_.openFiles) return;
        Import(tab_, services_.openFiles(this, tr("Import"), QString::fromStdString(settings_.currentPath),
                                         QtFileFilter(kPictureOpenFilterString)));
    });
    onClick(kIdRemove, [this] { RemoveSelected(); });
    onClick(kIdUndo, [this] { Undo(); });

    progress_ = new QProgressBar(this);
    progress_->setTextVisible(false);
    progress_->hide();
    grip_ = new QSizeGrip(this);
    for (int t = 0; t < kLibraryTabCount; ++t) {
        // Each grid works on its own tab's shelf, while the thumbnail cache is shared by all of
        // them. Only the frames grid gets true for the third argument.
        auto* grid = new LibraryGrid(shelves_[size_t(t)], cache_, t == int(LibraryTab::kFrames), this);
        grid->setObjectName(QStringLiteral("LibraryGrid%1").arg(t));
        grid->hide();
        grids_[size_t(t)] = grid;
        connect(grid, &LibraryGrid::activated, this, &DlgLibrary::Activate);
        connect(grid, &LibraryGrid::removeRequested, this, &DlgLibrary::RemoveSelected);
        connect(grid, &LibraryGrid::filesDropped, this,
                [this, t](const QStringList& files) { Import(LibraryTab(t), files); });
        connect(grid, &LibraryGrid::selectionChanged, this, &DlgLibrary::UpdateButtons);
        auto* timer = new QTimer(this);
        // Every further change starts the timer over, so the re-read comes 150 ms after the last
        // one: changes at 0, 100 and 200 ms give a single re-read at 350 ms.
        timer->setSingleShot(true);
        timer->setInterval(kRefreshDelay);
        connect(timer, &QTimer::timeout, this, [this, t] { RefreshShelf(LibraryTab(t), true); });
        refreshTimers_[size_t(t)] = timer;
        shelves_[size_t(t)].Open(Folder(LibraryTab(t)));
    }
    preview_ = new LibraryPreview(this);
    // The loop does not stop at the first match, because several tabs may show the same folder.
    // Both paths are cleaned since a setting may end in a slash that the watcher's path lacks.
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this](const QString& changed) {
        for (int t = 0; t < kLibraryTabCount; ++t)
            if (QDir::cleanPath(QString::fromStdString(shelves_[size_t(t)].folder())) ==
                QDir::cleanPath(changed))
                refreshTimers_[size_t(t)]->start();
    });
    WatchFolders();
    Relayout();
    ShowTab(LibraryTab::kFrames);
    CentreOnScreen(parent);
}

DlgLibrary::~DlgLibrary() {
    // The worker looks at the flag between files, so the copy it is busy with still finishes. It
    // shares ownership of the flag and can read it after the window is gone.
    if (cancelImport_) *cancelImport_ = true;
    // The grids' workers use the shelves and the cache, which go before Qt deletes the children.
    for (LibraryGrid*& grid : grids_) {
        delete grid;
        grid = nullptr;
    }
}

QWidget* DlgLibrary::preview() const { return preview_; }

// Returns the setting itself and not a copy, so it gives the folder as it is set now, which may
// differ from the one the shelf has open until OpenShelf runs.
std::string& DlgLibrary::Folder(LibraryTab tab) const {
    return settings_.*kLibraryFolderKeys[int(tab)].field;
}

// Places everything that depends on the window's size; it is called at the end of construction and
// on every resize. With a height of 600 the grid gets 600 - 140 - 44 = 416 pixels.
void DlgLibrary::Relayout() {
    const int w = width(), h = height();
    control(kIdClose)->move(w - 35, 7);
    folderLabel_->setGeometry(20, 84, w - 40, 18);
    const QRect gridRect(20, kGridTop, w - 40, h - kGridTop - kStatusRoom);
    for (LibraryGrid* grid : grids_) grid->setGeometry(gridRect);
    problemLabel_->setGeometry(gridRect.left(), gridRect.top() + 60, gridRect.width(), 20);
    preview_->setGeometry(gridRect);
    // The status text ends at w - 260 and the progress bar starts at w - 250, so a long message
    // cannot run under the bar.
    statusLabel_->setGeometry(20, h - 32, w - 280, 18);
    progress_->setGeometry(w - 250, h - 31, 200, 14);
    grip_->setGeometry(w - 22, h - 22, 18, 18);
    // The folder and problem texts are shortened to their labels' widths, so they must be worked
    // out again after the labels change size.
    ShowFolderState();
}

void DlgLibrary::resizeEvent(QResizeEvent* event) {
    SkinWindow::resizeEvent(event);
    Relayout();
    update();
}

void DlgLibrary::keyPressEvent(QKeyEvent* event) {
    const bool control = event->modifiers() & Qt::ControlModifier;
    // Qt's codes for the digit keys follow one another, so the distance from Key_1 is the tab's
    // number: Ctrl+3 gives tab 2.
    if (control && event->key() >= Qt::Key_1 && event->key() < Qt::Key_1 + kLibraryTabCount) {
        ShowTab(LibraryTab(event->key() - Qt::Key_1));
        return;
    }
    if (control && (event->key() == Qt::Key_PageDown || event->key() == Qt::Key_PageUp)) {
        // Going back is written as a step of count - 1 so that the remainder never sees a negative
        // number: with four tabs, 0 + 3 gives 3, the last one.
        const int step = event->key() == Qt::Key_PageDown ? 1 : kLibraryTabCount - 1;
        ShowTab(LibraryTab((int(tab_) + step) % kLibraryTabCount));
        return;
    }
    if (event->matches(QKeySequence::Undo)) {
        Undo();
        return;
    }
    if (control && event->key() == Qt::Key_I) {
        // Goes through the button, because click() does nothing on a disabled one: the shortcut is
        // thus off during an import and for a folder that cannot be used.
        controlAs<QAbstractButton>(kIdImport)->click();
        return;
    }
    SkinWindow::keyPressEvent(event);
}

// Makes a tab the current one. The last action's message is dropped only when the tab really
// changes, so callers that want to say something must do so after this call, as Undo does.
void DlgLibrary::ShowTab(LibraryTab tab) {
    if (tab != tab_) message_.clear();
    tab_ = tab;
    preview_->hide();
    // All tabs are set, the clicked one too: a checkable button switches itself off when clicked a
    // second time, and this turns it on again.
    for (int t = 0; t < kLibraryTabCount; ++t) tabs_[size_t(t)]->setChecked(t == int(tab));
    ShowFolderState();
    grids_[size_t(tab)]->setFocus(Qt::OtherFocusReason);
}

// For folders changed in the settings from outside this window. Only shelves whose open folder
// differs from the setting are opened again, and hooks_.changed is not called.
void DlgLibrary::FoldersChanged() {
    for (int t = 0; t < kLibraryTabCount; ++t)
        if (shelves_[size_t(t)].folder() != Folder(LibraryTab(t))) OpenShelf(LibraryTab(t));
    WatchFolders();
}

// Shows the current tab's folder and either its grid or the reason why there is none. The labels
// may be shortened in the middle, so their tooltips carry the full text.
void DlgLibrary::ShowFolderState() {
    const LibraryShelf& shelf = shelves_[size_t(tab_)];
    const QString folder = QString::fromStdString(shelf.folder());
    folderLabel_->setText(folderLabel_->fontMetrics().elidedText(tr("Folder: %1").arg(folder),
                                                                 Qt::ElideMiddle, folderLabel_->width()));
    folderLabel_->setToolTip(folder);
    const bool usable = shelf.problem().empty();
    for (int t = 0; t < kLibraryTabCount; ++t) grids_[size_t(t)]->setVisible(t == int(tab_) && usable);
    // A folder that cannot serve is said where its pictures would be, with the way out beside it.
    QString problem = QString::fromStdString(shelf.problem());
    if (!problem.isEmpty()) problem += ' ' + tr("Choose another with \"Change folder…\".");
    problemLabel_->setText(
        problemLabel_->fontMetrics().elidedText(problem, Qt::ElideMiddle, problemLabel_->width()));
    problemLabel_->setToolTip(problem);
    problemLabel_->setVisible(!usable);
    ShowCount();
    UpdateButtons();
}

void DlgLibrary::ShowCount() {
    // During an import the status line holds the import's own text, which a folder refresh must
    // not replace.
    if (importing_) return;
    const LibraryShelf& shelf = shelves_[size_t(tab_)];
    if (!shelf.problem().empty()) {
        statusLabel_->setText(QString());
        return;
    }
    const int n = int(shelf.items().size());
    const QString count = n == 0   ? tr("No pictures here yet: import some, or drop files on the grid.")
                          : n == 1 ? tr("1 picture")
                                   : tr("%1 pictures").arg(n);
    // What the last action did stays said until the tab changes; the count follows the folder.
    statusLabel_->setText(message_.isEmpty() ? count : message_ + "   " + count);
}

void DlgLibrary::Say(const QString& message) {
    message_ = message;
    ShowCount();
}

// Has to run after anything that changes the selection, the list of removals, the import state or
// the shelf's problem, since each of these decides whether a button can be used.
void DlgLibrary::UpdateButtons() {
    const bool usable = shelves_[size_t(tab_)].problem().empty();
    control(kIdImport)->setEnabled(usable && !importing_);
    control(kIdRemove)->setEnabled(usable && !grids_[size_t(tab_)]->selectedPaths().isEmpty());
    control(kIdUndo)->setEnabled(canUndo());
    // A running import copies into the folder it was started with, so the folder cannot be
    // exchanged under it.
    control(kIdChangeFolder)->setEnabled(!importing_);
}

// Replaces the whole set of watched folders. A folder shared by two tabs is added once, and one
// that cannot be listed is left out until RefreshShelf finds it usable again.
void DlgLibrary::WatchFolders() {
    if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
    QStringList folders;
    for (const LibraryShelf& shelf : shelves_)
        if (shelf.problem().empty() && !folders.contains(QString::fromStdString(shelf.folder())))
            folders << QString::fromStdString(shelf.folder());
    if (!folders.isEmpty()) watcher_.addPaths(folders);
}

// Reads the tab's folder from the settings and starts the shelf afresh, while RefreshShelf keeps
// the folder and passes on only what changed. Callers follow it with WatchFolders, as the watched
// set may be out of date.
void DlgLibrary::OpenShelf(LibraryTab tab) {
    shelves_[size_t(tab)].Open(Folder(tab));
    grids_[size_t(tab)]->ShelfOpened();
    if (tab == tab_) ShowFolderState();
}

// Re-reads the same folder. The grid gets the change before anything else is shown, so that it
// agrees with the shelf it draws from.
void DlgLibrary::RefreshShelf(LibraryTab tab, bool tellOwner) {
    const bool wasUsable = shelves_[size_t(tab)].problem().empty();
    const ListingChange change = shelves_[size_t(tab)].Refresh();
    grids_[size_t(tab)]->ShelfRefreshed(change);
    // A folder that went away or came back is watched again.
    if (wasUsable != shelves_[size_t(tab)].problem().empty()) WatchFolders();
    if (tab == tab_) ShowFolderState();
    // The second argument is false for changed contents and true, in ChangeFolder, for another
    // folder. A re-read that finds nothing new is not reported, such as the watcher's after a
    // removal that was already taken in.
    if (tellOwner && !change.empty() && hooks_.changed) hooks_.changed(tab, false);
}

void DlgLibrary::ChangeFolder() {
    if (!services_.chooseFolder) return;
    // Kept in a local, so the answer goes to the tab named in the question whatever happens while
    // the dialog is open.
    const LibraryTab tab = tab_;
    const QString chosen = services_.chooseFolder(
        this, tr("Choose the %1 folder").arg(tr(kTabNames[int(tab)])), QString::fromStdString(Folder(tab)));
    if (chosen.isEmpty()) return;
    // The setting is written before the shelf is touched; when that fails, the old shelf stays
    // open and the owner is not told.
    if (!SetLibraryFolder(settings_, kLibraryFolderKeys[int(tab)], chosen.toStdString())) {
        ShowMessageBox(tr("The folder could not be written to the settings file \"%1\".")
                           .arg(QString::fromStdString(settings_.settingsFile)),
                       windowTitle(), kBoxOk | kBoxIconError, this);
        return;
    }
    OpenShelf(tab);
    WatchFolders();
    if (hooks_.changed) hooks_.changed(tab, true);
}

// Starts copying the files into the tab's folder and returns at once; ImportDone finishes the
// work. Only one import runs at a time, and a second request, such as a drop on a grid, is turned
// away with a message.
void DlgLibrary::Import(LibraryTab tab, const QStringList& files) {
    if (files.isEmpty()) return;
    if (importing_) {
        statusLabel_->setText(tr("An import is under way: wait for it to finish."));
        return;
    }
    if (!shelves_[size_t(tab)].problem().empty()) {
        ShowMessageBox(QString::fromStdString(shelves_[size_t(tab)].problem()), windowTitle(),
                       kBoxOk | kBoxIconError, this);
        return;
    }
    std::vector<std::string> list;
    for (const QString& f : files) list.push_back(f.toStdString());
    importing_ = true;
    UpdateButtons();
    progress_->setRange(0, int(list.size()));
    progress_->setValue(0);
    progress_->setVisible(list.size() > 1);
    statusLabel_->setText(tr("Importing %1 files…").arg(list.size()));
    // Each import gets a new flag, owned by both the window and the worker.
    cancelImport_ = std::make_shared<std::atomic<bool>>(false);
    QPointer<DlgLibrary> self(this);
    // The worker has its own copies of the list and the folder and touches no member of the
    // window. Files go to ImportPictures one at a time, which lets the bar advance and the cancel
    // flag take effect between two files.
    StartOnPool([self, tab, list = std::move(list), folder = Folder(tab), cancel = cancelImport_] {
        ImportOutcome all;
        for (size_t i = 0; i < list.size() && !*cancel; ++i) {
            ImportOutcome one = ImportPictures({list[i]}, folder);
            all.copied.insert(all.copied.end(), one.copied.begin(), one.copied.end());
            all.refused.insert(all.refused.end(), one.refused.begin(), one.refused.end());
            // The window is tested and used inside the queued call, on the thread that also
            // destroys it, so it cannot vanish between the test and the use.
            QueueCall(qApp, [self, done = int(i + 1)] {
                if (self) self->progress_->setValue(done);
            });
        }
        QueueCall(qApp, [self, tab, total = int(list.size()), all = std::move(all)] {
            if (self) self->ImportDone(tab, total, all);
        });
    });
}

// Runs on the window's thread once the worker is through. importing_ must be cleared first, as
// ShowCount and UpdateButtons hold back while it is set.
void DlgLibrary::ImportDone(LibraryTab tab, int total, const ImportOutcome& outcome) {
    const std::vector<std::string>& copied = outcome.copied;
    importing_ = false;
    progress_->hide();
    RefreshShelf(tab, true);
    // Comes after RefreshShelf, because the new file is not on the shelf before that. The last of
    // several copied files is the one selected.
    if (!copied.empty()) grids_[size_t(tab)]->selectOnly(QString::fromStdString(copied.back()));
    UpdateButtons();
    Say(tr("Imported %1 of %2 files.").arg(copied.size()).arg(total));
    if (!outcome.refused.empty())
        ShowMessageBox(QString::fromStdString(RefusedText(outcome)), tr("Import"), kBoxOk | kBoxIconWarning,
                       this);
}

// Keeps handling events instead of blocking: ImportDone, which clears importing_, arrives as a
// queued call on this same thread.
void DlgLibrary::WaitForImport() {
    while (importing_) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

void DlgLibrary::RemoveSelected() {
    LibraryGrid* grid = grids_[size_t(tab_)];
    const QStringList paths = grid->selectedPaths();
    if (paths.isEmpty() || !services_.moveToTrash) return;
    // Looked up now, since the shelf no longer knows the path after the refresh.
    const int firstPlace = shelves_[size_t(tab_)].IndexOf(paths.front().toStdString());
    Removal removal{tab_, {}};
    QStringList failed;
    for (const QString& path : paths) {
        QString why;
        const QString inTrash = services_.moveToTrash(path, &why);
        if (inTrash.isEmpty())
            failed << path.section('/', -1) + ": " + why;
        else
            removal.files.push_back({path.toStdString(), inTrash.toStdString()});
    }
    const int moved = int(removal.files.size());
    // Only files that were really moved are remembered, and a try that moved none adds nothing, so
    // Undo then still applies to the removal before it.
    if (moved) removals_.push_back(std::move(removal));
    RefreshShelf(tab_, true);
    // The picture that took the first removed one's place is the one to go on from.
    const auto& items = shelves_[size_t(tab_)].items();
    // With A B C D, removing B and C leaves A D, and place 1 selects D. Removing only D gives
    // place 3, which is held to the last place, 2, and selects C.
    if (!items.empty() && firstPlace >= 0)
        grid->selectOnly(
            QString::fromStdString(items[size_t(std::min(firstPlace, int(items.size()) - 1))].path));
    UpdateButtons();
    if (moved)
        Say(moved == 1 ? tr("Moved 1 picture to the trash: Undo takes it back.")
                       : tr("Moved %1 pictures to the trash: Undo takes them back.").arg(moved));
    if (!failed.isEmpty())
        ShowMessageBox(tr("These files could not be moved to the trash:\n%1").arg(failed.join('\n')),
                       windowTitle(), kBoxOk | kBoxIconError, this);
}

// Takes back the most recent removal, whichever tab it was made on. The removal leaves the stack
// before its files are restored, so the next Undo goes on to the one before it.
void DlgLibrary::Undo() {
    if (removals_.empty()) return;
    Removal removal = std::move(removals_.back());
    removals_.pop_back();
    QStringList failed;
    std::string last;
    for (const Removed& file : removal.files) {
        std::string why;
        const std::string back = RestoreFromTrash(file.inTrash, file.original, &why);
        if (back.empty())
            failed << NameOf(file.original) + ": " + QString::fromStdString(why);
        else
            last = back;
    }
    // Must come before Say below: changing the tab clears the message.
    ShowTab(removal.tab);
    RefreshShelf(removal.tab, true);
    if (!last.empty()) grids_[size_t(removal.tab)]->selectOnly(QString::fromStdString(last));
    UpdateButtons();
    // Each failed file added one line to the list: 5 files with 2 failures make 3 put back.
    const int back = int(removal.files.size()) - int(failed.size());
    Say(back == 1 ? tr("Put 1 picture back.") : tr("Put %1 pictures back.").arg(back));
    if (!failed.isEmpty())
        ShowMessageBox(tr("These files could not be taken out of the trash:\n%1").arg(failed.join('\n')),
                       windowTitle(), kBoxOk | kBoxIconError, this);
}

// Frames and photos go to the owner through hooks_.choose and become the current ones; pictures of
// the other tabs are only shown large over the grid.
void DlgLibrary::Activate(const QString& path) {
    if (tab_ == LibraryTab::kFrames || tab_ == LibraryTab::kPhotos) {
        if (hooks_.choose) hooks_.choose(tab_, path.toStdString());
        Say(tab_ == LibraryTab::kFrames ? tr("%1 is the frame now.").arg(path.section('/', -1))
                                        : tr("%1 is the photo now.").arg(path.section('/', -1)));
        return;
    }
    preview_->Show(path);
}

}  // namespace vt
