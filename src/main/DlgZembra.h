#pragma once
// The main window: the framing area with the photo, its frame and the photo tracker; the
// assembly area with the slots of the current template; the navigation buttons around
// "Generate Photo"; and the six tabs that decide which tool buttons are visible.

#include <QCursor>
#include <QHash>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/EditRecipe.h"
#include "main/DlgLibrary.h"
#include "main/PhotoTracker.h"
#include "main/ZembraState.h"
#include "output/PrintSource.h"
#include "project/ProjectFile.h"
#include "ui/FileDialogs.h"
#include "ui/SkinWindow.h"

class QComboBox;
class QFileSystemWatcher;
class QLineEdit;
class QMenu;
class QTimer;

namespace vt {

class CCaptureVideo;
class DropMarker;
class CZembraApp;
class DlgCombination;
class PictureControl;
class RegistryStore;
class SkinButton;
class SkinLabel;
class SharpFraming;
class SkinSlider;
class UpdateCheck;
class SlotCommands;
class SlotViews;
class ThumbnailPages;
class TransparentPicture;

// What the window asks of the desktop. Tests put their own answers in place of the dialogs.
struct ZembraServices {
    // Returns the chosen path, or empty on cancel. filter is in Qt's form ("Name (*.a *.b);;...").
    std::function<QString(QWidget*, const QString& caption, const QString& folder, const QString& filter)>
        openFile;
    std::function<QStringList(QWidget*, const QString& caption, const QString& folder, const QString& filter)>
        openFiles;
    // The default suffix is added to a bare name before the dialog asks about overwriting.
    std::function<QString(QWidget*, const QString& caption, const QString& folder, const QString& filter,
                          const QString& defaultSuffix)>
        saveFile;
    // False when the desktop has no program for the address.
    std::function<bool(const QString& address)> openAddress;
    // Opens the print-photo window over the window with the picture, modally.
    std::function<void(QWidget*, const PrintSource& source, const AppSettings& settings)> printPhoto;
    // The photo editor's funny-face window: the composed picture on OK.
    std::function<std::optional<FunnyFaceOutcome>(QWidget*, const DeviceBitmap& photo)> addFunnyFace;
    // The camera. Without one the window has none: the shooting box asks for a camera, and the
    // window does not ask at its show.
    std::function<std::unique_ptr<CCaptureVideo>()> camera;
    // The library window's folder and file dialogs and the trash.
    LibraryServices library;
    static ZembraServices Desktop();
};

// The six tabs, in their order on the window; each decides which tool buttons show.
enum ZembraMode : int {
    kModeOperation = 0,
    kModeApplyPhoto = 1,
    kModeApplyFrame = 2,
    kModeAssemble = 3,
    kModeSetting = 4,
    kModeAbout = 5
};
inline constexpr int kModeCount = 6;

class DlgZembra : public SkinWindow {
    Q_OBJECT
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;
    static constexpr int kDragStrip = 38;
    static constexpr int kOpacityStoreDelay = 250;  // ms between stores while the slider moves

    DlgZembra(CZembraApp& app, AppSettings& settings, RegistryStore& registry, ZembraServices services,
              QWidget* parent = nullptr);
    ~DlgZembra() override;

    // Every control by its id; null for an unknown id. Slot pictures are 65504 + slot number.
    QWidget* control(int id);
    ZembraState& state() { return state_; }
    Composition& composition() { return state_.composition(); }
    ZembraMode mode() const { return mode_; }
    DlgCombination* freeCanvas() const { return freeCanvas_; }
    SlotCommands& slotCommands() const { return *slotCommands_; }
    const PhotoTracker& tracker() const { return tracker_; }

