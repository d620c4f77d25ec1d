/*
 * Scales pictures by repeating or dropping pixels, by the filtered Picture::Resample, by plain
 * interpolation or box averaging, or by area averaging that leaves a key colour unblended. Apart
 * from plain copies, the result is built in a local Picture and swapped into the target only at
 * the end, so a failure leaves the target's pixels alone and source and target may be the same
 * object. StretchBitmap chooses a method by number and hands the result on as a device bitmap.
 * ResizeFrame takes its key colour from the middle of the frame and then relies on the
 * key-preserving reduction.
 */
#include "imaging/Resize.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vt {

namespace {

// Source position of each destination position: d × s / t, so that an enlargement repeats every
// source pixel ⌊t / s⌋ or ⌈t / s⌉ times, spread evenly.
std::vector<uint32_t> StepTable(uint32_t source, uint32_t target) {
    std::vector<uint32_t> table(target);
    // The product is taken in 64 bits because two large sides can overflow 32. As d stays below
    // target, the result stays below source. For 3 to 7 the table is 0, 0, 0, 1, 1, 2, 2; for 5 to
    // 2 it is 0, 2, and the other positions are dropped.
    for (uint32_t d = 0; d < target; ++d) table[d] = uint32_t(uint64_t(d) * source / target);
    return table;
}

}  // namespace

// Keeps the depth, type, palette, key and JPEG quality of the source, since pixels are only copied
// and no new colour can arise. A side of 0 means "leave the size alone" and succeeds with a plain
// copy, unlike in the other methods, where it is a failure.
bool StretchFast(const Picture& source, Picture& target, uint32_t width, uint32_t height) {
    if (!source.IsValid()) {
        target.SetLastError("Stretch: empty picture");
        return false;
    }
    if (width == 0 || height == 0) {
        if (&source != &target) target.Copy(source);
        return true;
    }
    const uint32_t sw = source.Width(), sh = source.Height(), bpp = source.Bpp();
    Picture out;
    if (!out.Create(width, height, bpp, source.Type())) {
        target.SetLastError(out.LastError());
        return false;
    }
    std::copy_n(source.Palette(), source.PaletteSize(), out.Palette());
    const std::vector<uint32_t> columns = StepTable(sw, width);
    const std::vector<uint32_t> rows = StepTable(sh, height);
    if (source.HasAlpha()) out.AlphaCreate();
    // Rows are matched from the top, as on screen: the top row of the source is always kept.
    for (uint32_t y = 0; y < height; ++y) {
        // The table is read backwards from the last row, so row sh - 1 lands on row height - 1.
        // From 5 rows to 2 the table is 0, 2, which gives source rows 2 and 4; reading it forwards
        // would give 0 and 2 and lose row 4.
        const uint32_t sy = sh - 1 - rows[height - 1 - y];
        const uint8_t* from = source.Row(sy);
        uint8_t* to = out.Row(y);
        if (bpp == 24) {
            for (uint32_t x = 0; x < width; ++x)
                std::memcpy(to + size_t(x) * 3, from + size_t(columns[x]) * 3, 3);
        } else if (bpp == 8) {
            for (uint32_t x = 0; x < width; ++x) to[x] = from[columns[x]];
        } else {
            // Below 8 bits a pixel is not a whole byte, so it goes through the index accessors.
            for (uint32_t x = 0; x < width; ++x) out.SetPixelIndex(x, y, source.PixelIndex(columns[x], sy));
        }
        if (source.HasAlpha()) {
            const uint8_t* alphaFrom = source.AlphaRow(sy);
            uint8_t* alphaTo = out.AlphaRow(y);
            for (uint32_t x = 0; x < width; ++x) alphaTo[x] = alphaFrom[columns[x]];
        }
    }
    out.SetKeyColor(source.KeyColor());
    out.SetKeyIndex(source.KeyIndex());
    out.SetJpegQuality(source.JpegQuality());
    // The target's earlier error text is put into the result before the swap, so that success does
    // not replace it.
    out.SetLastError(target.LastError());
    target.Swap(out);
    return true;
}

