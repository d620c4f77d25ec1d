#include "ui/PictureImage.h"

namespace vt {

QImage ToQImage(const Picture& picture) {
    if (!picture.IsValid()) return {};
    const uint32_t w = picture.Width(), h = picture.Height(), bpp = picture.Bpp();
    const bool keyed = picture.KeyIndex() >= 0;
    const bool alpha = picture.HasAlpha() || keyed;
    QImage image(int(w), int(h), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) return {};
    // Row by row with the format decided once: this runs for every picture the windows show, and a
    // per-pixel colour look-up made the first paint wait on it.
    QRgb table[256];
    if (bpp <= 8)
        for (uint32_t i = 0; i < 256; ++i) {
            const Rgba c = picture.PaletteColor(i);
            table[i] = qRgb(c.r, c.g, c.b);
        }
    const Rgba key = picture.KeyColor();
    for (uint32_t row = 0; row < h; ++row) {
        const uint32_t y = h - 1 - row;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(int(row)));
        const uint8_t* src = picture.Row(y);
        if (bpp == 24) {
            for (uint32_t x = 0; x < w; ++x) out[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
        } else if (bpp == 8) {
            for (uint32_t x = 0; x < w; ++x) out[x] = table[src[x]];
        } else {
            for (uint32_t x = 0; x < w; ++x) out[x] = table[picture.PixelIndex(x, y)];
        }
        if (picture.HasAlpha()) {
            const uint8_t* a = picture.AlphaRow(y);
            for (uint32_t x = 0; x < w; ++x) out[x] = (out[x] & 0x00FFFFFFu) | (QRgb(a[x]) << 24);
        }
        if (!keyed) continue;
        // The see-through colour: its palette index, or the stored key colour of a true-colour picture.
        for (uint32_t x = 0; x < w; ++x) {
            const bool seeThrough =
                bpp <= 8 ? picture.PixelIndex(x, y) == picture.KeyIndex()
                         : src[3 * x] == key.b && src[3 * x + 1] == key.g && src[3 * x + 2] == key.r;
            if (seeThrough) out[x] &= 0x00FFFFFFu;
        }
    }
    return image;
}

bool FromQImage(const QImage& image, Picture& picture) {
    if (image.isNull()) {
        picture.Destroy();
        return true;
    }
    // 32-bit images are read as they are (an RGB32 pixel's top byte is 0xff); others converted.
    const bool direct = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32;
    const QImage src = direct ? image : image.convertToFormat(QImage::Format_ARGB32);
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

DrawnImages::Entry& DrawnImages::Locked(int key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) it = entries_.emplace(key, Entry{draw_(key), nullptr}).first;
    return it->second;
}

QImage DrawnImages::Image(int key) {
    std::lock_guard<std::mutex> hold(lock_);
    return Locked(key).image;
}

const DeviceBitmap& DrawnImages::Picture(int key) {
    std::lock_guard<std::mutex> hold(lock_);
    Entry& entry = Locked(key);
    if (!entry.picture && !entry.image.isNull()) {
        vt::Picture picture;
        if (FromQImage(entry.image, picture)) {
            picture.AlphaDelete();
            entry.picture = MakeDeviceBitmap(std::move(picture));
        }
    }
    return entry.picture;
}

}  // namespace vt
