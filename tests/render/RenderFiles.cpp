/*
 * Paints synthetic photos and frames, saves them, composes slot pictures from recipes and measures
 * how pictures differ. The painters depend only on size and, for the photo, a seed, so a test can
 * make the same input again. They and At count rows from the top while pictures number theirs from
 * the bottom, hence the flips. ProgramFrame loads the paths in a recipe, so those files must be
 * written first.
 */
#include "RenderFiles.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <random>

#include "library/PictureLibrary.h"

namespace vt::test {

namespace {

uint8_t Byte(double v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

Picture DetailedPhoto(uint32_t width, uint32_t height, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> grain(-5, 5);
    const double w = width, h = height, tau = 2 * std::numbers::pi;
    // Edges as a lens draws them: a few of the file's pixels wide, about one of the slot's.
    const double soft = w / 320;
    // Here d is a distance in file pixels, positive inside the shape. At 1280 wide soft is 4, so
    // the ramp climbs from 0 at d = -2 through 0.5 on the outline to 1 at d = 2.
    const auto edge = [soft](double d) { return std::clamp(0.5 + d / soft, 0.0, 1.0); };
    const auto mix = [](double a, double b, double t) { return a + (b - a) * t; };
    Picture p;
    p.Create(width, height, 24);
    for (uint32_t top = 0; top < height; ++top) {
        for (uint32_t x = 0; x < width; ++x) {
            const double u = x / w, v = top / h;
            // A sky-to-ground light, warmer to the right.
            double r = 50 + 160 * u, g = 70 + 140 * (1 - v), b = 100 + 100 * (1 - u) * v + 40 * v;
            // A woven cloth in the lower left, a few of the slot's pixels a thread.
            if (u < 0.5 && v > 0.55) {
                const double t = 38 * std::sin(x * tau / (w / 40)) * std::sin(top * tau / (h / 36));
                r += t, g += 0.8 * t, b += 0.5 * t;
            }
            // Black and white stripes.
            const double band = std::min({v - 0.08, 0.3 - v, u - 0.05, 0.45 - u}) * w;
            // Positive in the light half of each period. At 1280 wide a period is 40: x = 0 gives
            // 20 - 10 = 10, light, and x = 20 gives 0 - 10 = -10, dark.
            const double stripe = std::abs(std::fmod(x, w / 32) - w / 64) - w / 128;
            const double light = mix(18, 240, edge(stripe));
            const double inBand = edge(band);
            r = mix(r, light, inBand), g = mix(g, light, inBand), b = mix(b, light, inBand);
            // A sunlit disc in a dark ring.
            const double dx = x - 0.72 * w, dy = top - 0.33 * h, d = std::sqrt(dx * dx + dy * dy);
            const double disc = edge(0.17 * h - d), ring = edge(6 * soft - std::abs(d - 0.2 * h));
            r = mix(r, 235 - 60 * d / h, disc), g = mix(g, 190 - 200 * d / h, disc), b = mix(b, 40, disc);
            r = mix(r, 30, ring), g = mix(g, 30, ring), b = mix(b, 30, ring);
            // A shaded wedge behind a straight edge in the lower right, crossed by lines.
            const double wedge = edge(std::min((u - 0.55 - 0.6 * (v - 0.5)) * w / 1.17, (v - 0.5) * h));
            const double lines = std::max(edge(1.5 * soft - std::abs(std::fmod(x, w / 40) - w / 80)),
                                          edge(1.5 * soft - std::abs(std::fmod(top, h / 33) - h / 66)));
            r = mix(r, mix(0.45 * r, 250, lines), wedge), g = mix(g, mix(0.55 * g, 245, lines), wedge),
            b = mix(b, mix(0.7 * b, 200, lines), wedge);
            // One draw per pixel, shared by the three channels, lies over all the shapes. Adding
            // or reordering draws would shift the grain of the pixels that follow, for the same
            // seed.
            const int n = grain(rng);
            p.SetPixelColor(x, height - 1 - top, MakeRgb(Byte(r + n), Byte(g + n), Byte(b + n)));
        }
    }
    return p;
}

Picture OpeningFrame(uint32_t width, uint32_t height) {
    const double w = width, h = height;
    // At 320 × 240 the inset is 18 and the bead 3, so the opening starts at column 21; at 1280 ×
    // 960 they are 72 and 12, and it starts at 84, exactly four times as far.
    const int inset = int(std::lround(std::min(w, h) * 3 / 40)), bead = inset / 6;
    Picture p;
    p.Create(width, height, 24);
    for (int top = 0; top < int(height); ++top) {
        for (int x = 0; x < int(width); ++x) {
            // Pixels inward from the wood's inner edge, negative on the wood itself, hence the
            // casts to int. With an inset of 18, column 17 gives -1 and column 18 gives 0.
            const int into =
                std::min({x - inset, int(width) - 1 - inset - x, top - inset, int(height) - 1 - inset - top});
            Rgba c;
            if (into >= bead) {
                c = kFrameKey;
            } else if (into >= 0) {
                c = MakeRgb(60, 35, 20);
            } else {
                // Wood: a shade across, grain along.
                const double along = std::sin((x + 3 * top) / w * 40) * 18;
                const double shade = 0.75 + 0.25 * std::sin(top / h * 3.1) * std::cos(x / w * 2.3);
                c = MakeRgb(Byte((150 + along) * shade), Byte((95 + 0.7 * along) * shade),
                            Byte((45 + 0.3 * along) * shade));
            }
            p.SetPixelColor(uint32_t(x), height - 1 - uint32_t(top), c);
        }
    }
    return p;
}

bool Write(Picture picture, const std::string& path, float jpegQuality) {
    picture.SetJpegQuality(jpegQuality);
    return picture.Save(path, PictureTypeFromExtension(path));
}

bool SetModified(const std::string& path, int64_t seconds, long nanoseconds) {
    // The first entry is the access time, the second the modification time. Nanoseconds outside 0
    // to 999,999,999 make the call fail.
    const timespec times[2] = {{time_t(seconds), nanoseconds}, {time_t(seconds), nanoseconds}};
    return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

FramedPhoto ProgramFrame(const SlotRecipe& recipe) {
    const ScreenRect& rect = recipe.photoRect;
    Picture photo, frame;
    DeviceBitmap preview;
    // A failed load returns a default FramedPhoto, which PlacePhoto checks through its
    // composedImage.
    if (!LoadPhoto(recipe.photo.path, photo, uint32_t(rect.Width()), uint32_t(rect.Height()))) return {};
    if (!recipe.frame.Empty() && !LoadFrame(recipe.frame.path, frame, preview, kFramedWidth, kFramedHeight))
        return {};
    return ComposeFramedPhoto(MakeBackgroundHolder(), photo, frame, rect,
                              ScreenRect{0, 0, int(kFramedWidth), int(kFramedHeight)}, recipe.opacity,
                              !recipe.frameLaid);
}

Picture ProgramFramed(const SlotRecipe& recipe) { return std::move(ProgramFrame(recipe).composedImage); }

SlotRecipe MakeSlotRecipe(const std::string& photo, const ScreenRect& rect, const std::string& frame,
                          int opacity) {
    SlotRecipe recipe;
    recipe.photo = DescribeFile(photo);
    recipe.photoRect = rect;
    if (!frame.empty()) recipe.frame = DescribeFile(frame);
    recipe.frameLaid = !frame.empty();
    recipe.opacity = opacity;
    recipe.background = kBackgroundHolderColor;
    return recipe;
}

Rgba At(const Picture& picture, int x, int top) {
    // In a 240-high picture top 0 reads row 239. A top of -1 would ask for row 240, past the last,
    // so callers must stay within the picture.
    const Rgba c = picture.PixelColor(uint32_t(x), picture.Height() - 1 - uint32_t(top));
    return MakeRgb(c.r, c.g, c.b);
}

bool Near(Rgba colour, Rgba expected, int tolerance) {
    return std::abs(colour.r - expected.r) <= tolerance && std::abs(colour.g - expected.g) <= tolerance &&
           std::abs(colour.b - expected.b) <= tolerance;
}

std::string Describe(Rgba colour) {
    char text[32];
    std::snprintf(text, sizeof text, "(%d, %d, %d)", colour.r, colour.g, colour.b);
    return text;
}

double Psnr(const Picture& a, const Picture& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.Bpp() != 24 || b.Bpp() != 24) return 0;
    double sum = 0;
    for (uint32_t y = 0; y < a.Height(); ++y)
        for (uint32_t i = 0; i < a.Width() * 3; ++i) {
            const double d = double(a.Row(y)[i]) - b.Row(y)[i];
            sum += d * d;
        }
    const double mse = sum / (double(a.Width()) * a.Height() * 3);
    // A difference of 5 in every byte gives an mse of 25 and about 34.2 dB. Equal pictures would
    // divide by zero, hence the branch.
    return mse == 0 ? std::numeric_limits<double>::infinity() : 10 * std::log10(255.0 * 255.0 / mse);
}

ChannelStats Stats(const Picture& picture) {
    ChannelStats stats;
    std::array<double, 3> sum{}, squares{};
    for (uint32_t y = 0; y < picture.Height(); ++y)
        for (uint32_t x = 0; x < picture.Width(); ++x) {
            const Rgba c = picture.PixelColor(x, y);
            const double v[3] = {double(c.r), double(c.g), double(c.b)};
            for (int ch = 0; ch < 3; ++ch) sum[ch] += v[ch], squares[ch] += v[ch] * v[ch];
        }
    const double n = double(picture.Width()) * picture.Height();
    for (int ch = 0; ch < 3; ++ch) {
        stats.mean[ch] = sum[ch] / n;
        // Mean of squares less square of mean: half the pixels at 0 and half at 200 give 20000 -
        // 10000, so 100. Rounding can push a flat channel just below zero, which sqrt would turn
        // into NaN.
        stats.deviation[ch] = std::sqrt(std::max(0.0, squares[ch] / n - stats.mean[ch] * stats.mean[ch]));
    }
    return stats;
}

bool SameBytes(const Picture& a, const Picture& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.Bpp() != b.Bpp()) return false;
    // Bits are rounded up to whole bytes and row padding is left out: 3 pixels of 24 bits compare
    // 9 bytes, 10 pixels of 1 bit compare 2.
    for (uint32_t y = 0; y < a.Height(); ++y)
        if (!std::equal(a.Row(y), a.Row(y) + (a.Width() * a.Bpp() + 7) / 8, b.Row(y))) return false;
    return true;
}

}  // namespace vt::test