// Resample changes the picture it is called on, so it runs on a copy and the source stays
// untouched. Its error text is passed to the target on failure, a side of 0 included.
bool StretchSmooth(const Picture& source, Picture& target, uint32_t width, uint32_t height) {
    Picture copy(source);
    if (!copy.Resample(width, height)) {
        target.SetLastError(copy.LastError());
        return false;
    }
    copy.SetLastError(target.LastError());
    target.Swap(copy);
    return true;
}

// Gives 24-bit colour whatever the source depth, without alpha or key. Failure is reported by the
// return value alone; no error text is set.
bool StretchPlain(const Picture& source, Picture& target, uint32_t width, uint32_t height) {
    if (!source.IsValid() || width == 0 || height == 0) return false;
    const uint32_t sw = source.Width(), sh = source.Height();
    const bool grows = width > sw || height > sh;
    const bool shrinks = width < sw || height < sh;
    // Enlarging one side while reducing the other is refused, as each branch below handles one
    // direction only. An unchanged size counts as neither and takes the averaging branch with
    // boxes of one pixel.
    if (grows && shrinks) return false;
    Picture out;
    if (!out.Create(width, height, 24)) return false;
    if (grows) {
        for (uint32_t y = 0; y < height; ++y) {
            // Corner pixels map onto corner pixels: from 3 rows to 5, row 1 reads position 1 × 2 /
            // 4 = 0.5, halfway between rows 0 and 1. The test for a height of 1 avoids dividing by
            // 0. The last row falls exactly on sh - 1, where y0 + 1 would be outside the picture,
            // hence the min.
            double fy = height > 1 ? double(y) * (sh - 1) / (height - 1) : 0;
            uint32_t y0 = uint32_t(fy), y1 = std::min(y0 + 1, sh - 1);
            double wy = fy - y0;
            uint8_t* row = out.Row(y);
            for (uint32_t x = 0; x < width; ++x) {
                double fx = width > 1 ? double(x) * (sw - 1) / (width - 1) : 0;
                uint32_t x0 = uint32_t(fx), x1 = std::min(x0 + 1, sw - 1);
                double wx = fx - x0;
                Rgba a = source.PixelColor(x0, y0), b = source.PixelColor(x1, y0);
                Rgba c = source.PixelColor(x0, y1), d = source.PixelColor(x1, y1);
                auto lerp = [&](uint8_t p, uint8_t q, uint8_t r, uint8_t s) {
                    double top = p + (q - p) * wx, bottom = r + (s - r) * wx;
                    return uint8_t(std::clamp(int(top + (bottom - top) * wy + 0.5), 0, 255));
                };
                row[3 * x] = lerp(a.b, b.b, c.b, d.b);
                row[3 * x + 1] = lerp(a.g, b.g, c.g, d.g);
                row[3 * x + 2] = lerp(a.r, b.r, c.r, d.r);
            }
        }
    } else {
        for (uint32_t y = 0; y < height; ++y) {
            // Neighbouring boxes share their boundary, so each source pixel is counted once: 5
            // columns to 2 gives columns 0 to 1 and 2 to 4. The max guarantees at least one row,
            // and likewise one column, so n is never 0.
            uint32_t ya = uint32_t(uint64_t(y) * sh / height),
                     yb = std::max(ya + 1, uint32_t(uint64_t(y + 1) * sh / height));
            uint8_t* row = out.Row(y);
            for (uint32_t x = 0; x < width; ++x) {
                uint32_t xa = uint32_t(uint64_t(x) * sw / width),
                         xb = std::max(xa + 1, uint32_t(uint64_t(x + 1) * sw / width));
                uint64_t sum[3] = {0, 0, 0}, n = uint64_t(xb - xa) * (yb - ya);
                for (uint32_t sy = ya; sy < yb; ++sy)
                    for (uint32_t sx = xa; sx < xb; ++sx) {
                        Rgba c = source.PixelColor(sx, sy);
                        sum[0] += c.b;
                        sum[1] += c.g;
                        sum[2] += c.r;
                    }
                // Adding n / 2 rounds to the nearest value: a sum of 10 over 4 pixels gives (10 +
                // 2) / 4 = 3.
                for (int k = 0; k < 3; ++k) row[3 * x + k] = uint8_t((sum[k] + n / 2) / n);
            }
        }
    }
    target.Swap(out);
    return true;
}

