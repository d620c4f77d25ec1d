#pragma once
// "Photo editor": one photo edited at the size of its preview box with effects, turns, slider
// adjustments and funny faces, with unlimited undo and redo. The caller takes photoBitmap() back
// after OK; after Cancel it keeps its own picture.

#include <atomic>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "editor/EditRecipe.h"
#include "editor/PhotoEdit.h"
#include "ui/SkinWindow.h"

namespace vt {

class SkinButton;
class SkinLabel;
class SkinSlider;
class EditorPreview;

// The windows the editor opens; tests put their own in place. An empty function leaves its
// button without effect.
struct EditorServices {
    // The funny-face window on the photo: the composed picture and its layers on OK, nothing on
    // cancel.
    std::function<std::optional<FunnyFaceOutcome>(QWidget*, const DeviceBitmap&)> addFunnyFace;
    // The print-photo window on the photo, with the steps that made it from the picture the editor
    // was given (nothing when they cannot be replayed), so that it can be made again larger.
    std::function<void(QWidget*, const DeviceBitmap&, const std::optional<std::vector<RecipeStep>>&)> printPhoto;
    // The picture the editor was given, made again from its originals with the editor's steps
    // after it, k times larger (k > 1); nothing when that cannot be. Called on a worker thread.
    // Without it (or at a screen scale of 1) the preview shows the editor's own picture.
    std::function<std::optional<Picture>(const std::vector<RecipeStep>& steps, double k)> renderAt;
};

class DlgFilter : public SkinWindow {
    Q_OBJECT
public:
    static constexpr int kWidth = 500, kHeight = 550, kDragStrip = 30;
    enum Id {
        kIdTitle = 1296,
        kIdClose = 1175,
        kIdPreview = 1176,
        kIdRedo = 1129,
        kIdUndo = 1130,
        kIdResume = 1136,
        kIdFlip = 1091,
        kIdMirror = 1093,
        kIdMosaic = 1134,
        kIdEmboss = 1118,
        kIdSharpen = 1110,
        kIdRotateLeft = 1095,
        kIdRotateRight = 1096,
        kIdEdge = 1117,
        kIdSoften = 1108,
        kIdUnsharpMask = 1112,
        kIdNegative = 1086,
        kIdBlur = 1116,
        kIdJitter = 1123,
        kIdNoise = 1119,
        kIdErode = 1113,
        kIdBrightnessContrast = 1149,
        kIdHueSaturation = 1150,
        kIdColorBalance = 1171,
        kIdMedian = 1120,
        kIdFunnyFace = 1174,
        kIdSavePrint = 1135,
        kIdOk = 1,
        kIdCancel = 2,
        // The three slider rows in their order of use: label, slider, value text.
        kIdLabel1 = 1298,
        kIdLabel2 = 1299,
        kIdLabel3 = 1300,
        kIdSlider1 = 1268,
        kIdSlider2 = 1270,
        kIdSlider3 = 1269,
        kIdValue1 = 1301,
        kIdValue2 = 1302,
        kIdValue3 = 1303,
    };

    DlgFilter(const DeviceBitmap& photo, EditorServices services, QWidget* parent = nullptr);
    ~DlgFilter() override;

    // What the preview shows, and what the caller takes after OK.
    const DeviceBitmap& photoBitmap() const { return edit_.photoBitmap(); }
    const PhotoEdit& edit() const { return edit_; }
    SliderMode sliderMode() const { return sliderMode_; }
    // True while a filter runs on the worker; every command waits for it to end.
    bool busy() const { return busy_; }

public slots:
    void accept() override;
    void reject() override;

private:
    static const layout::Row kLayout[];
    void RunEffect(const Effect& effect);
    // The sliders of a panel in their order of use, as the catalogue gives them.
    static std::vector<EffectSlider> PanelSliders(SliderMode mode);
    void RunOnWorker(FilterCommand command);
    // Runs a command of the window's thread unless a filter is running; then shows the result.
    void Direct(const std::function<void()>& action);
    void SetSliderMode(SliderMode mode);
    void SettleSliders();
    void OnSliderReleased();
    void AddFunnyFace();
    void ShowPhoto();

    PhotoEdit edit_;
    EditorServices services_;
    EditorPreview* preview_ = nullptr;
    SkinSlider* sliders_[3] = {};
    SkinLabel* labels_[3] = {};
    SkinLabel* values_[3] = {};
    SliderMode sliderMode_ = SliderMode::kNone;
    bool busy_ = false;
    std::thread worker_;
};

}  // namespace vt
