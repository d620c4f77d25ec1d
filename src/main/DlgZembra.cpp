#include "main/DlgZembra.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileSystemWatcher>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QShortcut>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <future>

#include "app/FileTypeRegistration.h"
#include "app/FileUtil.h"
#include "app/ZembraApp.h"
#include "capture/CaptureVideo.h"
#include "editor/DlgFilter.h"
#include "framing/Layouts.h"
#include "main/DlgCombination.h"
#include "main/FontSetUp.h"
#include "main/PrintSources.h"
#include "main/SharpPictures.h"
#include "main/SlotCommands.h"
#include "main/SlotViews.h"
#include "main/TemplatePictures.h"
#include "main/ThumbnailPages.h"
#include "main/ZembraControls.h"
#include "net/OpenAddress.h"
#include "net/UpdateCheck.h"
#include "net/WebWorld.h"
#include "project/ProjectFile.h"
#include "ui/HandOver.h"
#include "ui/MessageBoxDlg.h"
#include "ui/PictureImage.h"
#include "ui/Resources.h"
#include "ui/SkinControls.h"

namespace vt {

using namespace zembra;

namespace {

constexpr const char* kProjectFilter = "VarnProject file(*.VarnPrj)|*.VarnPrj||";

}  // namespace

DlgZembra::DlgZembra(CZembraApp& app, AppSettings& settings, RegistryStore& registry, ZembraServices services,
                     QWidget* parent)
    : SkinWindow(MainWindowPieces(), kDragStrip, parent),
      app_(app),
      registry_(registry),
      services_(std::move(services)),
      state_(settings),
      tracker_(kFramingArea) {
    setObjectName("DlgZembra");
    // Moves without a button show the resize cursors over the tracker's handles.
    setMouseTracking(true);
    // Files dropped from a file manager: projects, photos, and pictures for the library.
    setAcceptDrops(true);
    // The picture of the first layout is drawn on a thread of Qt's pool (where Qt draws a large
    // fill at once; elsewhere it hands the fill to the pool in pieces and waits). Its numbers, once
    // fontconfig is set up, also set up Qt's font database, which the first text drawn here would
    // wait for. The library is listed and its first frame and photo read, and converted for the
    // screen, on another thread, while this one builds the controls; they touch neither the
    // library's lists nor its pictures until it is joined below.
    std::future<void> templates = RunOnPool([] { TemplateImage(0); });
    QImage firstFrame, firstPhoto;
    std::future<void> library = std::async(std::launch::async, [this, &firstFrame, &firstPhoto] {
        state_.LoadLibrary();
        firstFrame = TransparentPicture::SeeThrough(state_.framePreview());
        if (const DeviceBitmap& photo = state_.photoPreview()) firstPhoto = ToQImage(*photo);
    });
    SetMainWindow(this);
    EditorServices editor;
    editor.addFunnyFace = services_.addFunnyFace;
    editor.printPhoto = [this](QWidget* owner, const DeviceBitmap& photo,
                               const std::optional<std::vector<RecipeStep>>& steps) {
        slotCommands_->PrintEdited(owner, photo, steps);
    };
    slotCommands_ = new SlotCommands(
        composition(), this,
        SlotWindows::Desktop(std::move(editor),
                             [this](QWidget* owner, const PrintSource& source) { PrintPhoto(owner, source); }),
        [this] { return state_.shootingMode; });
    composition().onSlotChanged = [this](int slot) {
        SyncSlots(slot);
        NoteLater();
    };

    FirstRunHelp();
    setWindowTitle(QString::fromLatin1(kProductName));
    BuildControls();
    sharpFraming_ = new SharpFraming(photoPicture_, framePreview_, this);
    setFixedSize(kWidth, kHeight);

    std::future<void> skin = StartSkin();
    std::future<void> faces = PrepareButtons();
    // The texts are set while the library is still being read, not at the first paint.
    WaitForFontSetUp();
    SetTextsAhead();
    library.get();
    framePreview_->setShown(state_.framePreview(), firstFrame);
    sharpFraming_->FrameShown(state_.framePreview(), state_.framePath());
    ShowPhoto(firstPhoto);
    skin.get();
    PrepareSkin();
    faces.get();
    templates.get();
}

void DlgZembra::StartUpdateCheck() {
    const AppSettings& s = state_.settings();
    if (!IsWebAddress(s.updateCheck)) return;
    QPointer<DlgZembra> self(this);
    updateCheck_ = std::make_unique<UpdateCheck>(s.updateCheck, std::string(kProductName) + "/" + s.version,
                                                 kProductName, s.version, [self](const std::string& newest) {
                                                     // Asked on the window's own thread, modally over it.
                                                     QueueCall(self.data(), [self, newest] {
                                                         if (self) self->OfferUpdate(newest);
                                                     });
                                                 });
}

void DlgZembra::OfferUpdate(const std::string& newest) {
    const QString text =
        "This product has the newest version " + QString::fromStdString(newest) + ",download it right now?";
    if (ShowMessageBox(text, "Information", kBoxYesNo | kBoxIconInformation, this) != kIdYes) return;
    OpenAddress(state_.settings().download);
}

void DlgZembra::OpenAddress(const std::string& address, bool asked) {
    // The addresses come from the user's registry store, which anything that can write a file
    // there fills: only web pages and the program's own help pages are opened.
    const std::string openable = OpenableAddress(address, state_.settings().appFolder);
    if (openable.empty() || !services_.openAddress) return;
    if (!services_.openAddress(QString::fromStdString(openable)) && asked)
        ShowMessage("No program on this desktop opens " + openable + ": a web browser is needed for it.",
                    kProductName);
}

DlgZembra::~DlgZembra() {
    // The library window first: an import of its still running stops before the pages wait for
    // the pool.
    delete library_.data();
    // A check still waiting for its server is abandoned, not waited for.
    updateCheck_.reset();
    // The camera's renderer lives in the live picture: it goes while the window is still whole.
    capture_.reset();
    // A slider value still waiting to be stored is not lost with the window.
    if (opacityStore_ && opacityStore_->isActive()) state_.StoreOpacity();
    if (MainWindow() == this) SetMainWindow(nullptr);
}

void DlgZembra::FirstRunHelp() {
    // Read and set in one step: of two programs started together, only one opens the page.
    if (registry_.ReplaceIf(RegistryRoot::LocalMachine, kRegistryKey, "IfFirstRun", "0", "1"))
        OpenAddress(state_.settings().help, false);
}

void DlgZembra::ShowMode(ZembraMode mode) {
    if (int(mode) < 0 || int(mode) >= kModeCount) return;
    mode_ = mode;
    for (SkinButton* tab : tabs_) tab->setChecked(false);
    static constexpr int kOperationIds[] = {kIdShoot,      kIdOpenPhoto,  kIdOpenFrame,   kIdPrint,
                                            kIdDeleteSlot, kIdClearSlots, kIdSaveProject, kIdOpenProject};
    static constexpr int kSettingIds[] = {kIdAutoNext,    kIdOptionLabel,      kIdImportFrame,
                                          kIdImportPhoto, kIdImportExpression, kIdImportBackground,
                                          kIdDelay,       kIdLibrary};
    static constexpr int kAboutIds[] = {kIdAbout, kIdHomeLink, kIdHelpLink, kIdLicencesLink};
    static constexpr int kPageIds[] = {kIdFirstPage, kIdPreviousPage, kIdNextPage,
                                       kIdLastPage,  kIdPageLabel,    kIdPageNote};
    const auto setShown = [this](auto& ids, bool shown) {
        for (int id : ids)
            if (QWidget* w = SkinWindow::control(id)) w->setVisible(shown);
    };
    setShown(kOperationIds, false);
    setShown(kSettingIds, false);
    setShown(kAboutIds, false);
    setShown(kPageIds, false);
    for (SkinButton* b : templateBoxes_) b->hide();
    thumbnailPages_->HideAll();

    tabs_[size_t(mode)]->setChecked(true);
    switch (mode) {
        case kModeOperation:
            setShown(kOperationIds, true);
            break;
        case kModeApplyPhoto:
        case kModeApplyFrame:
            pageKind_ = mode == kModeApplyFrame ? LibraryKind::Frame : LibraryKind::Photo;
            // The folder is read again (a directory read, no pictures): it may have moved or
            // changed in ways no watch reports, such as the folder itself being renamed. That
            // shows the remembered page too.
            LibraryChanged(pageKind_, false);
            setShown(kPageIds, true);
            ShowPageNote();
            break;
        case kModeAssemble:
            for (SkinButton* b : templateBoxes_) b->show();
            break;
        case kModeSetting:
            DelayEdit();
            setShown(kSettingIds, true);
            break;
        case kModeAbout:
            setShown(kAboutIds, true);
            break;
    }
    update();
}

void DlgZembra::ShowFrame() {
    framePreview_->setPicture(state_.framePreview());
    if (sharpFraming_) sharpFraming_->FrameShown(state_.framePreview(), state_.framePath());
}

void DlgZembra::ShowPhoto(const QImage& shown) {
    const QRect r = ToQRect(state_.photoRect()).translated(-kFramingArea.left, -kFramingArea.top);
    photoPicture_->setGeometry(r);
    photoPicture_->setPicture(state_.photoPreview(), shown);
    if (sharpFraming_) sharpFraming_->PhotoShown(state_.photoPreview(), state_.photoSource());
}

void DlgZembra::SyncSlots(int slot) {
    if (composition().freeAssembly()) {
        freeCanvas_->Refresh();
        return;
    }
    if (slotViews_->Sync(slot)) return;
    SyncLayoutControls();
    trackerOverlay_->raise();
}

void DlgZembra::SyncLayoutControls() {
    const int id = composition().templateId();
    const bool free = composition().freeAssembly();
    for (int k = 0; k < kTemplateCount; ++k) templateBoxes_[size_t(k)]->setChecked(k == id);
    templateBoxes_.back()->setChecked(free);
    templatePicture_->setVisible(!free);
    templatePicture_->setImage(free ? QImage() : TemplateImage(id));
    freeCanvas_->setVisible(free);
    if (free) {
        freeCanvas_->raise();
        freeCanvas_->Refresh();
    }
}

void DlgZembra::OnTemplateBox(int id) {
    composition().SwitchLayout(id);
    SyncLayoutControls();
}

void DlgZembra::ShowLibraryPage(LibraryKind kind, PageMove move) {
    const bool shown = mode_ == kModeApplyPhoto || mode_ == kModeApplyFrame;
    if (state_.List(kind).empty()) {
        // Nothing left to show: no thumbnail of a list that was stays behind.
        thumbnailPages_->HideAll();
        controlAs<SkinLabel>(kIdPageLabel)->setText(QString());
    } else {
        thumbnailPages_->Show(kind, move, shown);
    }
    if (shown) ShowPageNote();
}

void DlgZembra::ShowPageNote() {
    auto* note = controlAs<SkinLabel>(kIdPageNote);
    const LibraryList& list = state_.List(pageKind_);
    const bool any = std::any_of(list.begin(), list.end(), [](const std::string& path) {
        return PictureTypeFromExtension(path) != kTypeUnknown;
    });
    const bool pages = mode_ == kModeApplyPhoto || mode_ == kModeApplyFrame;
    note->setVisible(pages && !any);
    if (!pages || any) return;
    const std::string& folder =
        pageKind_ == LibraryKind::Frame ? state_.settings().frameFolder : state_.settings().photoFolder;
    std::string problem = LibraryFolderProblem(folder);
    if (problem.empty()) problem = "The folder \"" + folder + "\" holds no pictures.";
    const QString text = QString::fromStdString(problem) + tr(" Library… (Ctrl+L) chooses another.");
    note->setText(note->fontMetrics().elidedText(text, Qt::ElideMiddle, note->width()));
    note->setToolTip(text);
}

DlgLibrary* DlgZembra::OpenLibrary() {
    if (!library_) {
        LibraryHooks hooks;
        hooks.choose = [this](LibraryTab tab, const std::string& path) { ChooseFromLibrary(tab, path); };
        hooks.changed = [this](LibraryTab tab, bool folderChanged) {
            if (tab == LibraryTab::kFrames || tab == LibraryTab::kPhotos)
                LibraryChanged(tab == LibraryTab::kFrames ? LibraryKind::Frame : LibraryKind::Photo,
                               folderChanged);
        };
        library_ = new DlgLibrary(state_.settings(), services_.library, std::move(hooks), this);
        library_->setAttribute(Qt::WA_DeleteOnClose);
    }
    library_->show();
    library_->raise();
    library_->activateWindow();
    return library_;
}

void DlgZembra::WatchLibrary() {
    if (!libraryWatcher_) {
        libraryWatcher_ = new QFileSystemWatcher(this);
        // A burst of changes (a file manager copying many files) is read once, after it.
        const auto refresh = [this](LibraryKind kind) {
            auto* timer = new QTimer(this);
            timer->setSingleShot(true);
            timer->setInterval(150);
            connect(timer, &QTimer::timeout, this, [this, kind] { LibraryChanged(kind, false); });
            return timer;
        };
        frameListRefresh_ = refresh(LibraryKind::Frame);
        photoListRefresh_ = refresh(LibraryKind::Photo);
        connect(libraryWatcher_, &QFileSystemWatcher::directoryChanged, this, [this](const QString& changed) {
            const QString path = QDir::cleanPath(changed);
            if (path == QDir::cleanPath(QString::fromStdString(state_.settings().frameFolder)))
                frameListRefresh_->start();
            if (path == QDir::cleanPath(QString::fromStdString(state_.settings().photoFolder)))
                photoListRefresh_->start();
        });
    }
    if (!libraryWatcher_->directories().isEmpty())
        libraryWatcher_->removePaths(libraryWatcher_->directories());
    for (const std::string& folder : {state_.settings().frameFolder, state_.settings().photoFolder})
        if (LibraryFolderProblem(folder).empty() &&
            !libraryWatcher_->directories().contains(QString::fromStdString(folder)))
            libraryWatcher_->addPath(QString::fromStdString(folder));
}

void DlgZembra::ShowCurrent(LibraryKind kind) {
    if (kind == LibraryKind::Frame)
        FrameChanged();
    else
        ShowPhoto();
}

void DlgZembra::LibraryChanged(LibraryKind kind, bool folderChanged) {
    if (state_.RefreshList(kind, folderChanged)) ShowCurrent(kind);
    if (folderChanged) WatchLibrary();
    if ((mode_ == kModeApplyPhoto || mode_ == kModeApplyFrame) && pageKind_ == kind) {
        ShowLibraryPage(kind, PageMove::Restore);
        thumbnailPages_->Check(kind == LibraryKind::Frame ? state_.pages().frameOnPage
                                                          : state_.pages().photoOnPage);
    }
}

namespace {

bool IsProjectFile(const QString& file) {
    return file.endsWith(QStringLiteral(".") + QString::fromLatin1(kProjectExtension), Qt::CaseInsensitive);
}

// The thumbnail pages of "Apply Photo" and "Apply Frame".
constexpr QRect kPagesArea(20, 380, 556, 206);

}  // namespace

// Shows where files dragged over the window will land.
class DropMarker : public QWidget {
public:
    explicit DropMarker(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }
    void Mark(const QRect& area) {
        area_ = area;
        setGeometry(parentWidget()->rect());
        setVisible(!area.isEmpty());
        raise();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = skin::Colors().accent;
        fill.setAlpha(40);
        p.setBrush(fill);
        p.setPen(QPen(skin::Colors().accent, 3));
        p.drawRoundedRect(QRectF(area_).adjusted(1.5, 1.5, -1.5, -1.5), 6, 6);
    }

private:
    QRect area_;
};

DlgZembra::DropAim DlgZembra::AimAt(QPoint p, const QStringList& files) const {
    if (files.isEmpty()) return {};
    if (std::any_of(files.begin(), files.end(), IsProjectFile)) return {DropAim::kProject, -1, rect()};
    if ((mode_ == kModeApplyPhoto || mode_ == kModeApplyFrame) && kPagesArea.contains(p))
        return {DropAim::kPages, -1, kPagesArea};
    const QRect framing = ToQRect(kFramingArea);
    if (framing.contains(p)) {
        // Where the frame shows, the frame; where the photo shows through it, the photo.
        const DeviceBitmap& frame = state_.framePreview();
        if (frame && frame->Width() == uint32_t(framing.width()) &&
            frame->Height() == uint32_t(framing.height())) {
            const Rgba key = frame->PixelColor(frame->Width() / 2, frame->Height() / 2);
            const Rgba at = frame->PixelColor(uint32_t(p.x() - framing.left()),
                                              frame->Height() - 1 - uint32_t(p.y() - framing.top()));
            if (at.r != key.r || at.g != key.g || at.b != key.b) return {DropAim::kFrame, -1, framing};
        }
        return {DropAim::kPhoto, -1, ToQRect(state_.photoRect()).intersected(framing)};
    }
    if (!state_.composition().freeAssembly()) {
        const int slot = slotViews_->SlotAt(mapToGlobal(p));
        if (slot >= 0) {
            const QWidget* picture = slotViews_->picture(slot);
            return {DropAim::kSlot, slot, QRect(picture->mapTo(this, QPoint(0, 0)), picture->size())};
        }
    }
    return {};
}

void DlgZembra::dragEnterEvent(QDragEnterEvent* event) {
    if (DroppedLocalFiles(event->mimeData()).isEmpty()) return;
    event->acceptProposedAction();
    dragMoveEvent(event);
}

void DlgZembra::dragMoveEvent(QDragMoveEvent* event) {
    const DropAim aim = AimAt(event->position().toPoint(), DroppedLocalFiles(event->mimeData()));
    if (!dropMarker_) dropMarker_ = new DropMarker(this);
    dropMarker_->Mark(aim.area);
    if (aim.target == DropAim::kNone)
        event->ignore();
    else
        event->acceptProposedAction();
}

void DlgZembra::dragLeaveEvent(QDragLeaveEvent* event) {
    if (dropMarker_) dropMarker_->Mark(QRect());
    SkinWindow::dragLeaveEvent(event);
}

void DlgZembra::dropEvent(QDropEvent* event) {
    if (dropMarker_) dropMarker_->Mark(QRect());
    const QStringList files = DroppedLocalFiles(event->mimeData());
    const DropAim aim = AimAt(event->position().toPoint(), files);
    if (aim.target == DropAim::kNone) return;
    event->acceptProposedAction();
    // The drop ends the file manager's drag first; what the files start (a question, a message)
    // comes after it.
    QTimer::singleShot(0, this, [this, files, aim] { DropFiles(files, aim); });
}

void DlgZembra::DropFiles(const QStringList& files, const DropAim& aim) {
    const std::string first = files.front().toStdString();
    switch (aim.target) {
        case DropAim::kNone:
            return;
        case DropAim::kProject:
            for (const QString& file : files)
                if (IsProjectFile(file)) {
                    if (MaySetAside(tr("Save the assembly as a project before opening another?")))
                        OpenProjectFile(file.toStdString());
                    return;
                }
            return;
        case DropAim::kPages:
            ImportInto(files,
                       pageKind_ == LibraryKind::Frame ? state_.settings().frameFolder
                                                       : state_.settings().photoFolder,
                       true);
            return;
        case DropAim::kFrame:
            OpenPictureFile(LibraryKind::Frame, first);
            return;
        case DropAim::kPhoto:
        case DropAim::kSlot:
            if (state_.shootingMode) return ShowMessage(kShootingModeMessage, kProductName);
            // On a slot: framed with the current frame, as "Generate Photo" frames it, into that slot.
            if (OpenPictureFile(LibraryKind::Photo, first) && aim.target == DropAim::kSlot)
                state_.GenerateInto(aim.slot);
            return;
    }
}

void DlgZembra::ChooseFromLibrary(LibraryTab tab, const std::string& path) {
    const LibraryKind kind = tab == LibraryTab::kFrames ? LibraryKind::Frame : LibraryKind::Photo;
    if (kind == LibraryKind::Photo && state_.shootingMode) {
        ShowMessage(kShootingModeMessage, kProductName);
        return;
    }
    if (!state_.ChooseListed(kind, path)) {
        ShowMessage(GetPathPart(path, PathPart::NameAndExtension) + " cannot be read as a picture.",
                    kProductName);
        return;
    }
    ShowCurrent(kind);
}

void DlgZembra::WaitForThumbnails() { thumbnailPages_->WaitUntilFilled(); }

void DlgZembra::ChooseThumbnail(int place) {
    thumbnailPages_->Check(place);
    if (!state_.ChooseThumbnail(pageKind_, place)) return;
    ShowCurrent(pageKind_);
}

void DlgZembra::OnGenerate() {
    if (state_.shootingMode) {
        TakeShot();
        return;
    }
    const int frameBefore = state_.frameIndex();
    state_.GeneratePhoto();
    if (state_.frameIndex() != frameBefore) ShowFrame();
}

QString DlgZembra::PictureFilter() const { return QtFileFilter(kPictureOpenFilterString); }

QString DlgZembra::CurrentFolder() const { return QString::fromStdString(state_.settings().currentPath); }

void DlgZembra::RememberFolder(const QString& path) {
    const std::string folder = GetPathPart(path.toStdString(), PathPart::DriveAndFolder);
    state_.settings().currentPath = folder;
    WriteIniString(state_.settings().settingsFile, kSettingSection, "PathCurrent", folder);
}

void DlgZembra::OnOpenPhotoFile() {
    if (state_.shootingMode || !services_.openFile) return;
    const QString path = services_.openFile(this, tr("Open Photo"), CurrentFolder(), PictureFilter());
    if (path.isEmpty()) return;
    RememberFolder(path);
    OpenPictureFile(LibraryKind::Photo, path.trimmed().toStdString());
}

bool DlgZembra::OpenPictureFile(LibraryKind kind, const std::string& file) {
    if (file.empty()) return false;
    if (PictureTypeFromExtension(file) == kTypeUnknown) {
        CannotOpen(file, "its name has no picture type");
        return false;
    }
    const bool frame = kind == LibraryKind::Frame;
    if (!(frame ? state_.LoadFrameFile(file) : state_.LoadPhotoFile(file))) {
        CannotOpen(file, state_.lastError());
        return false;
    }
    if (frame) {
        ShowFrame();
        ShowFrameOverlay(file);
    } else {
        ShowPhoto();
    }
    return true;
}

void DlgZembra::CannotOpen(const std::string& file, const std::string& why) {
    ShowMessageBox(tr("\"%1\" cannot be opened: %2.")
                       .arg(QString::fromStdString(GetPathPart(file, PathPart::NameAndExtension)),
                            QString::fromStdString(why)),
                   QString::fromLatin1(kProductName), kBoxOk | kBoxIconError, this);
}

void DlgZembra::OnOpenFrameFile() {
    if (!services_.openFile) return;
    const QString path = services_.openFile(this, tr("Open Frame"), CurrentFolder(), PictureFilter());
    if (path.isEmpty()) return;
    RememberFolder(path);
    OpenPictureFile(LibraryKind::Frame, path.trimmed().toStdString());
}

void DlgZembra::OnImport(int id) {
    if (!services_.openFiles) return;
    const AppSettings& s = state_.settings();
    // Into the program's own library folders, whatever folders an opened project has listed.
    const std::string& folder = id == kIdImportFrame        ? s.ownFrameFolder
                                : id == kIdImportPhoto      ? s.ownPhotoFolder
                                : id == kIdImportExpression ? s.ownExpressionFolder
                                                            : s.ownBackgroundFolder;
    ImportInto(services_.openFiles(this, tr("Import"), CurrentFolder(), PictureFilter()), folder, false);
}

void DlgZembra::ImportInto(const QStringList& files, const std::string& folder, bool freeNames) {
    std::vector<std::string> list;
    for (const QString& f : files) list.push_back(f.toStdString());
    const ImportOutcome outcome =
        freeNames ? ImportPictures(list, folder) : ImportUnderOwnNames(list, folder);
    // The pages show what came in when they list that folder.
    if (!outcome.copied.empty()) {
        if (folder == state_.settings().frameFolder) LibraryChanged(LibraryKind::Frame, false);
        if (folder == state_.settings().photoFolder) LibraryChanged(LibraryKind::Photo, false);
    }
    if (!outcome.refused.empty()) ShowMessage(RefusedText(outcome), "Import");
}

void DlgZembra::OnOpenProject() {
    if (!services_.openFile) return;
    const QString path =
        services_.openFile(this, tr("Open Project"), CurrentFolder(), QtFileFilter(kProjectFilter));
    if (path.isEmpty()) return;
    OpenProjectFile(path.toStdString());
}

void DlgZembra::OpenProjectFile(const std::string& path) {
    NoteNow();
    app_.projectPath = path;
    const ProjectOpening opening = LoadSettingsOrProjectNow();
    // The opened assembly is one step, and the one to compare with at closing.
    NoteNow();
    if (opening.unpack.whole()) state_.history().MarkSaved();
    AfterProjectOpening(opening);
}

void DlgZembra::NoteLater() {
    if (notePending_) return;
    // The application's events are looked at only while a change waits to become a step.
    if (!historyStarted_) return;
    qApp->installEventFilter(this);
    notePending_ = true;
    QTimer::singleShot(0, this, [this] { NoteNow(); });
}

void DlgZembra::NoteNow() {
    if (notePending_) qApp->removeEventFilter(this);
    notePending_ = false;
    if (!historyStarted_) return;
    state_.history().Note(composition().Save());
    ShowUndoState();
}

void DlgZembra::ShowUndoState() {
    control(kIdUndo)->setEnabled(state_.history().canUndo());
    control(kIdRedo)->setEnabled(state_.history().canRedo());
}

void DlgZembra::UndoStep(bool redo) {
    // A change still on its way is a step of its own first.
    NoteNow();
    if (composition().canvas().tracking()) return;
    const CompositionState* to = redo ? state_.history().Redo() : state_.history().Undo();
    if (!to) return;
    composition().Restore(*to);
    SyncLayoutControls();
    ShowUndoState();
}

bool DlgZembra::MayClose() { return MaySetAside(tr("Save the assembly as a project before closing?")); }

bool DlgZembra::MaySetAside(const QString& question) {
    NoteNow();
    if (!historyStarted_ || !state_.history().changedSinceSaved()) return true;
    switch (ShowMessageBox(question, QString::fromLatin1(kProductName),
                           kBoxSaveDiscardCancel | kBoxIconQuestion, this)) {
        case kIdYes:
            return OnSaveProject();
        case kIdNo:
            return true;
        default:
            return false;
    }
}

bool DlgZembra::eventFilter(QObject* watched, QEvent* event) {
    // A layout button's tip shows the layout, drawn when first asked for.
    if (event->type() == QEvent::ToolTip)
        for (int k = 0; k < kTemplateCount; ++k)
            if (watched == templateBoxes_[size_t(k)]) {
                ShowLayoutTip(k, static_cast<QHelpEvent*>(event)->globalPos());
                return true;
            }
    if (notePending_) switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::KeyPress:
            case QEvent::ShortcutOverride:
            case QEvent::Drop:
                NoteNow();
                break;
            default:
                break;
        }
    return SkinWindow::eventFilter(watched, event);
}