    void ShowMode(ZembraMode mode);
    // Undo (or redo) one change of the assembly.
    void UndoStep(bool redo);
    // The library window ("Library…" on the Setting tab, Ctrl+L), opened or brought to the front.
    DlgLibrary* OpenLibrary();
    DlgLibrary* libraryWindow() const { return library_; }
    // Waits (dispatching events) until every thumbnail of the page shown has its pictures.
    void WaitForThumbnails();
    // The rendered assembly of the last print request.
    const DeviceBitmap& assemblyBitmap() const { return assemblyBitmap_; }

    // Shooting mode: the live camera picture replaces the photo, and "Generate Photo" shoots.
    // atStart: the entry the program makes by itself once the window is painted.
    void EnterShootingMode(bool atStart = false);
    void ShowFrameOverlay(const std::string& path);
    void TakeShot();
    CCaptureVideo* capture() const { return capture_.get(); }
    bool deviceOpen() const { return deviceOpen_; }
    bool shotInProgress() const { return shotInProgress_; }
    const std::string& lastShotPath() const { return lastShotPath_; }

protected:
    void paintStatic(QPainter& painter) override;
    void paintContent(QPainter& painter) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // A new press of a key or button first makes the change before it a step of its own.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The print-photo window on a picture, and the program's message box with an OK button.
    void PrintPhoto(QWidget* owner, const PrintSource& source);
    void ShowMessage(const std::string& text, const std::string& caption);
    // A picture file becomes the current photo or frame and is shown; one that cannot be is
    // named in the message box with the reason (false).
    bool OpenPictureFile(LibraryKind kind, const std::string& file);
    // After the current picture of kind changed: the frame preview (and overlay) or the photo.
    void ShowCurrent(LibraryKind kind);
    // A file the user asked to open, named in the message box with the reason it could not be.
    void CannotOpen(const std::string& file, const std::string& why);

    void BuildControls();
    // The window's keys: opening, saving, printing, deleting, the layouts, help, the slot menu.
    void AddShortcuts();
    // The slot menu of the slot picked last (the first when none is), as a right press opens it.
    void PopupCurrentSlotMenu();
    // The tip of layout k's button: its name, its keys and its picture.
    void ShowLayoutTip(int k, QPoint at);
    QLineEdit* DelayEdit();
    static const layout::Row kLayout[];
    // The widgets of the table's rows the window makes itself.
    QWidget* MakeOwnControl(const layout::Row& row);
    void FirstRunHelp();
    void StartUpdateCheck();
    void OfferUpdate(const std::string& newest);
    // Hands the address to the desktop when it is a web address or a help page of the program.
    // asked: the user asked for it, and is told when the desktop has no program for it.
    void OpenAddress(const std::string& address, bool asked = true);

