// The main window in shooting mode: entering it, the frame over the live picture, the timed shot.

#include <QComboBox>
#include <QPointer>

#include "app/FileUtil.h"
#include "app/Registry.h"
#include "app/Settings.h"
#include "capture/CaptureVideo.h"
#include "imaging/Resize.h"
#include "main/DlgZembra.h"
#include "main/ShootingMode.h"
#include "main/ZembraControls.h"
#include "ui/MessageBoxDlg.h"
#include "ui/SkinControls.h"

namespace vt {

using namespace zembra;

void DlgZembra::EnterShootingMode(bool atStart) {
    auto* shooting = static_cast<SkinButton*>(control(kIdShootingMode));
    auto* normal = static_cast<SkinButton*>(control(kIdNormalMode));
    // The camera (and GStreamer under it) is set up at the first entry, not with the window.
    if (!capture_ && services_.camera) {
        capture_ = services_.camera();
        capture_->onDeviceLost = [this](const std::string& why) { CameraLost(why); };
    }
    if (!camerasListed_ && capture_) {
        camerasListed_ = true;
        if (capture_->ListDevices(cameraList_) > 0) cameraList_->setCurrentIndex(0);
    }
    if (cameraList_->count() == 0) {
        // Told not to ask: the start stays in normal mode without a word, and the shooting-mode
        // check box looks for a camera again, as the question's "Yes" would.
        std::string dontAsk;
        const bool ask =
            !registry_.Read(RegistryRoot::LocalMachine, kRegistryKey, kNoCameraDontAskValue, dontAsk) ||
            dontAsk != "1";
        bool redetect = !atStart;
        if (ask) {
            const CheckedAnswer answer = ShowMessageBoxWithCheck(
                kNoCameraQuestion, "Tip", kBoxYesNo | kBoxIconQuestion, kNoCameraDontAsk, this);
            if (answer.checked)
                registry_.Write(RegistryRoot::LocalMachine, kRegistryKey, kNoCameraDontAskValue, "1");
            redetect = answer.result == kIdYes;
        }
        if (!redetect) {
            shooting->setChecked(false);
            return;
        }
        cameraList_->clear();
        if (capture_) capture_->ListDevices(cameraList_);
        if (cameraList_->count() == 0) {
            ShowMessage(kNoCameraMessage, "");
            shooting->setChecked(false);
            return;
        }
        cameraList_->setCurrentIndex(0);
    }
    normal->setChecked(false);
    shooting->setChecked(true);
    state_.shootingMode = true;
    SetView(true);
    // A start that failed left no graph to resume: it is tried again.
    if (deviceOpen_ && capture_->IsBuilt()) {
        capture_->RunGraph();
    } else {
        capture_->StartPreview(cameraList_->currentIndex(), livePicture_, livePicture_->rect());
        deviceOpen_ = true;
    }
    // The frame may have changed in normal mode: the live picture shows the frame of now, the one
    // the next shot's slot records.
    if (!state_.framePath().empty()) {
        ShowFrameOverlay(state_.framePath());
        capture_->SetOverlayAlpha(OverlayAlphaFor(state_.opacity()));
    } else {
        capture_->HideOverlay();
    }
}

void DlgZembra::SetView(bool shooting) {
    trackerVisible_ = !shooting;
    livePicture_->setVisible(shooting);
    for (QWidget* w : {static_cast<QWidget*>(backgroundHolder_), static_cast<QWidget*>(photoPicture_),
                       static_cast<QWidget*>(framePreview_)})
        w->setVisible(!shooting);
    trackerOverlay_->update();
    UpdateCursor();
    update();
}

void DlgZembra::FrameChanged() {
    ShowFrame();
    if (!state_.shootingMode || !capture_) return;
    ShowFrameOverlay(state_.framePath());
    capture_->SetOverlayAlpha(OverlayAlphaFor(state_.opacity()));
}

void DlgZembra::ShowFrameOverlay(const std::string& path) {
    if (path.empty() || !state_.shootingMode || !capture_) return;
    if (PictureTypeFromExtension(path) == kTypeUnknown) return;
    Picture frame;
    int w = 0, h = 0;
    if (!frame.Load(path) || !capture_->GetNativeSize(w, h)) return;
    if (frame.Bpp() != 24 && !frame.IncreaseBpp24()) return;
    Picture sized;
    if (!ResizeFrame(frame, sized, uint32_t(w), uint32_t(h))) return;
    frame.Swap(sized);
    capture_->SetOverlayKey(ColorRef(frame.PixelColor(uint32_t(w / 2), uint32_t(h / 2))));
    capture_->ShowOverlay(frame, ScreenRect{0, 0, w, h});
    capture_->SetOverlayAlpha(9);
}

void DlgZembra::TakeShot() {
    if (!state_.shootingMode) {
        ShowMessage(kNotShootingMessage, "");
        return;
    }
    if (shotInProgress_) return;
    shotInProgress_ = true;
    auto* label = static_cast<SkinLabel*>(control(kIdCountdown));
    label->show();
    QPointer<DlgZembra> self(this);
    RunCountdown(state_.settings().captureDelay, [label](int left) {
        label->setText(QString::asprintf(kCountdownFormat, left));
        label->repaint();
    });
    if (!self) return;
    label->hide();

    const std::string path = ShotFileName(state_.settings().tempFolder, std::time(nullptr));
    // A snapshot that reported failure wrote nothing, so there is nothing to wait for.
    const bool written = capture_ && capture_->SnapshotToFile(path) == 1;
    if (!written || !WaitForFile(path, kShotFileWaitMs)) {
        shotInProgress_ = false;
        ShowMessage(kShotMissingMessage, "");
        return;
    }
    const int frameBefore = state_.frameIndex();
    Picture shot;
    if (ReadShot(path, shot)) state_.PlaceShot(std::move(shot), path);
    lastShotPath_ = path;
    shotInProgress_ = false;
    if (state_.frameIndex() != frameBefore) FrameChanged();
}

void DlgZembra::CameraLost(const std::string& why) {
    // The device is gone: the next entry finds the cameras anew, and asks when there is none.
    deviceOpen_ = false;
    cameraList_->clear();
    if (state_.shootingMode) {
        state_.shootingMode = false;
        SetView(false);
        static_cast<SkinButton*>(control(kIdShootingMode))->setChecked(false);
        static_cast<SkinButton*>(control(kIdNormalMode))->setChecked(true);
    }
    ShowMessage(kCameraLostMessage + why, "");
}

}  // namespace vt