void DlgZembra::closeEvent(QCloseEvent* event) {
    if (!MayClose()) {
        event->ignore();
        return;
    }
    SkinWindow::closeEvent(event);
}

bool DlgZembra::OnSaveProject() {
    if (composition().freeAssembly()) {
        ShowMessage(kFreeAssemblySaveMessage, "");
        return false;
    }
    if (!services_.saveFile) return false;
    // A name typed without an extension gets the project's own, so the project can be found again;
    // the dialog adds it, so its overwrite question is about the file really written.
    const QString path =
        services_.saveFile(this, tr("Save Project"), CurrentFolder(), QtFileFilter(kProjectFilter),
                           QString::fromLatin1(kProjectExtension));
    if (path.isEmpty()) return false;
    std::string message;
    if (!SaveProject(composition(), state_.settings().settingsFile, path.toStdString(), message)) {
        if (!message.empty()) ShowMessage(message, "");
        return false;
    }
    NoteNow();
    state_.history().MarkSaved();
    return true;
}

void DlgZembra::OnPrint() {
    assemblyBitmap_ = MakeDeviceBitmap(composition().RenderAssembly());
    PrintPhoto(this, AssemblyPrintSource(assemblyBitmap_, composition()));
}

void DlgZembra::OnNormalMode() {
    static_cast<SkinButton*>(control(kIdShootingMode))->setChecked(false);
    static_cast<SkinButton*>(control(kIdNormalMode))->setChecked(true);
    if (state_.shootingMode) {
        state_.shootingMode = false;
        SetView(false);
        // The device stays open: coming back needs only the graph to run again.
        if (capture_) capture_->StopGraph();
    }
    if (state_.NextPhoto()) ShowPhoto();
    if (state_.NextFrame()) ShowFrame();
    update();
}

