#include "main/DlgZembra.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <future>

#include "app/FileUtil.h"
#include "app/IniFile.h"
#include "app/Registry.h"
#include "app/ZembraApp.h"
#include "framing/Layouts.h"
#include "main/AboutDlg.h"
#include "main/DlgCombination.h"
#include "main/ProjectFile.h"
#include "main/ZembraControls.h"
#include "ui/MessageBoxDlg.h"
#include "ui/PictureImage.h"
#include "ui/Resources.h"
#include "ui/SkinControls.h"

namespace vt {

using namespace zembra;

namespace {

constexpr const char* kImportFilter = "Support files|*.bmp;*.jpg||";
constexpr const char* kProjectFilter = "VarnProject file(*.VarnPrj)|*.VarnPrj||";
constexpr const char* kProjectExtension = ".VarnPrj";

QPixmap ToPixmap(const DeviceBitmap& bitmap) {
    return bitmap ? QPixmap::fromImage(ToQImage(*bitmap)) : QPixmap();
}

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
    // The first frame and photo are read on a second core while the controls are built, and the
    // pictures the first show needs are drawn meanwhile (which also sets up the font database the
    // first text to be drawn would otherwise wait for).
    std::future<void> library = std::async(std::launch::async, [this] {
        state_.LoadLibrary();
        res::TemplatePicture(0);
    });
    // The icon is drawn in seven sizes; the window needs it only once it is on screen.
    QTimer::singleShot(0, this, [this] { setWindowIcon(res::ResourceIcon(res::kProgramIcon)); });
    SetMainWindow(this);
    composition().SetHost(this);
    composition().onSlotChanged = [this](int slot) { SyncSlots(slot); };

    FirstRunHelp();
    setWindowTitle(QString::fromLatin1(kProductName));
    BuildControls();
    setFixedSize(kWidth, kHeight);