    void ShowFrame();
    // shown: the photo's preview already converted for the screen, when the caller has it.
    void ShowPhoto(const QImage& shown = QImage());
    void SyncSlots(int slot);
    void SyncLayoutControls();
    void ShowLibraryPage(LibraryKind kind, PageMove move);
    // Under an empty page: why the folder shows nothing.
    void ShowPageNote();
    // The frame and photo folders are watched, so files another program adds or removes show.
    void WatchLibrary();
    // The list of kind read again: its folder changed, or files in it came or went.
    void LibraryChanged(LibraryKind kind, bool folderChanged);
    void ChooseFromLibrary(LibraryTab tab, const std::string& path);
    // Where files dragged over the window land: a project anywhere; pictures on the thumbnail
    // pages (into that folder), on the framing area's frame (the frame) or photo (the photo), on
    // a slot (framed into it). area: what is marked while the files are over it.
    struct DropAim {
        enum Target { kNone, kProject, kPages, kFrame, kPhoto, kSlot } target = kNone;
        int slot = -1;
        QRect area;
    };
    DropAim AimAt(QPoint p, const QStringList& files) const;
    void DropFiles(const QStringList& files, const DropAim& aim);
    void ChooseThumbnail(int place);
    void OnGenerate();
    void OnOpenPhotoFile();
    void OnOpenFrameFile();
    void OnImport(int id);
    // Copies the pictures among files into a library folder (freeNames: a taken name gets a free
    // one; otherwise the file is left out), refreshes the lists of that folder and says what was
    // left out.
    void ImportInto(const QStringList& files, const std::string& folder, bool freeNames);
    void OnOpenProject();
    // Opens the project at path in place of the assembly, as one step that can be undone.
    void OpenProjectFile(const std::string& path);
    // True when the project was saved.
    bool OnSaveProject();
    // A change of the assembly becomes an undo step once the change is through.
    void NoteLater();
    void NoteNow();
    void ShowUndoState();
    // Before the window closes with an assembly changed since it was saved or opened: save it,
    // let it go, or stay. False: stay.
    bool MayClose();
    // The same before the assembly is replaced, with the question given.
    bool MaySetAside(const QString& question);
    void OnPrint();
    void OnTemplateBox(int id);
    void OnNormalMode();
    void SetView(bool shooting);
    // After the current frame changed: the preview, and in shooting mode the overlay at the
    // slider's translucency.
    void FrameChanged();
    void CameraLost(const std::string& why);
    ProjectOpening LoadSettingsOrProjectNow();
    // Says what an opening refused and asks before a project's library folders are listed.
    void AfterProjectOpening(const ProjectOpening& opening);
    // The settings files start-up left unread, each in a message box.
    void ShowStartupMessages();
    void SetPhotoRect(const ScreenRect& rect);
    // The cursor for the pointer at p (window pixels): a resize cursor over the tracker's handles.
    void UpdateCursor(QPoint p);
    void UpdateCursor();
    QString PictureFilter() const;
    QString CurrentFolder() const;
    void RememberFolder(const QString& path);

    CZembraApp& app_;
    RegistryStore& registry_;
    ZembraServices services_;
    ZembraState state_;
    PhotoTracker tracker_;
    bool trackingPhoto_ = false;
    bool trackerVisible_ = true;
    ZembraMode mode_ = kModeOperation;
    LibraryKind pageKind_ = LibraryKind::Photo;
    bool shownOnce_ = false;

    QWidget* framingArea_ = nullptr;
    PictureControl* backgroundHolder_ = nullptr;
    PictureControl* photoPicture_ = nullptr;
    TransparentPicture* framePreview_ = nullptr;
    PictureControl* livePicture_ = nullptr;
    PictureControl* templatePicture_ = nullptr;
    QWidget* trackerOverlay_ = nullptr;
    // The photo and frame preview at the screen's device pixels, where it has more than one a pixel.
    SharpFraming* sharpFraming_ = nullptr;
    DlgCombination* freeCanvas_ = nullptr;
    SkinSlider* slider_ = nullptr;
    QTimer* opacityStore_ = nullptr;
    QLineEdit* delayEdit_ = nullptr;
    QComboBox* cameraList_ = nullptr;
    std::vector<SkinButton*> tabs_, templateBoxes_;
    QPointer<DlgLibrary> library_;
    DropMarker* dropMarker_ = nullptr;
    QFileSystemWatcher* libraryWatcher_ = nullptr;
    QTimer* frameListRefresh_ = nullptr;
    QTimer* photoListRefresh_ = nullptr;
    ThumbnailPages* thumbnailPages_ = nullptr;
    SlotCommands* slotCommands_ = nullptr;
    SlotViews* slotViews_ = nullptr;
    std::unique_ptr<UpdateCheck> updateCheck_;
    bool updateCheckStarted_ = false;
    DeviceBitmap assemblyBitmap_;
    std::unique_ptr<CCaptureVideo> capture_;
    bool deviceOpen_ = false;
    // The cameras are looked for only when shooting mode is first entered.
    bool camerasListed_ = false;
    // A show asks for shooting mode once the window has been painted, so the window comes first.
    bool shootingAfterPaint_ = false;
    bool shotInProgress_ = false;
    bool notePending_ = false;
    bool historyStarted_ = false;
    std::string lastShotPath_;
};

}  // namespace vt