namespace {

// One target position's share of the source along one side: the source positions it overlaps and
// how much of each, in units of 1 / target of a source pixel, so that the weights are whole
// numbers and each target position's add up to the source size exactly.
struct Share {
    uint32_t first = 0;
    // weights[i] belongs to source position first + i; the positions are consecutive.
    std::vector<uint32_t> weights;
};

// Both sides are measured on a common scale of source × target units, where a source pixel is
// target units long and a target pixel source units. For 5 to 2, position 0 covers units 0 to 5
// and gets weights 2, 2, 1 from source 0; position 1 covers 5 to 10 and gets 1, 2, 2 from source
// 2. The middle pixel is thus split between them.
std::vector<Share> Shares(uint32_t source, uint32_t target) {
    std::vector<Share> shares(target);
    for (uint32_t d = 0; d < target; ++d) {
        const uint64_t from = uint64_t(d) * source, to = uint64_t(d + 1) * source;
        Share& share = shares[d];
        share.first = uint32_t(from / target);
        for (uint64_t s = share.first; s * target < to; ++s) {
            const uint64_t lo = std::max(from, s * target), hi = std::min(to, (s + 1) * target);
            share.weights.push_back(uint32_t(hi - lo));
        }
    }
    return shares;
}

}  // namespace

// Averages only the pixels that are not key, so the key colour never bleeds into the edges of the
// drawing. The result is 24-bit, with fully transparent source pixels treated as key; other alpha
// values have no influence.
bool ResampleKeepingKey(const Picture& source, Picture& target, uint32_t width, uint32_t height, Rgba key) {
    if (!source.IsValid() || width == 0 || height == 0) {
        target.SetLastError(source.IsValid() ? "Resample: a side of 0" : "Resample: empty picture");
        return false;
    }
    Picture out;
    if (!out.Create(width, height, 24, source.Type())) {
        target.SetLastError(out.LastError());
        return false;
    }
    const uint32_t sw = source.Width(), sh = source.Height();
    // The source as colours and a mask of its key pixels, whatever its depth.
    Picture colours;
    // Only the colours come from the converted copy; alpha is still read from the source.
    const Picture* rgb = &source;
    if (source.Bpp() != 24) {
        colours = source;
        colours.IncreaseBpp24();
        rgb = &colours;
    }
    std::vector<uint8_t> isKey(size_t(sw) * sh);
    for (uint32_t y = 0; y < sh; ++y) {
        const uint8_t* row = rgb->Row(y);
        for (uint32_t x = 0; x < sw; ++x) {
            const uint8_t* p = row + size_t(x) * 3;
            isKey[size_t(y) * sw + x] = (p[0] == key.b && p[1] == key.g && p[2] == key.r) ||
                                        (source.HasAlpha() && source.AlphaRow(y)[x] == 0);
        }
    }
    const std::vector<Share> columns = Shares(sw, width), rows = Shares(sh, height);
    // Every target pixel's shares add up to sw × sh; the sums stay far inside 64 bits.
    const uint64_t whole = uint64_t(sw) * sh;
    for (uint32_t y = 0; y < height; ++y) {
        const Share& across = rows[y];
        uint8_t* to = out.Row(y);
        for (uint32_t x = 0; x < width; ++x) {
            const Share& along = columns[x];
            uint64_t sum[3] = {0, 0, 0}, drawn = 0;
            for (size_t j = 0; j < across.weights.size(); ++j) {
                const uint32_t sy = across.first + uint32_t(j);
                const uint8_t* row = rgb->Row(sy);
                const uint8_t* keyRow = isKey.data() + size_t(sy) * sw;
                for (size_t i = 0; i < along.weights.size(); ++i) {
                    const uint32_t sx = along.first + uint32_t(i);
                    if (keyRow[sx]) continue;
                    // The area shared by source and target pixel is the product of the two
                    // overlaps. Key pixels were skipped, so drawn ends up as the non-key part of
                    // whole.
                    const uint64_t w = uint64_t(across.weights[j]) * along.weights[i];
                    const uint8_t* p = row + size_t(sx) * 3;
                    sum[0] += w * p[0];
                    sum[1] += w * p[1];
                    sum[2] += w * p[2];
                    drawn += w;
                }
            }
            uint8_t* q = to + size_t(x) * 3;
            // Half drawn and half key keeps the drawing, so thin lines survive a reduction.
            if (drawn * 2 < whole) {
                // Halving a 2 × 2 block gives four weights of 1 and a whole of 4: one drawn pixel
                // gives 2 < 4 and becomes key, two give 4 and stay drawn.
                q[0] = key.b;
                q[1] = key.g;
                q[2] = key.r;
                continue;
            }
            // Division is by the drawn area, not the whole, or key pixels would darken the result.
            // It cannot be 0 here, because whole is positive and drawn is at least half of it.
            for (int c = 0; c < 3; ++c) q[c] = uint8_t((sum[c] + drawn / 2) / drawn);
            // An average can hit the key by chance, as 100 and 102 do for a key value of 101, and
            // would then pass for key. Blue moves one step towards the middle, which cannot wrap
            // at 0 or 255.
            if (q[0] == key.b && q[1] == key.g && q[2] == key.r)
                q[0] = uint8_t(q[0] < 128 ? q[0] + 1 : q[0] - 1);
        }
    }
    out.SetJpegQuality(source.JpegQuality());
    out.SetLastError(target.LastError());
    target.Swap(out);
    return true;
}