    library.get();
    ShowFrame();
    ShowPhoto();
}

DlgZembra::~DlgZembra() {
    // A slider value still waiting to be stored is not lost with the window.
    if (opacityStore_ && opacityStore_->isActive()) state_.StoreOpacity();
    // Thumbnail jobs still running must not report to a window that is gone.
    ++thumbnailGeneration_;
    QThreadPool::globalInstance()->waitForDone();
    if (MainWindow() == this) SetMainWindow(nullptr);
}

void DlgZembra::FirstRunHelp() {
    std::string trimmed;
    if (!registry_.Read(RegistryRoot::LocalMachine, kRegistryKey, "IfFirstRun", trimmed)) return;
    trimmed.erase(0, trimmed.find_first_not_of(" \t"));
    trimmed.erase(trimmed.find_last_not_of(" \t") + 1);
    if (trimmed != "0") return;
    registry_.Write(RegistryRoot::LocalMachine, kRegistryKey, "IfFirstRun", "1");
    if (services_.openAddress) services_.openAddress(QString::fromStdString(state_.settings().help));
}

void DlgZembra::ShowMode(int mode) {
    if (mode < kModeOperation || mode > kModeAbout) return;
    mode_ = mode;
    for (SkinButton* tab : tabs_) tab->setChecked(false);
    static constexpr int kOperationIds[] = {kIdShoot,      kIdOpenPhoto,  kIdOpenFrame,   kIdPrint,
                                            kIdDeleteSlot, kIdClearSlots, kIdSaveProject, kIdOpenProject};
    static constexpr int kSettingIds[] = {kIdAutoNext,    kIdOptionLabel,      kIdImportFrame,
                                          kIdImportPhoto, kIdImportExpression, kIdImportBackground,
                                          kIdDelay};
    static constexpr int kAboutIds[] = {kIdAbout, kIdHomeLink, kIdHelpLink};
    static constexpr int kPageIds[] = {kIdFirstPage, kIdPreviousPage, kIdNextPage, kIdLastPage, kIdPageLabel};
    const auto setShown = [this](auto& ids, bool shown) {
        for (int id : ids)
            if (QWidget* w = controls_.value(id, nullptr)) w->setVisible(shown);
    };
    setShown(kOperationIds, false);
    setShown(kSettingIds, false);
    setShown(kAboutIds, false);
    setShown(kPageIds, false);
    for (SkinButton* b : templateBoxes_) b->hide();
    for (SkinButton* b : thumbnails_) b->hide();

    tabs_[size_t(mode)]->setChecked(true);
    switch (mode) {
        case kModeOperation:
            setShown(kOperationIds, true);
            break;
        case kModeApplyPhoto:
        case kModeApplyFrame:
            pageKind_ = mode == kModeApplyFrame ? LibraryKind::Frame : LibraryKind::Photo;
            ShowLibraryPage(pageKind_, PageMove::Restore);
            {
                const int onPage =
                    pageKind_ == LibraryKind::Frame ? state_.pages().frameOnPage : state_.pages().photoOnPage;
                for (int i = 0; i < kPageSize; ++i) thumbnails_[size_t(i)]->setChecked(i == onPage);
            }
            setShown(kPageIds, true);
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

void DlgZembra::ShowFrame() { framePreview_->setPicture(state_.framePreview()); }

void DlgZembra::ShowPhoto() {
    const QRect r = ToQRect(state_.photoRect()).translated(-kFramingArea.left, -kFramingArea.top);
    photoPicture_->setGeometry(r);
    photoPicture_->setPicture(state_.photoPreview());
}

void DlgZembra::SyncSlots(int slot) {
    const auto& list = composition().slotArray();
    if (composition().freeAssembly()) {
        freeCanvas_->Refresh();
        return;
    }
    if (slot >= 0 && size_t(slot) < list.size() && size_t(slot) < slotPictures_.size()) {
        slotPictures_[size_t(slot)]->setGeometry(ToQRect(list[size_t(slot)].rect));
        slotPictures_[size_t(slot)]->setPicture(list[size_t(slot)].shown);
        return;
    }
    // The layout changed or every slot did: one picture control per slot, in slot order.
    while (slotPictures_.size() > list.size()) {
        delete slotPictures_.back();
        slotPictures_.pop_back();
    }
    for (size_t i = 0; i < list.size(); ++i) {
        if (i == slotPictures_.size()) {
            auto* picture = new PictureControl(kSlotControlIdBase + int(i), this);
            connect(picture, &PictureControl::leftPressed, this, [this](int id) {
                composition().PressSlot(id - kSlotControlIdBase);
                UpdateCursor();
            });
            connect(picture, &PictureControl::leftReleased, this,
                    [this](int, QPoint globalPos) { OnSlotLeftReleased(globalPos); });
            connect(picture, &PictureControl::rightPressed, this, &DlgZembra::OnSlotRightPressed);
            if (slotsShowPick_) picture->setCursor(pickCursor_);
            slotPictures_.push_back(picture);
            picture->show();
        }
        slotPictures_[i]->setGeometry(ToQRect(list[i].rect));
        slotPictures_[i]->setPicture(list[i].shown);
    }
    SyncLayoutControls();
    trackerOverlay_->raise();
}

void DlgZembra::SyncLayoutControls() {
    const int id = composition().templateId();
    const bool free = composition().freeAssembly();
    for (int k = 0; k < kTemplateCount; ++k) templateBoxes_[size_t(k)]->setChecked(k == id);
    templateBoxes_.back()->setChecked(free);
    templatePicture_->setVisible(!free);
    templatePicture_->setPicture(free ? DeviceBitmap() : res::TemplatePicture(id));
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
    if (!state_.ShowPage(kind, move)) return;
    FillThumbnails(kind);
    pageLabel_->setText(QString::fromStdString(state_.pages().Label(state_.List(kind).size())));
}

void DlgZembra::FillThumbnails(LibraryKind kind) {
    const int generation = ++thumbnailGeneration_;
    const bool frames = kind == LibraryKind::Frame;
    pendingThumbnails_ = 0;
    const auto& paths = state_.pages().pagePaths;
    for (int i = 0; i < kPageSize; ++i) {
        SkinButton* thumb = thumbnails_[size_t(i)];
        thumb->hide();
        thumb->clearPictures();
        thumb->setChecked(false);
        thumb->setToolTip(QString());
        const std::string& path = paths[size_t(i)];
        if (path.empty()) continue;
        thumb->setToolTip(QString::fromStdString(GetPathPart(path, PathPart::NameAndExtension)));
        thumb->setVisible(mode_ == kModeApplyPhoto || mode_ == kModeApplyFrame);
        // Reading a page of big photos takes a while: both cores read them while the window
        // stays responsive, and each button gets its pictures as soon as they are ready.
        ++pendingThumbnails_;
        QPointer<DlgZembra> self(this);
        auto normal = res::ResourcePicture(res::kThumbDecorationNormal);
        auto pressed = res::ResourcePicture(res::kThumbDecorationPressed);
        QThreadPool::globalInstance()->start([self, generation, i, path, normal, pressed, frames] {
            auto result = std::make_shared<Thumbnail>();
            const bool ok = normal && pressed && MakeThumbnail(path, *normal, *pressed, *result, frames);
            QMetaObject::invokeMethod(
                qApp,
                [self, generation, i, ok, result] {
                    if (!self || generation != self->thumbnailGeneration_) return;
                    --self->pendingThumbnails_;
                    if (ok)
                        self->thumbnails_[size_t(i)]->setPictures(
                            ToPixmap(result->normal), ToPixmap(result->pressed), ToPixmap(result->hover));
                },
                Qt::QueuedConnection);
        });
    }
}

void DlgZembra::WaitForThumbnails() {
    while (pendingThumbnails_ > 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

void DlgZembra::ChooseThumbnail(int place) {
    for (int i = 0; i < kPageSize; ++i) thumbnails_[size_t(i)]->setChecked(i == place);
    if (!state_.ChooseThumbnail(pageKind_, place)) return;
    if (pageKind_ == LibraryKind::Frame)
        ShowFrame();
    else
        ShowPhoto();
}

void DlgZembra::OnGenerate() {
    // Shooting takes its picture from the camera; that comes with the camera window.
    if (state_.shootingMode) return;
    const int frameBefore = state_.frameIndex();
    state_.GeneratePhoto();
    if (state_.frameIndex() != frameBefore) ShowFrame();
}

QString DlgZembra::PictureFilter() const { return QtFileFilter(kPictureFilterString); }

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
    const std::string file = path.trimmed().toStdString();
    if (file.empty() || PictureTypeFromExtension(file) == kTypeUnknown) return;
    if (state_.LoadPhotoFile(file)) ShowPhoto();
}

void DlgZembra::OnOpenFrameFile() {
    if (!services_.openFile) return;
    const QString path = services_.openFile(this, tr("Open Frame"), CurrentFolder(), PictureFilter());
    if (path.isEmpty()) return;
    RememberFolder(path);
    const std::string file = path.trimmed().toStdString();
    if (file.empty() || PictureTypeFromExtension(file) == kTypeUnknown) return;
    if (state_.LoadFrameFile(file)) ShowFrame();
}

void DlgZembra::OnImport(int id) {
    if (!services_.openFiles) return;
    const AppSettings& s = state_.settings();
    const std::string& folder = id == kIdImportFrame        ? s.frameFolder
                                : id == kIdImportPhoto      ? s.photoFolder
                                : id == kIdImportExpression ? s.expressionFolder
                                                            : s.backgroundFolder;
    const QStringList files =
        services_.openFiles(this, tr("Import"), CurrentFolder(), QtFileFilter(kImportFilter));
    std::vector<std::string> list;
    for (const QString& f : files) list.push_back(f.toStdString());
    ImportIntoLibrary(list, folder);
}

void DlgZembra::OnOpenProject() {
    if (!services_.openFile) return;
    const QString path =
        services_.openFile(this, tr("Open Project"), CurrentFolder(), QtFileFilter(kProjectFilter));
    if (path.isEmpty()) return;
    app_.projectPath = path.toStdString();
    LoadSettingsOrProjectNow();
}

void DlgZembra::OnSaveProject() {
    if (composition().freeAssembly()) {
        ShowMessage(kFreeAssemblySaveMessage, "");
        return;
    }
    if (!services_.saveFile) return;
    // A name typed without an extension gets the project's own, so the project can be found again;
    // the dialog adds it, so its overwrite question is about the file really written.
    const QString path = services_.saveFile(this, tr("Save Project"), CurrentFolder(),
                                            QtFileFilter(kProjectFilter), QString(kProjectExtension).mid(1));
    if (path.isEmpty()) return;
    std::string message;
    const std::string workFolder = state_.settings().tempFolder + kSaveWorkFolder;
    if (!SaveProject(composition(), state_.settings().settingsFile, workFolder, path.toStdString(),
                     message) &&
        !message.empty())
        ShowMessage(message, "");
}

void DlgZembra::OnPrint() {
    assemblyBitmap_ = MakeDeviceBitmap(composition().RenderAssembly());
    PrintPhoto(assemblyBitmap_);
}

void DlgZembra::OnNormalMode() {
    static_cast<SkinButton*>(control(kIdShootingMode))->setChecked(false);
    static_cast<SkinButton*>(control(kIdNormalMode))->setChecked(true);
    if (state_.shootingMode) {
        state_.shootingMode = false;
        trackerVisible_ = true;
        framingArea_->show();
        livePicture_->hide();
    }
    if (state_.NextPhoto()) ShowPhoto();
    if (state_.NextFrame()) ShowFrame();
    update();
}

void DlgZembra::LoadSettingsOrProjectNow() {
    const std::string home = QDir::homePath().toStdString() + "/";
    LoadSettingsOrProject(app_.projectPath, state_.settings().tempFolder + kOpenWorkFolder, app_.projectFiles,
                          state_.settings(), composition(), home);
    if (delayEdit_) delayEdit_->setText(QString::number(state_.settings().captureDelay));
    SyncSlots(-1);
    SyncLayoutControls();
    ShowMode(kModeOperation);
}

void DlgZembra::showEvent(QShowEvent* event) {
    SkinWindow::showEvent(event);
    // Restoring a minimised window is no new start: only the shows the program asks for load.
    if (event->spontaneous()) return;
    LoadSettingsOrProjectNow();
}

void DlgZembra::paintContent(QPainter& painter) {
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
    if (trackerVisible_ && !composition().swapPending()) {
        const int hit = tracker_.HitTest(p.x(), p.y());
        static const Qt::CursorShape kHandleCursors[8] = {
            Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
            Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor};
        if (hit >= 0 && hit < 8) {
            setCursor(kHandleCursors[hit]);
            return;
        }
    }
    if (pickCursor_.shape() != Qt::BitmapCursor) pickCursor_ = res::ResourceCursor(res::kPickCursor);
    const QCursor& pick = pickCursor_;
    const bool pending = composition().swapPending();
    if (pending)
        setCursor(pick);
    else
        unsetCursor();
    // Hover moves come often; the slots change their cursor only when a swap starts or ends.
    if (pending == slotsShowPick_) return;
    slotsShowPick_ = pending;
    for (PictureControl* slot : slotPictures_) {
        if (pending)
            slot->setCursor(pick);
        else
            slot->unsetCursor();
    }
}

int DlgZembra::SlotAt(QPoint globalPos) const {
    for (size_t i = 0; i < slotPictures_.size(); ++i) {
        const PictureControl* slot = slotPictures_[i];
        if (slot->isVisible() && slot->rect().contains(slot->mapFromGlobal(globalPos))) return int(i);
    }
    return -1;
}

void DlgZembra::OnSlotLeftReleased(QPoint globalPos) {
    const int slot = SlotAt(globalPos);
    if (slot < 0) return;  // the swap stays pending until a release over a slot
    composition().ReleaseOverSlot(slot);
    UpdateCursor();
}

void DlgZembra::OnSlotRightPressed(int id, QPoint globalPos) {
    composition().PickSlot(id - kSlotControlIdBase);
    slotMenu_->popup(globalPos);
}

void DlgZembra::keyPressEvent(QKeyEvent* event) {
    // The main window is never closed by Escape, only by its close button.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    SkinWindow::keyPressEvent(event);
}

std::optional<DeviceBitmap> DlgZembra::EditPhoto(const DeviceBitmap&) {
    // The photo editor is a window of its own, still to come; until then editing changes nothing.
    return std::nullopt;
}

void DlgZembra::PrintPhoto(const DeviceBitmap&) {
    // The print-photo window is still to come.
}

void DlgZembra::ShowMessage(const std::string& text, const std::string& caption) {
    ShowMessageBox(QString::fromStdString(text), QString::fromStdString(caption), kBoxOk, this);
}

}  // namespace vt