ProjectOpening DlgZembra::LoadSettingsOrProjectNow() {
    const std::string home = QDir::homePath().toStdString() + "/";
    ProjectOpening opening =
        LoadSettingsOrProject(app_.projectPath, state_.settings().tempFolder + kOpenWorkFolder,
                              app_.projectFiles, state_.settings(), composition(), home);
    if (delayEdit_) delayEdit_->setText(QString::number(state_.settings().captureDelay));
    SyncSlots(-1);
    SyncLayoutControls();
    ShowMode(kModeOperation);
    return opening;
}

void DlgZembra::AfterProjectOpening(const ProjectOpening& opening) {
    // A project that could not be opened whole is said; the assembly stays as it was.
    if (!app_.projectPath.empty() && !opening.unpack.whole() && !opening.unpack.message.empty())
        ShowMessage(app_.projectPath + ": " + opening.unpack.message, "");
    if (opening.folders.empty()) return;
    const QString question = QString::fromStdString(FolderOfferQuestion(opening.folders));
    if (ShowMessageBox(question, "Tip", kBoxYesNo | kBoxIconQuestion, this) != kIdYes) return;
    ListFromFolders(state_.settings(), opening.folders);
    state_.LoadLibrary();
    FrameChanged();
    ShowPhoto();
    WatchLibrary();
    if (library_) library_->FoldersChanged();
}