PictureSize FitInside(uint32_t width, uint32_t height, uint32_t boxWidth, uint32_t boxHeight) {
    if (width == 0 || height == 0) return {};
    // The smaller of the two scales, in whole numbers so that an exact 320 does not become 319.
    const uint64_t w = width, h = height;
    uint64_t fw = boxWidth, fh = boxHeight;
    // Cross-multiplied form of boxHeight / h <= boxWidth / w: if it holds, the height is the limit
    // and the width follows. For 1000 × 500 in 320 × 320 it fails, so the height becomes 500 × 320
    // / 1000 = 160. Small pictures are enlarged to the box in the same way.
    if (w * boxHeight <= h * boxWidth)
        fw = w * boxHeight / h;
    else
        fh = h * boxWidth / w;
    // A very thin picture would round down to 0: 1000 × 1 in 100 × 100 gives a height of 0, raised
    // to 1.
    return {uint32_t(std::max<uint64_t>(fw, 1)), uint32_t(std::max<uint64_t>(fh, 1))};
}

DeviceBitmap StretchBitmap(const DeviceBitmap& bitmap, uint32_t width, uint32_t height, int method,
                           bool keepAspect) {
    if (!bitmap || !bitmap->IsValid()) return nullptr;
    const Picture& source = *bitmap;
    Picture out;
    switch (method) {
        case kStretchSmooth:
            if (!StretchSmooth(source, out, width, height)) return nullptr;
            break;
        case kStretchPlain:
            if (!StretchPlain(source, out, width, height)) return nullptr;
            break;
        case kStretchFast:
            // The aspect is kept for this method only; the others stretch to the size given. A
            // side of 0 skips the fit, so that StretchFast returns the picture at its own size.
            if (keepAspect && width > 0 && height > 0) {
                const PictureSize fit = FitInside(source.Width(), source.Height(), width, height);
                width = fit.width;
                height = fit.height;
            }
            if (!StretchFast(source, out, width, height)) return nullptr;
            break;
        default:
            return nullptr;
    }
    return MakeDeviceBitmap(std::move(out));
}

bool ResizeFrame(const Picture& frame, Picture& target, uint32_t width, uint32_t height) {
    // An unchanged size keeps the frame's own depth and alpha; any other size comes back as 24-bit
    // colour with the key in place of transparency.
    if (frame.IsValid() && frame.Width() == width && frame.Height() == height) {
        target = frame;
        return true;
    }
    const Rgba c = frame.PixelColor(frame.Width() / 2, frame.Height() / 2);
    return ResampleKeepingKey(frame, target, width, height, MakeRgb(c.r, c.g, c.b));
}

}  // namespace vt
