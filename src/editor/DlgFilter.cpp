#include "editor/DlgFilter.h"

#include <QEventLoop>
#include <QPainter>
#include <random>
#include <vector>

#include "ui/HandOver.h"
#include "ui/MessageBoxDlg.h"
#include "ui/PictureImage.h"
#include "ui/Resources.h"
#include "ui/SkinControls.h"

namespace vt {

// The preview box: the photo at its own size from the top-left corner, or fitted into the box
// while it is still larger than the box (the editor brings it to the box size at the first change).
class EditorPreview : public QWidget {
public:
    EditorPreview(QWidget* parent) : QWidget(parent) {}
    void setPicture(const DeviceBitmap& picture) {
        image_ = picture ? ToQImage(*picture) : QImage();
        update();
    }
    const QImage& image() const { return image_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(96, 96, 96));
        if (image_.isNull()) return;
        QSize size = image_.size();
        if (size.width() > width() || size.height() > height()) size.scale(this->size(), Qt::KeepAspectRatio);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(QPoint(0, 0), size), image_);
    }

private:
    QImage image_;
};

DlgFilter::DlgFilter(const DeviceBitmap& photo, EditorServices services, QWidget* parent)
    : SkinWindow(MainWindowPieces(), kDragStrip, parent),
      edit_(photo, std::random_device{}()),
      services_(std::move(services)) {
    setObjectName("DlgFilter");
    setWindowTitle(tr("Photo editor"));
    setWindowIcon(res::ResourceIcon(res::kProgramIcon));
    setFixedSize(kWidth, kHeight);

    AddCaption(kIdTitle, tr("Photo editor"), 200, kIdClose, 465);
    control(kIdClose)->move(465, 7);
    preview_ = Add(new EditorPreview(this), kIdPreview, 50, 50, int(PhotoEdit::kPreviewWidth),
                   int(PhotoEdit::kPreviewHeight));

    AddCommand(kIdRedo, "Redo", 396, 118, 80, [this] { Direct([this] { edit_.Redo(); }); });
    AddCommand(kIdUndo, "Undo", 396, 153, 80, [this] { Direct([this] { edit_.Undo(); }); });
    AddCommand(kIdResume, "Resume", 396, 188, 80, [this] { Direct([this] { edit_.Resume(); }); });

    const auto filter = [this](FilterCommand c) { return [this, c] { RunOnWorker(c); }; };
    const auto mode = [this](SliderMode m) {
        return [this, m] {
            if (!busy_ && edit_.HasPhoto()) SetSliderMode(m);
        };
    };
    constexpr int kColumns[] = {39, 129, 218, 307, 397};
    AddCommand(kIdFlip, "Flip", kColumns[0], 305, 80, [this] { Direct([this] { edit_.FlipPhoto(); }); });
    AddCommand(kIdMirror, "Mirror", kColumns[1], 305, 80, filter(FilterCommand::kMirror));
    AddCommand(kIdMosaic, "Mosic", kColumns[2], 305, 80, mode(SliderMode::kMosaic));
    AddCommand(kIdEmboss, "Emboss", kColumns[3], 305, 80, filter(FilterCommand::kEmboss));
    AddCommand(kIdSharpen, "Sharpen", kColumns[4], 305, 80, filter(FilterCommand::kSharpen));
    const auto rotate = [this](bool right) {
        return [this, right] {
            Direct([this, right] {
                SetSliderMode(SliderMode::kNone);
                right ? edit_.RotateRight() : edit_.RotateLeft();
            });
        };
    };
    AddCommand(kIdRotateLeft, "Rote Left", kColumns[0], 337, 80, rotate(false));
    AddCommand(kIdRotateRight, "Rote Right", kColumns[1], 337, 80, rotate(true));
    AddCommand(kIdEdge, "Edge", kColumns[2], 337, 80, filter(FilterCommand::kEdge));
    AddCommand(kIdSoften, "Soften", kColumns[3], 337, 80, filter(FilterCommand::kSoften));
    AddCommand(kIdUnsharpMask, "UnSharp Mask", kColumns[4], 337, 80, filter(FilterCommand::kUnsharpMask));
    AddCommand(kIdNegative, "Negative", kColumns[0], 372, 80, filter(FilterCommand::kNegative));
    AddCommand(kIdBlur, "Blur", kColumns[1], 372, 80, filter(FilterCommand::kBlur));
    AddCommand(kIdJitter, "Jitter", kColumns[2], 372, 80, filter(FilterCommand::kJitter));
    AddCommand(kIdNoise, "Noise", kColumns[3], 372, 80, filter(FilterCommand::kNoise));
    AddCommand(kIdErode, "Erode", kColumns[4], 372, 80, filter(FilterCommand::kErode));
    AddCommand(kIdBrightnessContrast, "Brightness/Contrast", 39, 407, 100,
               mode(SliderMode::kBrightnessContrast));
    AddCommand(kIdHueSaturation, "Hue/Saturation", 158, 407, 100, mode(SliderMode::kHueSaturation));
    AddCommand(kIdColorBalance, "Color Balance", 278, 407, 100, mode(SliderMode::kColorBalance));
    AddCommand(kIdMedian, "Median", kColumns[4], 407, 80, filter(FilterCommand::kMedian));
    AddCommand(kIdFunnyFace, "Add funny face", 274, 468, 100, [this] { AddFunnyFace(); });
    AddCommand(kIdSavePrint, "Save/Print photo", 378, 468, 100, [this] {
        SettleSliders();
        if (!busy_ && services_.printPhoto && edit_.photoBitmap())
            services_.printPhoto(this, edit_.photoBitmap());
    });
    AddCommand(kIdOk, "OK", 274, 506, 100, [this] { accept(); });
    SetDefaultButton(static_cast<QAbstractButton*>(control(kIdOk)));
    AddCommand(kIdCancel, "Cancel", 378, 506, 100, [this] { reject(); });

    constexpr int kLabelIds[] = {kIdLabel1, kIdLabel2, kIdLabel3},
                  kSliderIds[] = {kIdSlider1, kIdSlider2, kIdSlider3},
                  kValueIds[] = {kIdValue1, kIdValue2, kIdValue3};
    for (int i = 0; i < 3; ++i) {
        labels_[i] = Add(new SkinLabel(kLabelIds[i], QString(), this), kLabelIds[i], 14, 0, 60, 17);
        labels_[i]->setColor(skin::Colors().labelBlue);
        sliders_[i] = Add(new SkinSlider(kSliderIds[i], this), kSliderIds[i], 67, 0, 170, 15);
        // Only the release counts: the adjustment runs once, on the picture as it is then.
        connect(sliders_[i], &SkinSlider::moved, this, [this] { OnSliderReleased(); });
        values_[i] = Add(new SkinLabel(kValueIds[i], QString(), this), kValueIds[i], 241, 0, 29, 17);
        values_[i]->setColor(skin::Colors().labelBlue);
    }
    SetSliderMode(SliderMode::kNone);

    CentreOnScreen(parent);
    ShowPhoto();
}