void DlgZembra::ShowStartupMessages() {
    for (const std::string& message : app_.settingsMessages) ShowMessage(message, "");
    app_.settingsMessages.clear();
}

void DlgZembra::showEvent(QShowEvent* event) {
    SkinWindow::showEvent(event);
    // Restoring a minimised window is no new start: only the shows the program asks for load.
    if (event->spontaneous()) return;
    // What start-up and the opening have to tell or ask comes over the window once it shows.
    const ProjectOpening opening = LoadSettingsOrProjectNow();
    // The assembly the window shows with is where undo starts, and what closing compares with.
    if (notePending_) qApp->removeEventFilter(this);
    notePending_ = false;
    state_.history().Reset(composition().Save());
    historyStarted_ = true;
    ShowUndoState();
    QTimer::singleShot(0, this, [this, opening] {
        ShowStartupMessages();
        AfterProjectOpening(opening);
        WatchLibrary();
    });
    // Then the program goes into shooting mode, or asks for a camera, over the window once painted.
    if (services_.camera) shootingAfterPaint_ = true;
}

void DlgZembra::paintContent(QPainter&) {
    // Once the window has been painted: the check runs on its own thread and nothing waits for it.
    if (!updateCheckStarted_) {
        updateCheckStarted_ = true;
        QTimer::singleShot(0, this, &DlgZembra::StartUpdateCheck);
        // The icon is drawn in seven sizes; nothing of the first paint shows it.
        QTimer::singleShot(0, this, [this] { setWindowIcon(res::ResourceIcon(res::kProgramIcon)); });
        // Nor the pictures at the screen's device pixels: the first paint shows the 1× ones.
        QTimer::singleShot(0, this, [this] {
            sharpFraming_->Start();
            slotViews_->StartSharp();
        });
    }
    if (shootingAfterPaint_) {
        shootingAfterPaint_ = false;
        QTimer::singleShot(0, this, [this] { EnterShootingMode(true); });
    }
}

