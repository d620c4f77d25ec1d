#include "editor/TextDraw.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "base/Text.h"
#include "editor/TextFont.h"

namespace vt {

namespace {

// Anchors this far out lie off any picture; the limit keeps the box arithmetic in range.
constexpr int kAnchorLimit = 1 << 24;

// How many rows the corners of radius r cut from the top and the bottom of each of the first
// columns of a box width pixels wide.
std::vector<int> CornerInsets(int width, int r, int columns) {
    std::vector<int> insets(size_t(columns), 0);
    if (r <= 0) return insets;
    for (int c = 0; c < columns; ++c) {
        const bool leftHalf = c <= (width - 1) / 2;
        const int d = leftHalf ? r - c : c - (width - 1 - r);
        if (d <= 0) continue;
        insets[size_t(c)] = int(r + 0.5 - std::sqrt(double(r) * r - double(d) * d));
    }
    return insets;
}

}  // namespace

std::string_view FittedText(const std::string& text) { return CutUtf8(text, TextInfo::kMaxText); }

TextInfo SanitizedTextInfo(const TextInfo& info) {
    TextInfo s = info;
    if (s.align < 0 || s.align > 2) s.align = 1;
    if (s.roundRadius > 50) s.roundRadius = 10;
    if (!(s.transparency >= 0.0f && s.transparency <= 1.0f)) s.transparency = 0.0f;
    return s;
}

ScreenRect DrawText(Picture& picture, const TextInfo& info, int x, int y) {
    if (!picture.IsValid()) return {};
    if (picture.Bpp() != 24 && !picture.IncreaseBpp24()) return {};
    const int align = info.align < 0 || info.align > 2 ? 1 : info.align;
    const int roundRadius = info.roundRadius > 50 ? 10 : info.roundRadius;
    const float transparency =
        info.transparency >= 0.0f && info.transparency <= 1.0f ? info.transparency : 0.0f;

    const std::vector<std::u32string> lines = SplitTextLines(FittedText(info.text));
    TextSetting setting;
    if (!setting.Set(info.font, lines)) return {};
    const int lineCount = int(lines.size());
    // An empty text measures one line's height and no width: its box is painted all the same.
    const int w = std::max(setting.Width(), 0), h = lineCount * setting.LineHeight();

    // The box: wider by the italic overhang and, with a background, by a third of a line, and a
    // margin all round that keeps the text clear of the rounded corners.
    int wide = w, r = 0, m = 0, pad = 0;
    if (info.font.italic) wide += (h / 2) / lineCount;
    if (info.opaque) {
        const int lineH = h / lineCount;
        r = lineH * roundRadius / 100;
        m = int(r * 0.29289);
        pad = lineH / 3;
        wide += pad;
    }
    const int boxW = wide + 2 * m, boxH = h + 2 * m;
    if (boxW <= 0 || boxH <= 0) return {0, 0, w, h};
    x = std::clamp(x, -kAnchorLimit, kAnchorLimit);
    y = std::clamp(y, -kAnchorLimit, kAnchorLimit);
    const int left = std::max(0, align == 0 ? x : align == 1 ? x - boxW / 2 : x - boxW);
    const int top = y - boxH + 1;  // the box's bottom row is row y

    // Only the part of the box on the picture is worked on.
    const int pictureW = int(picture.Width()), pictureH = int(picture.Height());
    const int c1 = int(std::min<long long>(boxW, (long long)pictureW - left));
    const int j0 = std::max(0, -top), j1 = int(std::min<long long>(boxH, (long long)pictureH - top));
    const ScreenRect measured{0, 0, w, h};
    if (c1 <= 0 || j1 <= j0) return measured;
    auto pixel = [&](int c, int j) {
        return picture.Row(uint32_t(pictureH - 1 - (top + j))) + size_t(left + c) * 3;
    };
    const bool alpha = picture.HasAlpha();
    auto opaquePixel = [&](int c, int j) {
        if (alpha) picture.AlphaSet(uint32_t(left + c), uint32_t(pictureH - 1 - (top + j)), 255);
    };

    if (info.opaque) {
        const std::vector<int> insets = CornerInsets(boxW, r, c1);
        const Rgba b = FromColorRef(info.bcolor);
        // A box of transparency 1 lets the whole photo through, as the slider's 100% says.
        const bool blend = transparency > 0.0f;
        const float t = transparency, u = 1.0f - transparency;
        for (int j = j0; j < j1; ++j)
            for (int c = 0; c < c1; ++c) {
                const int inset = insets[size_t(c)];
                if (j < inset || j >= boxH - inset) continue;
                uint8_t* p = pixel(c, j);
                if (blend) {
                    p[0] = uint8_t(t * p[0] + u * b.b + 0.5f);
                    p[1] = uint8_t(t * p[1] + u * b.g + 0.5f);
                    p[2] = uint8_t(t * p[2] + u * b.r + 0.5f);
                } else {
                    p[0] = b.b, p[1] = b.g, p[2] = b.r;
                }
                opaquePixel(c, j);
            }
    }

    // Each line aligned within the measured width, which sits inside the margin and half the
    // background's widening; an italic overhang runs into the room to its right.
    std::vector<int> lefts(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const int spare = w - setting.LineWidth(i);
        lefts[i] = m + pad / 2 + (align == 0 ? 0 : align == 1 ? spare / 2 : spare);
    }
    const int planeW = c1, planeH = j1 - j0;
    std::vector<uint8_t> coverage(size_t(planeW) * size_t(planeH), 0);
    setting.Render(coverage.data(), planeW, planeH, 0, j0, lefts, m);

    const Rgba f = FromColorRef(info.fcolor);
    for (int j = j0; j < j1; ++j) {
        const uint8_t* cov = coverage.data() + size_t(j - j0) * size_t(planeW);
        for (int c = 0; c < c1; ++c) {
            // v is the mask: 0 where the text is solid, 255 where there is none.
            int v = 255 - cov[c];
            if (!info.smooth) v = v < 128 ? 0 : 255;
            if (v == 255) continue;
            uint8_t* p = pixel(c, j);
            p[0] = uint8_t(f.b + (p[0] - f.b) * v / 255);
            p[1] = uint8_t(f.g + (p[1] - f.g) * v / 255);
            p[2] = uint8_t(f.r + (p[2] - f.r) * v / 255);
            opaquePixel(c, j);
        }
    }
    return measured;
}

}  // namespace vt
