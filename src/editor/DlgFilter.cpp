#include "editor/DlgFilter.h"

#include <QApplication>
#include <QEventLoop>
#include <QPainter>
#include <QPointer>
#include <QShortcut>
#include <algorithm>
#include <cmath>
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
// On a screen of more device pixels than logical ones, a larger render of the same picture, when
// one can be had, is drawn in its place at the same size.
class EditorPreview : public QWidget {
public:
    EditorPreview(QWidget* parent) : QWidget(parent) {}
    void setPicture(const DeviceBitmap& picture) {
        image_ = picture ? ToQImage(*picture) : QImage();
        sharp_ = QImage();
        ++generation_;
        update();
    }
    const QImage& image() const { return image_; }
    // Renders the picture shown again at the device size on a worker thread and shows it when it
    // is ready, unless another picture was shown meanwhile.
    void MakeSharp(
        const std::function<std::optional<Picture>(const std::vector<RecipeStep>&, double)>& render,
        std::vector<RecipeStep> steps) {
        const double ratio = devicePixelRatioF();
        if (image_.isNull() || ratio <= 1.0) return;
        const QSize shown = ShownSize();
        const double k = ratio * shown.width() / image_.width();
        QPointer<EditorPreview> self(this);
        StartOnPool([self, generation = generation_, render, steps = std::move(steps), k, shown] {
            const std::optional<Picture> made = render(steps, k);
            QImage image = made ? ToQImage(*made) : QImage();
            QueueCall(qApp, [self, generation, image = std::move(image), shown]() mutable {
                if (!self || generation != self->generation_ || image.isNull()) return;
                // A render of another shape than the picture shown is not the same picture.
                const double across = double(image.width()) / shown.width();
                if (std::abs(double(image.height()) / shown.height() - across) > 0.02 * across) return;
                image.setDevicePixelRatio(across);
                self->sharp_ = std::move(image);
                self->update();
            });
        });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(96, 96, 96));
        if (image_.isNull()) return;
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(QPoint(0, 0), ShownSize()), sharp_.isNull() ? image_ : sharp_);
    }

private:
    QSize ShownSize() const {
        QSize size = image_.size();
        if (size.width() > width() || size.height() > height()) size.scale(this->size(), Qt::KeepAspectRatio);
        return size;
    }

    QImage image_, sharp_;
    int generation_ = 0;
};

namespace {

constexpr int kLabelIds[] = {DlgFilter::kIdLabel1, DlgFilter::kIdLabel2, DlgFilter::kIdLabel3},
              kSliderIds[] = {DlgFilter::kIdSlider1, DlgFilter::kIdSlider2, DlgFilter::kIdSlider3},
              kValueIds[] = {DlgFilter::kIdValue1, DlgFilter::kIdValue2, DlgFilter::kIdValue3};
// The slider rows' left edges; SetSliderMode puts the rows a panel uses at their heights.
constexpr int kLabelX = 14, kSliderX = 67, kValueX = 241;

// The effects with a button, in the order a user reads them (row by row), as the tab key walks them.
std::vector<const Effect*> EffectButtons() {
    std::vector<const Effect*> effects;
    for (const Effect& effect : Effects())
        if (effect.run != EditorRun::kNone && effect.button.id != 0) effects.push_back(&effect);
    std::stable_sort(effects.begin(), effects.end(), [](const Effect* a, const Effect* b) {
        return std::pair(a->button.y, a->button.x) < std::pair(b->button.y, b->button.x);
    });
    return effects;
}

}  // namespace

using namespace layout;