void DlgZembra::paintStatic(QPainter& painter) {
    skin::PaintPanel(painter, ToQRect(kFramingArea));
    skin::PaintPanel(painter, QRect(kAreaLeft, kAreaTop, kAreaWidth, kAreaHeight));
    // The tool area under the tabs and the navigation cross beside it.
    skin::PaintPanel(painter, QRect(20, kTabY + kTabHeight, 555, 600 - kTabY - kTabHeight - 14));
    skin::PaintPanel(painter, QRect(583, 384, 190, 176));
}

void DlgZembra::SetPhotoRect(const ScreenRect& rect) {
    const QRect before = ToQRect(tracker_.rect()).adjusted(-8, -8, 8, 8);
    tracker_.setRect(rect);
    state_.SetPhotoRect(rect);
    ShowPhoto();
    update(before);
    update(ToQRect(rect).adjusted(-8, -8, 8, 8));
    trackerOverlay_->update();
}

void DlgZembra::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton && p.y() > dragStrip() && trackerVisible_ &&
        tracker_.Press(p.x(), p.y())) {
        trackingPhoto_ = true;
        event->accept();
        return;
    }
    SkinWindow::mousePressEvent(event);
}

void DlgZembra::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (trackingPhoto_) {
        tracker_.Move(p.x(), p.y());
        trackerOverlay_->update();
        event->accept();
        return;
    }
    SkinWindow::mouseMoveEvent(event);
    UpdateCursor(p);
}

