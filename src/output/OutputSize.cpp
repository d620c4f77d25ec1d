/*
 * Works out how large a picture comes out on paper and in pixels, from an output choice or from
 * typed lengths. Sizes are held in millimetres throughout: ParseLength turns inches into
 * millimetres on the way in, and FormatLength turns them back for display. ChoicePaper gives the
 * paper that FitOnPaper can fit a picture into, KeepProportions adjusts a typed size instead, and
 * the resulting PrintSize yields pixels at its dpi. No state is kept between calls.
 */
#include "output/OutputSize.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vt {

namespace {

constexpr double kMmPerInch = 25.4;

}  // namespace

// 101.6 mm at 300 dpi gives 1200 pixels. The result is held within 1 and UINT32_MAX because
// converting a double outside the integer's range is undefined; NaN also ends as 1.
uint32_t PrintSize::Pixels(double mm) const {
    const double pixels = std::round(mm / kMmPerInch * dpi);
    return pixels >= 1 ? (pixels < 4e9 ? uint32_t(pixels) : UINT32_MAX) : 1;
}

bool ChoicePaper(OutputChoice choice, const Paper& fullPage, Paper& paper) {
    switch (choice) {
        case OutputChoice::kPhoto10x15:
            return ParsePaper("10x15cm", paper);
        case OutputChoice::kPhoto13x18:
            return ParsePaper("13x18cm", paper);
        case OutputChoice::kFullPage:
            paper = fullPage;
            // An area with a zero side is still copied to paper, but the result is false.
            return paper.widthMm > 0 && paper.heightMm > 0;
        case OutputChoice::kAsShown:
        case OutputChoice::kCustom:
            break;
    }
    return false;
}

PrintSize FitOnPaper(const Paper& paper, uint32_t pictureWidth, uint32_t pictureHeight, int dpi) {
    const Paper box = LyingAs(paper, pictureWidth, pictureHeight);
    const double w = std::max(1u, pictureWidth), h = std::max(1u, pictureHeight);
    // The smaller ratio keeps both sides inside: 4000 x 3000 pixels on 152.4 x 101.6 mm take 101.6
    // / 3000, giving about 135.5 x 101.6 mm.
    const double k = std::min(box.widthMm / w, box.heightMm / h);
    return {w * k, h * k, dpi};
}

PrintSize KeepProportions(const PrintSize& typed, const PrintSize& before, double aspect) {
    PrintSize made = typed;
    // Equal as the boxes show them: what was shown and not touched has not changed.
    const auto same = [](double a, double b) { return std::fabs(a - b) < 0.05; };
    const bool widthChanged = !same(typed.widthMm, before.widthMm);
    const bool heightChanged = !same(typed.heightMm, before.heightMm);
    // Written as a negation so that a NaN aspect is caught along with zero and negative ones,
    // before the division below.
    if (!(aspect > 0) || widthChanged == heightChanged) return made;
    if (widthChanged)
        made.heightMm = typed.widthMm / aspect;
    else
        made.widthMm = typed.heightMm * aspect;
    return made;
}

std::string FormatLength(double mm, LengthUnit unit) {
    // Four figures at most, so the boxes show them whole.
    const double v = unit == LengthUnit::kInch ? mm / kMmPerInch : mm;
    // The limits sit where rounding would add a digit: 9.996 inches would print as 10.00, so it
    // takes one decimal and ends as 10.
    const int decimals = unit == LengthUnit::kInch ? (v < 9.995   ? 2
                                                      : v < 99.95 ? 1
                                                                  : 0)
                                                   : (v < 99.95 ? 1 : 0);
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    std::string s = text;
    // Zeros go only while a point is present, so 4.50 becomes 4.5 and 4.00 becomes 4, but 100
    // stays whole.
    while (s.find('.') != std::string::npos && (s.back() == '0' || s.back() == '.')) {
        const bool point = s.back() == '.';
        s.pop_back();
        if (point) break;
    }
    return s;
}

bool ParseLength(const std::string& text, LengthUnit unit, double& mm) {
    std::string t;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        // Signs and letters are refused here, so strtod never meets an exponent, a hexadecimal
        // number or "inf".
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != ',') return false;
        t.push_back(c == ',' ? '.' : c);
    }
    if (t.empty() || t.size() > 12 || std::count(t.begin(), t.end(), '.') > 1) return false;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    // A lone point passes the checks above but converts to nothing, so it fails here. mm is
    // written only on success.
    if (end != t.c_str() + t.size() || !std::isfinite(v) || !(v > 0)) return false;
    mm = unit == LengthUnit::kInch ? v * kMmPerInch : v;
    return true;
}

}  // namespace vt
