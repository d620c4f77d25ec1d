/*
 * Builds pictures at device size for widgets whose ratio is above 1, from files, slot recipes and
 * cached thumbnails. Most of the functions follow one path: DeviceSize turns a logical size and
 * ratio into pixels, a Picture is made at that size, and AtRatio tags the image so that Qt lays it
 * out at the logical size again. Failure comes back as a null image, false or nullopt.
 * SharpFraming stores the latest previews, runs this work on the pool and uses one generation
 * counter for the photo and one for the frame to discard late results.
 */
#include "main/SharpPictures.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "canvas/Composition.h"
#include "imaging/Resize.h"
#include "library/PictureLibrary.h"
#include "library/ThumbnailCache.h"
#include "render/Render.h"
#include "ui/PictureImage.h"
#include "ui/SkinControls.h"

namespace vt {

double SharpRatio(const QWidget* widget) {
    // A null widget counts as 1 and smaller ratios are raised to 1, so callers can take any result
    // above 1 as a need for sharp pictures.
    const double ratio = widget ? widget->devicePixelRatioF() : 1.0;
    return ratio > 1.0 ? ratio : 1.0;
}

QSize DeviceSize(QSize logical, double ratio) {
    // Halves round up: 101 logical pixels at 1.5 are 151.5, so 152. The floor of 1 keeps the
    // resizers from being asked for an empty picture.
    return QSize(std::max(1, int(std::lround(logical.width() * ratio))),
                 std::max(1, int(std::lround(logical.height() * ratio))));
}

namespace {

// Changes only how large Qt paints the image, not its pixels: 480 × 360 at 1.5 covers 320 × 240. A
// null image passes through, so callers need not test a conversion first.
QImage AtRatio(QImage image, double ratio) {
    if (!image.isNull()) image.setDevicePixelRatio(ratio);
    return image;
}

}  // namespace

QImage SharpPhoto(const SourceFile& photo, QSize logicalSize, double ratio) {
    // A file changed since it was read would show another picture than the one placed.
    if (photo.Empty() || !StillSame(photo)) return {};
    const QSize device = DeviceSize(logicalSize, ratio);
    Picture picture;
    if (!LoadPhoto(photo.path, picture, uint32_t(device.width()), uint32_t(device.height()))) return {};
    return AtRatio(ToQImage(picture), ratio);
}

QImage SharpFrame(const std::string& path, QSize logicalSize, double ratio) {
    if (path.empty()) return {};
    Picture frame;
    if (!frame.Load(path, PictureTypeFromExtension(path))) return {};
    const QSize device = DeviceSize(logicalSize, ratio);
    Picture shown;
    if (!ResizeFrame(frame, shown, uint32_t(device.width()), uint32_t(device.height()))) return {};
    return AtRatio(TransparentPicture::SeeThrough(MakeDeviceBitmap(std::move(shown))), ratio);
}

QImage SharpSlot(const SlotRecipe& recipe, QSize pictureSize, QSize logicalSize, double ratio) {
    // Also guards the divisions by the picture's width and height below.
    if (pictureSize.isEmpty()) return {};
    const QSize device = DeviceSize(logicalSize, ratio);
    // The scale at which the slot's picture covers the device size each way; the render's
    // proportions are the picture's, so the stretch after it is the one the slot's picture gets.
    const double k = std::max(double(device.width()) / pictureSize.width(),
                              double(device.height()) / pictureSize.height());
    // For a 320 × 240 picture in 200 × 200 device pixels, k is the larger of 0.625 and 0.833. The
    // render is then about 267 × 200, and the stretch only has to narrow it.
    Picture made;
    if (!RenderRecipe(recipe, k, made)) return {};
    if (made.Width() != uint32_t(device.width()) || made.Height() != uint32_t(device.height())) {
        Picture fitted;
        if (!StretchSmooth(made, fitted, uint32_t(device.width()), uint32_t(device.height()))) return {};
        made.Swap(fitted);
    }
    return AtRatio(ToQImage(made), ratio);
}

std::optional<Picture> RenderWithSteps(const RecipeRef& recipe, const std::vector<RecipeStep>& steps,
                                       double k) {
    const RecipeRef more = AfterEdit(recipe, steps);
    Picture out;
    if (!more || !RenderRecipe(*more, k, out)) return std::nullopt;
    return out;
}

std::function<std::optional<Picture>(const std::vector<RecipeStep>&, double)> SlotRenderAt(
    const Composition& composition, const DeviceBitmap& picture) {
    // An empty picture could otherwise equal the empty framedBitmap of a used slot and pick that
    // slot's recipe.
    if (!picture) return {};
    // The function returned keeps its own RecipeRef and nothing of the composition or the slot, so
    // it can still be called after the slots have changed.
    for (const ComData& slot : composition.slotArray())
        if (slot.used && slot.framedBitmap == picture && slot.recipe)
            return [recipe = slot.recipe](const std::vector<RecipeStep>& steps, double k) {
                return RenderWithSteps(recipe, steps, k);
            };
    return {};
}

void ChequerSeeThrough(Picture& picture, Rgba key, double ratio) {
    if (picture.Bpp() != 24) return;
    // Kept fractional so that the squares average the right width: at 1.25 a square is 7.5 pixels,
    // and columns come out 8 and 7 wide in turn.
    const double square = 6.0 * ratio;
    for (uint32_t y = 0; y < picture.Height(); ++y) {
        uint8_t* row = picture.Row(y);
        for (uint32_t x = 0; x < picture.Width(); ++x) {
            uint8_t* p = row + 3 * x;
            // Bytes lie in the order blue, green, red. The match is exact, so a pixel one step off
            // the key keeps its colour.
            if (p[0] != key.b || p[1] != key.g || p[2] != key.r) continue;
            // With 12-pixel squares, x = 13 and y = 0 add up to 1 and give white; x = 13 and y =
            // 13 add up to 2 and give grey.
            const uint8_t tone = ((int(x / square) + int(y / square)) % 2) ? 0xff : 0xe4;
            p[0] = p[1] = p[2] = tone;
        }
    }
}

bool MakeSharpThumbnail(const std::string& path, const QImage& decorationNormal,
                        const QImage& decorationPressed, bool frame, ThumbnailCache* cache, double ratio,
                        SharpButtonImages& out) {
    // Three pixels go to the border on each side, so a side of 6 would leave no room for the
    // photo.
    if (decorationNormal.isNull() || decorationPressed.isNull() || decorationNormal.width() <= 6 ||
        decorationNormal.height() <= 6)
        return false;
    // An 86 × 66 decoration at ratio 2 gives 172 × 132 for the whole and 160 × 120 for the inset,
    // which sits 6 pixels in.
    const QSize whole = DeviceSize(decorationNormal.size(), ratio);
    const QSize inset = DeviceSize(decorationNormal.size() - QSize(6, 6), ratio);
    Picture picture;
    if (cache) {
        // A cache that cannot supply the picture ends the attempt; the direct load below serves
        // only callers without a cache.
        if (!cache->Get(path, ThumbnailSize::kLarge, picture, frame)) return false;
    } else if (!picture.LoadReduced(path, PictureTypeFromExtension(path), uint32_t(whole.width()),
                                    uint32_t(whole.height()))) {
        return false;
    }
    if (frame) picture.IncreaseBpp24();
    Picture inner, outer;
    if (!StretchFast(picture, inner, uint32_t(inset.width()), uint32_t(inset.height())) ||
        !StretchFast(picture, outer, uint32_t(whole.width()), uint32_t(whole.height())))
        return false;
    // The key is taken from the middle of the unstretched picture, before any chequer is drawn.
    // Chequering follows the stretch so that the squares have the same size in both pictures.
    if (frame && picture.Bpp() == 24) {
        const Rgba key = picture.PixelColor(picture.Width() / 2, picture.Height() / 2);
        ChequerSeeThrough(inner, key, ratio);
        ChequerSeeThrough(outer, key, ratio);
    }
    const QImage insetImage = ToQImage(inner);
    const int at = int(std::lround(3 * ratio));
    const auto decorated = [&](const QImage& decoration) {
        // The card is drawn in whole logical pixels: each becomes a square of device pixels.
        QImage card = decoration.scaled(whole, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                          .convertToFormat(QImage::Format_RGB32);
        QPainter p(&card);
        p.drawImage(at, at, insetImage);
        p.end();
        // The ratio is set only after painting: on an image already tagged, the painter would
        // scale the inset's offset a second time.
        return AtRatio(std::move(card), ratio);
    };
    out.normal = decorated(decorationNormal);
    out.pressed = decorated(decorationPressed);
    out.hover = AtRatio(ToQImage(outer), ratio);
    return !out.normal.isNull() && !out.pressed.isNull() && !out.hover.isNull();
}

QImage SharpGridThumbnail(const std::string& path, bool frame, ThumbnailCache& cache, int side,
                          double ratio) {
    Picture picture;
    if (!cache.Get(path, ThumbnailSize::kLarge, picture, frame)) return {};
    // Laid out as large as the normal thumbnail would be (side at most, never enlarged), with
    // as many device pixels as the large one has for that, up to the ratio.
    const uint32_t longest = std::max(picture.Width(), picture.Height());
    // With side 128 and ratio 2, a longest edge of 200 gives 1.5625 and is laid out at 128; an
    // edge of 90 gives 1 and stays at 90. The ratio must be at least 1, since std::clamp needs its
    // bounds in order.
    const double density = std::clamp(double(longest) / side, 1.0, ratio);
    // The chequer uses the density, not the screen's ratio, because that is the scale this picture
    // is laid out at.
    if (frame && picture.IncreaseBpp24())
        ChequerSeeThrough(picture, picture.PixelColor(picture.Width() / 2, picture.Height() / 2), density);
    return AtRatio(ToQImage(picture), density);
}

// The window is the QObject parent and deletes this object with itself; results still on their way
// then find their QPointer null and are dropped.
SharpFraming::SharpFraming(PictureControl* photo, TransparentPicture* frame, QWidget* window)
    : QObject(window), photo_(photo), frame_(frame), window_(window) {}

void SharpFraming::Start() {
    if (started_) return;
    started_ = true;
    MakePhoto();
    MakeFrame();
}

// Before Start this only records the photo, and Start then makes the sharp one from what was
// recorded last.
void SharpFraming::PhotoShown(const DeviceBitmap& preview, const SourceFile& source) {
    photoPreview_ = preview;
    photoSource_ = source;
    MakePhoto();
}

void SharpFraming::FrameShown(const DeviceBitmap& preview, const std::string& path) {
    framePreview_ = preview;
    framePath_ = path;
    MakeFrame();
}

void SharpFraming::MakePhoto() {
    // Counted up before the early return, so that even a call that makes nothing, such as one with
    // an empty preview, voids a photo still in the making.
    const int generation = ++photoGeneration_;
    const double ratio = SharpRatio(window_);
    if (!started_ || ratio <= 1.0 || !photoPreview_) return;
    // The worker gets copies of the source, size and ratio, all read here, so it never touches a
    // widget from its thread.
    MakeSharpLater<SharpFraming, QImage>(
        this,
        [source = photoSource_, size = photo_->size(), ratio] { return SharpPhoto(source, size, ratio); },
        [this, generation, preview = photoPreview_](QImage image) {
            // The generation catches newer requests made through this class; comparing the
            // control's picture catches a preview replaced directly on the control.
            if (generation != photoGeneration_ || image.isNull() || photo_->picture() != preview) return;
            photo_->setPicture(preview, image);
        });
}

void SharpFraming::MakeFrame() {
    // Counted apart from the photo, so a new photo does not discard a frame still being made.
    const int generation = ++frameGeneration_;
    const double ratio = SharpRatio(window_);
    if (!started_ || ratio <= 1.0 || !framePreview_) return;
    MakeSharpLater<SharpFraming, QImage>(
        this, [path = framePath_, size = frame_->size(), ratio] { return SharpFrame(path, size, ratio); },
        [this, generation, preview = framePreview_](QImage image) {
            if (generation != frameGeneration_ || image.isNull() || frame_->picture() != preview) return;
            frame_->setShown(preview, image);
        });
}

namespace sharp_detail {

// One counter serves every use of MakeSharpLater. It goes up before the work is queued and down
// when the result arrives, even if the owner has gone.
std::atomic<int>& Pending() {
    static std::atomic<int> pending{0};
    return pending;
}

// Results are posted to the application rather than to their owner; otherwise a deleted owner
// could leave the count above 0 for good.
QObject* Receiver() { return qApp; }

}  // namespace sharp_detail

int SharpPending() { return sharp_detail::Pending().load(); }

// Call it on the GUI thread: the count falls only as queued results are handled there, so blocking
// without dispatching events would never end.
void WaitForSharpPictures() {
    while (SharpPending() > 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

}  // namespace vt