const Row DlgFilter::kLayout[] = {
    {kIdTitle, kTitle, {20, 10, 200, 18}, "Photo editor"},
    {kIdClose, kCloseBox, {465, 7, 25, 25}},
    {kIdPreview, kOwn, {50, 50, int(PhotoEdit::kPreviewWidth), int(PhotoEdit::kPreviewHeight)}},
    {kIdRedo, kPush, {396, 118, 80, 23}, "Redo"},
    {kIdUndo, kPush, {396, 153, 80, 23}, "Undo"},
    {kIdResume, kPush, {396, 188, 80, 23}, "Resume"},
    {0, kOwn, {}},  // the effects' buttons, each at the place the catalogue gives it
    {kIdFunnyFace, kPush, {274, 468, 100, 23}, "Add funny face"},
    {kIdSavePrint, kPush, {378, 468, 100, 23}, "Save/Print photo"},
    {kIdOk, kPush, {274, 506, 100, 23}, "OK"},
    {kIdCancel, kPush, {378, 506, 100, 23}, "Cancel"},
    {kIdLabel1, kBlueLabel, {kLabelX, 0, 60, 17}},
    {kIdSlider1, kSlider, {kSliderX, 0, 170, 15}},
    {kIdValue1, kBlueLabel, {kValueX, 0, 29, 17}},
    {kIdLabel2, kBlueLabel, {kLabelX, 0, 60, 17}},
    {kIdSlider2, kSlider, {kSliderX, 0, 170, 15}},
    {kIdValue2, kBlueLabel, {kValueX, 0, 29, 17}},
    {kIdLabel3, kBlueLabel, {kLabelX, 0, 60, 17}},
    {kIdSlider3, kSlider, {kSliderX, 0, 170, 15}},
    {kIdValue3, kBlueLabel, {kValueX, 0, 29, 17}},
};

DlgFilter::DlgFilter(const DeviceBitmap& photo, EditorServices services, QWidget* parent)
    : SkinWindow(MainWindowPieces(), kDragStrip, parent),
      edit_(photo, std::random_device{}()),
      services_(std::move(services)) {
    setObjectName("DlgFilter");
    setWindowTitle(tr("Photo editor"));
    setWindowIcon(res::ResourceIcon(res::kProgramIcon));
    setFixedSize(kWidth, kHeight);

    // The effects' buttons come from the catalogue, where each effect is described once.
    const std::vector<const Effect*> effects = EffectButtons();
    AddControls(kLayout, [this, &effects](const layout::Row& row) -> QWidget* {
        if (row.id == kIdPreview) return new EditorPreview(this);
        std::vector<layout::Row> buttons;
        for (const Effect* effect : effects) {
            const EditorButton& b = effect->button;
            buttons.push_back({b.id, layout::kPush, {b.x, b.y, b.width, 23}, b.caption});
        }
        AddControls(buttons);
        return nullptr;
    });
    const auto onClick = [this](int id, auto action) {
        connect(controlAs<QAbstractButton>(id), &QAbstractButton::clicked, this, action);
    };
    onClick(kIdClose, [this] { reject(); });
    preview_ = controlAs<EditorPreview>(kIdPreview);

    onClick(kIdRedo, [this] { Direct([this] { edit_.Redo(); }); });
    onClick(kIdUndo, [this] { Direct([this] { edit_.Undo(); }); });
    for (const auto& [keys, id] : {std::pair{QKeySequence(QKeySequence::Undo), kIdUndo},
                                   std::pair{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), kIdRedo},
                                   std::pair{QKeySequence(Qt::CTRL | Qt::Key_Y), kIdRedo}})
        connect(new QShortcut(keys, this), &QShortcut::activated, this,
                [this, id = id] { controlAs<QAbstractButton>(id)->click(); });
    onClick(kIdResume, [this] { Direct([this] { edit_.Resume(); }); });
    for (const Effect* effect : effects) onClick(effect->button.id, [this, effect] { RunEffect(*effect); });
    onClick(kIdFunnyFace, [this] { AddFunnyFace(); });
    onClick(kIdSavePrint, [this] {
        SettleSliders();
        if (!busy_ && services_.printPhoto && edit_.photoBitmap())
            services_.printPhoto(this, edit_.photoBitmap(), RecipeSteps(edit_.Steps()));
    });
    onClick(kIdOk, [this] { accept(); });
    SetDefaultButton(controlAs<QAbstractButton>(kIdOk));
    onClick(kIdCancel, [this] { reject(); });

    for (int i = 0; i < 3; ++i) {
        labels_[i] = controlAs<SkinLabel>(kLabelIds[i]);
        sliders_[i] = controlAs<SkinSlider>(kSliderIds[i]);
        // Only the release counts: the adjustment runs once, on the picture as it is then.
        connect(sliders_[i], &SkinSlider::moved, this, [this] { OnSliderReleased(); });
        values_[i] = controlAs<SkinLabel>(kValueIds[i]);
    }
    SetSliderMode(SliderMode::kNone);

    CentreOnScreen(parent);
    ShowPhoto();
}