void DlgZembra::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (trackingPhoto_ && event->button() == Qt::LeftButton) {
        trackingPhoto_ = false;
        tracker_.Release(p.x(), p.y());
        SetPhotoRect(tracker_.rect());
        event->accept();
        return;
    }
    SkinWindow::mouseReleaseEvent(event);
}

void DlgZembra::UpdateCursor() { UpdateCursor(mapFromGlobal(QCursor::pos())); }

void DlgZembra::UpdateCursor(QPoint p) {
    const bool pending = composition().swapPending();
    slotViews_->ShowPick(pending);
    if (trackerVisible_ && !pending) {
        const int hit = tracker_.HitTest(p.x(), p.y());
        static const Qt::CursorShape kHandleCursors[8] = {
            Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
            Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor};
        if (hit >= 0 && hit < 8) {
            setCursor(kHandleCursors[hit]);
            return;
        }
    }
    if (pending)
        setCursor(slotViews_->pickCursor());
    else
        unsetCursor();
}

void DlgZembra::keyPressEvent(QKeyEvent* event) {
    // The main window is never closed by Escape, only by its close button.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    // The arrows step the frame and the photo as the round buttons do, unless a control that
    // has the focus used them (the slider, the delay field).
    if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))) {
        const int step = event->key() == Qt::Key_Left    ? kIdPriorFrame
                         : event->key() == Qt::Key_Right ? kIdNextFrame
                         : event->key() == Qt::Key_Up    ? kIdPriorPhoto
                         : event->key() == Qt::Key_Down  ? kIdNextPhoto
                                                         : 0;
        if (step) {
            controlAs<QAbstractButton>(step)->click();
            event->accept();
            return;
        }
    }
    SkinWindow::keyPressEvent(event);
}

