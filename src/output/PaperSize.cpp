/*
 * Reads paper and pixel sizes from text, and computes how a picture is turned and scaled to suit
 * them. ParsePaper reduces every accepted form to millimetres, which PaperPixels converts to
 * pixels after LyingAs has turned the paper to match the picture. FitInside works purely in pixels
 * and keeps the frame's orientation as given. The functions share no state, and the parsers report
 * unusable text by returning false.
 */
#include "output/PaperSize.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace vt {

namespace {

std::string Lower(std::string s) {
    // The cast matters because tolower is undefined for negative char values other than EOF.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A positive decimal number, the whole text.
bool ParseDecimal(const std::string& text, double& value) {
    if (text.empty() || text.size() > 12) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.') return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // Text such as 1.2.3 stops strtod at the second point, so the end check refuses it. value may
    // have been written even when the result is false.
    return end == text.c_str() + text.size() && std::isfinite(value) && value > 0;
}

}  // namespace

bool ParsePaper(const std::string& given, Paper& paper) {
    const std::string text = Lower(given);
    // The photo papers sold as 10 x 15 and 13 x 18 cm are 4 x 6 and 5 x 7 inches.
    if (text == "10x15cm") {
        paper = {101.6, 152.4};
        return true;
    }
    if (text == "13x18cm") {
        paper = {127, 177.8};
        return true;
    }
    if (text == "a4") {
        paper = {210, 297};
        return true;
    }
    if (text == "letter") {
        paper = {215.9, 279.4};
        return true;
    }
    // A unit still 0 after the loop means that no suffix matched.
    double unit = 0, limit = 0;
    std::string measure;
    struct Unit {
        const char* suffix;
        double mm, most;
    };
    // The last figure is the largest side in the suffix's own unit, so it is compared before
    // conversion to millimetres.
    for (const Unit& u : {Unit{"mm", 1.0, 1000.0}, Unit{"cm", 10.0, 100.0}, Unit{"in", 25.4, 40.0}}) {
        const std::string s = u.suffix;
        const double mm = u.mm, most = u.most;
        // The strict size comparison requires some text before the suffix, so "mm" alone is no
        // measure.
        if (text.size() > s.size() && text.compare(text.size() - s.size(), s.size(), s) == 0) {
            unit = mm;
            limit = most;
            measure = text.substr(0, text.size() - s.size());
        }
    }
    const size_t x = measure.find('x');
    if (unit == 0 || x == std::string::npos) return false;
    double w = 0, h = 0;
    // A second x stays in the height's text and is refused there. For "20x30cm", 20 and 30 pass
    // the limit of 100 and become 200 x 300 mm.
    if (!ParseDecimal(measure.substr(0, x), w) || !ParseDecimal(measure.substr(x + 1), h) || w > limit ||
        h > limit)
        return false;
    paper = {w * unit, h * unit};
    return true;
}

bool ParsePixelSize(const std::string& text, uint32_t& width, uint32_t& height) {
    // Lowering keeps every character's position, so x also indexes the unchanged text and a
    // capital X works.
    const size_t x = Lower(text).find('x');
    if (x == std::string::npos) return false;
    const auto number = [](const std::string& s, uint32_t& v) {
        // Five digits at most keep the value within long before the range check.
        if (s.empty() || s.size() > 5) return false;
        for (char c : s)
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        const long n = std::strtol(s.c_str(), nullptr, 10);
        if (n < 1 || n > 65535) return false;
        v = uint32_t(n);
        return true;
    };
    // The width is stored before the height is read, so it may have changed even when the result
    // is false.
    return number(text.substr(0, x), width) && number(text.substr(x + 1), height);
}

Paper LyingAs(const Paper& paper, uint32_t pictureWidth, uint32_t pictureHeight) {
    const double a = std::max(paper.widthMm, paper.heightMm), b = std::min(paper.widthMm, paper.heightMm);
    // A square picture counts as wide. The paper's given orientation has no effect, since its
    // sides are sorted first.
    return pictureWidth >= pictureHeight ? Paper{a, b} : Paper{b, a};
}

void PaperPixels(const Paper& paper, int dpi, uint32_t pictureWidth, uint32_t pictureHeight, uint32_t& width,
                 uint32_t& height) {
    const Paper lying = LyingAs(paper, pictureWidth, pictureHeight);
    // A 101.6 x 152.4 mm paper at 300 dpi becomes 1800 x 1200 pixels for a wide picture.
    width = uint32_t(std::max(1.0, std::round(lying.widthMm / 25.4 * dpi)));
    height = uint32_t(std::max(1.0, std::round(lying.heightMm / 25.4 * dpi)));
}

void FitInside(uint32_t pictureWidth, uint32_t pictureHeight, uint32_t width, uint32_t height,
               uint32_t& fittedWidth, uint32_t& fittedHeight) {
    const double k =
        std::min(double(width) / std::max(1u, pictureWidth), double(height) / std::max(1u, pictureHeight));
    // A very thin picture could round to nothing: 10000 x 10 in 100 x 100 has a factor of 0.01,
    // and its height of 0.1 is raised to 1. The frame's sides must be at least 1, as clamp needs
    // ordered bounds.
    fittedWidth = uint32_t(std::clamp(std::lround(pictureWidth * k), 1L, long(width)));
    fittedHeight = uint32_t(std::clamp(std::lround(pictureHeight * k), 1L, long(height)));
}

}  // namespace vt