DlgFilter::~DlgFilter() {
    if (worker_.joinable()) worker_.join();
}

void DlgFilter::ShowPhoto() {
    preview_->setPicture(edit_.photoBitmap());
    // The steps are replayed from the originals only where the screen shows more pixels.
    if (services_.renderAt && preview_->devicePixelRatioF() > 1.0)
        if (std::optional<std::vector<RecipeStep>> steps = RecipeSteps(edit_.Steps()))
            preview_->MakeSharp(services_.renderAt, std::move(*steps));
}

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

void DlgFilter::RunEffect(const Effect& effect) {
    switch (effect.run) {
        case EditorRun::kWorker:
            return RunOnWorker(FilterCommand(effect.command));
        case EditorRun::kWindow:
            return Direct([this, &effect] { edit_.ApplyOnWindow(effect); });
        case EditorRun::kTurn:
            return Direct([this, &effect] {
                SetSliderMode(SliderMode::kNone);
                edit_.ApplyOnWindow(effect);
            });
        case EditorRun::kSliders:
            if (!busy_ && edit_.HasPhoto()) SetSliderMode(effect.panel);
            return;
        case EditorRun::kNone:
            return;
    }
}

std::vector<EffectSlider> DlgFilter::PanelSliders(SliderMode mode) {
    std::vector<EffectSlider> sliders;
    if (mode == SliderMode::kNone) return sliders;
    for (const Effect& effect : Effects()) {
        if (effect.run != EditorRun::kSliders || effect.panel != mode) continue;
        for (size_t i = 0; i < effect.ValueCount(); ++i)
            if (effect.values[i].slider.Exists()) sliders.push_back(effect.values[i].slider);
    }
    return sliders;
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
    // The rows' places (the y of their labels) for a panel of one, two or three sliders.
    constexpr int kRowY[3][3] = {{485}, {472, 511}, {458, 485, 511}};
    const std::vector<EffectSlider> rows = PanelSliders(mode);
    for (size_t i = 0; i < rows.size() && i < 3; ++i) {
        const EffectSlider& row = rows[i];
        const int y = kRowY[rows.size() - 1][i];
        if (row.label) {
            labels_[i]->setText(tr(row.label));
            labels_[i]->move(kLabelX, y);
            labels_[i]->show();
        }
        sliders_[i]->setRange(row.low, row.high);
        sliders_[i]->setPosition(row.start);
        sliders_[i]->move(kSliderX, y + 1);
        sliders_[i]->show();
        values_[i]->setText(QString::number(row.start));
        values_[i]->move(kValueX, y);
        values_[i]->show();
    }
}

void DlgFilter::OnSliderReleased() {
    if (busy_ || sliderMode_ == SliderMode::kNone) return;
    const int used = int(std::min<size_t>(PanelSliders(sliderMode_).size(), 3));
    edit_.ApplySliders(sliderMode_, sliders_[0]->position(), sliders_[1]->position(),
                       sliders_[2]->position());
    for (int i = 0; i < used; ++i) values_[i]->setText(QString::number(sliders_[i]->position()));
    ShowPhoto();
}

void DlgFilter::AddFunnyFace() {
    if (busy_ || !services_.addFunnyFace || !edit_.HasPhoto()) return;
    SettleSliders();
    std::optional<FunnyFaceOutcome> composed = services_.addFunnyFace(this, edit_.photoBitmap());
    if (!composed || !composed->picture.IsValid()) return;
    edit_.ReplacePhoto(composed->picture, std::move(composed->layers));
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