DlgFilter::~DlgFilter() {
    if (worker_.joinable()) worker_.join();
}

void DlgFilter::AddCommand(int id, const char* caption, int x, int y, int w, std::function<void()> action) {
    connect(AddButton(id, tr(caption), x, y, w, 23), &QAbstractButton::clicked, this, std::move(action));
}

void DlgFilter::ShowPhoto() { preview_->setPicture(edit_.photoBitmap()); }

void DlgFilter::SettleSliders() {
    // A move by the keys still waiting for its pause is applied before anything else happens.
    for (SkinSlider* s : sliders_) s->settle();
}

void DlgFilter::Direct(const std::function<void()>& action) {
    if (busy_) return;
    SettleSliders();
    action();
    ShowPhoto();
}

void DlgFilter::RunOnWorker(FilterCommand command) {
    if (busy_) return;
    SettleSliders();
    SetSliderMode(SliderMode::kNone);
    if (!edit_.HasPhoto()) return;
    busy_ = true;
    // The window goes on painting and answering while the filter runs; every command that
    // arrives meanwhile finds busy_ and is dropped, so only the worker touches the picture.
    QEventLoop wait;
    std::atomic<bool> ok{true};
    worker_ = std::thread([this, command, &ok, &wait] {
        ok = edit_.RunFilterOnWorkImage(command);
        QueueCall(&wait, [&wait] { wait.quit(); });
    });
    wait.exec();
    worker_.join();
    busy_ = false;
    if (!ok)
        ShowMessageBox(QString::fromStdString(edit_.workImage().LastError()), tr("Photo editor"), kBoxOk,
                       this);
    edit_.FinishFilter();
    ShowPhoto();
}

void DlgFilter::SetSliderMode(SliderMode mode) {
    SettleSliders();
    sliderMode_ = mode;
    for (int i = 0; i < 3; ++i) {
        labels_[i]->hide();
        sliders_[i]->hide();
        values_[i]->hide();
    }
    struct Row {
        const char* label;
        int labelY;
    };
    std::vector<Row> rows;
    int low = 0, high = 0, start = 0;
    switch (mode) {
        case SliderMode::kMosaic:
            rows = {{nullptr, 485}};
            low = 2, high = 100, start = 2;
            break;
        case SliderMode::kBrightnessContrast:
            rows = {{"Bright", 472}, {"Contrast", 511}};
            low = 0, high = 200, start = 100;
            break;
        case SliderMode::kHueSaturation:
            rows = {{"Hue", 472}, {"Saturation", 511}};
            low = 0, high = 200, start = 100;
            break;
        case SliderMode::kColorBalance:
            rows = {{"Red", 458}, {"Green", 485}, {"Blue", 511}};
            low = -128, high = 128, start = 0;
            break;
        case SliderMode::kNone:
            break;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        const int y = rows[i].labelY;
        if (rows[i].label) {
            labels_[i]->setText(tr(rows[i].label));
            labels_[i]->move(14, y);
            labels_[i]->show();
        }
        sliders_[i]->setRange(low, high);
        sliders_[i]->setPosition(start);
        sliders_[i]->move(67, y + 1);
        sliders_[i]->show();
        values_[i]->setText(QString::number(start));
        values_[i]->move(241, y);
        values_[i]->show();
    }
}

void DlgFilter::OnSliderReleased() {
    if (busy_ || sliderMode_ == SliderMode::kNone) return;
    const int used =
        sliderMode_ == SliderMode::kMosaic ? 1 : (sliderMode_ == SliderMode::kColorBalance ? 3 : 2);
    edit_.ApplySliders(sliderMode_, sliders_[0]->position(), sliders_[1]->position(),
                       sliders_[2]->position());
    for (int i = 0; i < used; ++i) values_[i]->setText(QString::number(sliders_[i]->position()));
    ShowPhoto();
}

void DlgFilter::AddFunnyFace() {
    if (busy_ || !services_.addFunnyFace || !edit_.HasPhoto()) return;
    SettleSliders();
    std::optional<Picture> composed = services_.addFunnyFace(this, edit_.photoBitmap());
    if (!composed || !composed->IsValid()) return;
    edit_.ReplacePhoto(*composed);
    ShowPhoto();
}

void DlgFilter::accept() {
    if (busy_) return;
    SettleSliders();
    SkinWindow::accept();
}

void DlgFilter::reject() {
    if (!busy_) SkinWindow::reject();
}

}  // namespace vt
