#include "ui/PictureImage.h"

namespace vt {

QImage ToQImage(const Picture& picture) {
    if (!picture.IsValid()) return {};
    const uint32_t w = picture.Width(), h = picture.Height();
    const bool keyed = picture.KeyIndex() >= 0;
    const bool alpha = picture.HasAlpha() || keyed;
    QImage image(int(w), int(h), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) return {};
    for (uint32_t row = 0; row < h; ++row) {
        const uint32_t y = h - 1 - row;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(int(row)));
        const uint8_t* src = picture.Row(y);
        const uint8_t* a = picture.HasAlpha() ? picture.AlphaRow(y) : nullptr;
        for (uint32_t x = 0; x < w; ++x) {
            Rgba c;
            if (picture.Bpp() == 24) {
                c = Rgba{src[3 * x], src[3 * x + 1], src[3 * x + 2], 0};
            } else {
                c = picture.PaletteColor(picture.PixelIndex(x, y));
            }
            int alphaValue = a ? a[x] : 255;
            if (keyed && picture.IsSeeThrough(x, y)) alphaValue = 0;
            out[x] = qRgba(c.r, c.g, c.b, alphaValue);
        }
    }
    return image;
}

bool FromQImage(const QImage& image, Picture& picture) {
    if (image.isNull()) {
        picture.Destroy();
        return true;
    }
    const QImage src = image.convertToFormat(QImage::Format_ARGB32);
    Picture out;
    if (!out.Create(uint32_t(src.width()), uint32_t(src.height()), 24)) {
        picture.SetLastError(out.LastError());
        return false;
    }
    // The converted copy always has an alpha channel; only an image that had one keeps it.
    if (image.hasAlphaChannel()) out.AlphaCreate();
    const uint32_t h = out.Height();
    for (uint32_t row = 0; row < h; ++row) {
        const uint32_t y = h - 1 - row;
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(int(row)));
        uint8_t* dst = out.Row(y);
        uint8_t* a = out.HasAlpha() ? out.AlphaRow(y) : nullptr;
        for (uint32_t x = 0; x < out.Width(); ++x) {
            dst[3 * x] = uint8_t(qBlue(in[x]));
            dst[3 * x + 1] = uint8_t(qGreen(in[x]));
            dst[3 * x + 2] = uint8_t(qRed(in[x]));
            if (a) a[x] = uint8_t(qAlpha(in[x]));
        }
    }
    picture.Swap(out);
    return true;
}

QPixmap ToPixmap(const DeviceBitmap& bitmap) {
    return bitmap ? QPixmap::fromImage(ToQImage(*bitmap)) : QPixmap();
}

}  // namespace vt