void DlgZembra::AddShortcuts() {
    const auto add = [this](const QKeySequence& keys, auto action) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, action);
    };
    const auto click = [this](int id) { controlAs<QAbstractButton>(id)->click(); };
    add(QKeySequence(Qt::CTRL | Qt::Key_O), [click] { click(kIdOpenPhoto); });
    add(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), [click] { click(kIdOpenFrame); });
    add(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_O), [click] { click(kIdOpenProject); });
    add(QKeySequence(Qt::CTRL | Qt::Key_S), [click] { click(kIdSaveProject); });
    add(QKeySequence(Qt::CTRL | Qt::Key_P), [click] { click(kIdPrint); });
    add(QKeySequence(Qt::Key_Delete), [click] { click(kIdDeleteSlot); });
    add(QKeySequence(Qt::Key_F1), [this] { OpenAddress(state_.settings().help); });
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)})
        add(keys, [this] { PopupCurrentSlotMenu(); });
    // Ctrl+1 … Ctrl+9, Ctrl+0, Ctrl+- and Ctrl+= choose the twelve layouts in their order.
    const Qt::Key layoutKeys[kTemplateCount] = {Qt::Key_1, Qt::Key_2, Qt::Key_3,     Qt::Key_4,
                                                Qt::Key_5, Qt::Key_6, Qt::Key_7,     Qt::Key_8,
                                                Qt::Key_9, Qt::Key_0, Qt::Key_Minus, Qt::Key_Equal};
    for (int k = 0; k < kTemplateCount; ++k)
        add(QKeySequence(Qt::CTRL | layoutKeys[k]), [click, k] { click(kTemplateCheckBoxIds[size_t(k)]); });
}

