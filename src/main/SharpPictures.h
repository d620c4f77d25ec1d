#pragma once
// Pictures for screens with more device pixels than logical ones (a scale of 2): the views show
// the model's pictures at once and swap in ones made at the device size when these are ready,
// made again from the files (the photo, the frame, a slot's recipe, a thumbnail) on worker threads.
// The model's own pictures never change; at a ratio of 1 nothing here is asked for.

#include <QImage>
#include <QPointer>
#include <QSize>
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "canvas/SlotRecipe.h"
#include "imaging/Picture.h"
#include "ui/HandOver.h"

class QApplication;
class QWidget;

namespace vt {

class Composition;
class PictureControl;
class ThumbnailCache;
class TransparentPicture;

// The widget's device pixels per logical one when that is more than 1; 1 otherwise.
double SharpRatio(const QWidget* widget);
// logical × ratio, rounded: the device pixels a view of that logical size covers.
QSize DeviceSize(QSize logical, double ratio);

// The photo file read again at device size (reduced decode and a smooth resample, as the
// 320 × 240 preview is made), laid out at logicalSize; null when the file is gone or changed.
QImage SharpPhoto(const SourceFile& photo, QSize logicalSize, double ratio);
// The frame file brought to the device size with its see-through colour kept exact, that colour
// cleared as the frame preview clears it; null when the file cannot be read.
QImage SharpFrame(const std::string& path, QSize logicalSize, double ratio);
// A slot made again from its recipe (pictureSize: its framed picture's) at the scale that fills
// logicalSize × ratio, brought to that size exactly (as the slot's own picture is stretched to
// its rectangle); null when the recipe cannot be replayed.
QImage SharpSlot(const SlotRecipe& recipe, QSize pictureSize, QSize logicalSize, double ratio);
// The recipe with more editor steps after its own, made again at k (the photo editor's preview).
std::optional<Picture> RenderWithSteps(const RecipeRef& recipe, const std::vector<RecipeStep>& steps,
                                       double k);
// For the photo editor opened on a picture of the composition: the slot holding it (the first
// when several share it) replayed with the editor's steps; empty when no slot holding it has a
// recipe.
std::function<std::optional<Picture>(const std::vector<RecipeStep>&, double)> SlotRenderAt(
    const Composition& composition, const DeviceBitmap& picture);

// A thumbnail button's three pictures at device size: the decoration (the skin's 1× card, each
// pixel a ratio-wide square, so its lines stay one logical pixel), the photo inset at
// (3, 3) logical pixels, and the whole photo for hover. Made from the desktop's large thumbnail.
struct SharpButtonImages {
    QImage normal, pressed, hover;
};
bool MakeSharpThumbnail(const std::string& path, const QImage& decorationNormal,
                        const QImage& decorationPressed, bool frame, ThumbnailCache* cache, double ratio,
                        SharpButtonImages& out);
// The library grid's thumbnail from the desktop's large one, at most side logical pixels a side
// and never more device pixels than the file has; null when the file cannot be read.
QImage SharpGridThumbnail(const std::string& path, bool frame, ThumbnailCache& cache, int side, double ratio);
// Key-coloured pixels of a 24-bit picture become the thumbnails' light chequer, its squares six
// logical pixels wide at the ratio given.
void ChequerSeeThrough(Picture& picture, Rgba key, double ratio);

// Sharp pictures still being made; tests and the benchmark wait for them.
int SharpPending();
// Waits (dispatching events) until none is pending.
void WaitForSharpPictures();

namespace sharp_detail {
std::atomic<int>& Pending();
QObject* Receiver();
}  // namespace sharp_detail

// Runs make() on the global pool, then done(result) on the GUI thread while owner lives.
template <class Owner, class Result, class Make, class Done>
void MakeSharpLater(Owner* owner, Make make, Done done) {
    ++sharp_detail::Pending();
    QPointer<Owner> self(owner);
    StartOnPool([self, make = std::move(make), done = std::move(done)]() mutable {
        Result result = make();
        QueueCall(sharp_detail::Receiver(),
                  [self, done = std::move(done), result = std::move(result)]() mutable {
                      --sharp_detail::Pending();
                      if (self) done(std::move(result));
                  });
    });
}

// The framing area's photo and frame preview at device size, swapped in over the 1× ones when
// they are ready; a newer photo or frame drops what an older one is still making.
class SharpFraming : public QObject {
public:
    SharpFraming(PictureControl* photo, TransparentPicture* frame, QWidget* window);
    // Nothing is made before this (called once the window was first painted): the first paint
    // shows the 1× pictures and waits for no other work.
    void Start();
    // After the views were given the model's pictures: the photo control has its rectangle.
    void PhotoShown(const DeviceBitmap& preview, const SourceFile& source);
    void FrameShown(const DeviceBitmap& preview, const std::string& path);

private:
    void MakePhoto();
    void MakeFrame();

    PictureControl* photo_;
    TransparentPicture* frame_;
    QWidget* window_;
    bool started_ = false;
    DeviceBitmap photoPreview_, framePreview_;
    SourceFile photoSource_;
    std::string framePath_;
    int photoGeneration_ = 0, frameGeneration_ = 0;
};

}  // namespace vt
