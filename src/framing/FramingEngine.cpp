#include "framing/FramingEngine.h"

#include <algorithm>

#include "imaging/Resize.h"

namespace vt {

Picture MakeWhitePicture() { return MakeSolidPicture(364, 276, MakeRgb(255, 255, 255)); }

Picture MakeBackgroundHolder() {
    return MakeSolidPicture(kFramedWidth, kFramedHeight, kBackgroundHolderColor);
}

FramedPhoto ComposeFramedPhoto(const Picture& backgroundHolder, Picture& photoImage, Picture& frameImage,
                               const ScreenRect& photoRect, const ScreenRect& frameRect, int opacity,
                               bool shootingMode) {
    FramedPhoto result;
    result.composedImage = backgroundHolder;
    const ScreenRect& P = photoRect;
    const ScreenRect& F = frameRect;
    result.photoOffset = {P.left - F.left, F.bottom - P.bottom};
    if (!result.composedImage.IsValid()) return result;

    if ((P.Width() != F.Width() || F.Height() > P.Height()) && P.Width() > 0 && P.Height() > 0 &&
        photoImage.IsValid())
        photoImage.Resample(uint32_t(P.Width()), uint32_t(P.Height()));
    PasteWithKey(result.composedImage, photoImage, Align::kAt, result.photoOffset.x, result.photoOffset.y,
                 KeyFrom::kNone);
    result.unframedBitmap = MakeDeviceBitmap(result.composedImage);
    // The frame is laid as the preview shows it, brought to the framed size by the same resample,
    // so the picture made, the preview and a later slot refresh all agree.
    // The framed size is the background holder's: 320 × 240, or larger for a print.
    const uint32_t width = result.composedImage.Width(), height = result.composedImage.Height();
    Picture sized;
    Picture* frame = &frameImage;
    if (frameImage.IsValid() && (frameImage.Width() != width || frameImage.Height() != height) &&
        ResizeFrame(frameImage, sized, width, height))
        frame = &sized;
    if (!shootingMode)
        LayFrame(result.composedImage, *frame, Align::kTopLeft, 0, 0, opacity, KeyFrom::kCentre);
    result.frameCopyBitmap = MakeDeviceBitmap(*frame);
    return result;
}

Picture ReframeSlot(const Picture& unframed, const Picture& frame, int opacity) {
    Picture base(unframed);
    Picture sized;
    if (frame.IsValid() && StretchFast(frame, sized, kFramedWidth, kFramedHeight))
        LayFrame(base, sized, Align::kTopLeft, 0, 0, opacity, KeyFrom::kCentre);
    return base;
}

}  // namespace vt