void DlgZembra::ShowLayoutTip(int k, QPoint at) {
    const QString file =
        QString::fromStdString(state_.settings().tempFolder) + QStringLiteral("layout-%1.png").arg(k + 1);
    if (!QFile::exists(file)) {
        const QImage picture = TemplateImage(k);
        if (!picture.isNull()) picture.scaledToWidth(240, Qt::SmoothTransformation).save(file);
    }
    const QString keys = k < 9 ? QString::number(k + 1) : k == 9 ? "0" : k == 10 ? "-" : "=";
    QToolTip::showText(
        at,
        QStringLiteral("<b>%1</b> (Ctrl+%2)<br><img src=\"%3\">")
            .arg(templateBoxes_[size_t(k)]->text().toHtmlEscaped(), keys, file.toHtmlEscaped()),
        templateBoxes_[size_t(k)]);
}

void DlgZembra::PopupCurrentSlotMenu() {
    if (composition().freeAssembly() || composition().slotArray().empty()) return;
    const int picked = slotCommands_->pickedSlot();
    const int slot = picked >= 0 && picked < int(composition().slotArray().size()) ? picked : 0;
    QWidget* picture = slotViews_->picture(slot);
    if (!picture) return;
    slotCommands_->PopupSlotMenu(slot, picture->mapToGlobal(picture->rect().center()));
}

void DlgZembra::PrintPhoto(QWidget* owner, const PrintSource& source) {
    if (services_.printPhoto && source.picture) services_.printPhoto(owner, source, state_.settings());
}

void DlgZembra::ShowMessage(const std::string& text, const std::string& caption) {
    ShowMessageBox(QString::fromStdString(text), QString::fromStdString(caption), kBoxOk, this);
}

}  // namespace vt
