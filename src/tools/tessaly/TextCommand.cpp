// tessaly text: one text record drawn onto a picture, as a text layer of the funny-face window
// draws it.

#include <algorithm>
#include <string>

#include "app/IniFile.h"
#include "app/Settings.h"
#include "app/TextInfo.h"
#include "editor/TextDraw.h"
#include "imaging/Picture.h"
#include "output/SavePicture.h"
#include "tools/tessaly/Arguments.h"

namespace vt::cli {

namespace {

constexpr long kAnchorRange = 100000;

// "RRGGBB" (a leading '#' allowed) as the record's 0x00BBGGRR.
bool ParseColor(std::string text, uint32_t& color) {
    if (!text.empty() && text[0] == '#') text.erase(0, 1);
    if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    const unsigned long rgb = std::strtoul(text.c_str(), nullptr, 16);
    color = uint32_t((rgb >> 16) & 0xFF) | uint32_t(rgb & 0xFF00) | uint32_t((rgb & 0xFF) << 16);
    return true;
}

// "\n" breaks a line (CR LF, as the record keeps lines) and "\\" is one backslash.
std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == '\\')) {
            out += text[++i] == 'n' ? "\r\n" : "\\";
        } else {
            out += text[i];
        }
    }
    return out;
}

// Whether the text, w × h as measured, misses a picture of pictureW × pictureH: placed as the box
// is, its bottom row at y and its left edge, centre or right edge at x, where a box that would
// start left of column 0 starts at column 0.
bool LiesOffThePicture(long x, long y, int align, int w, int h, long pictureW, long pictureH) {
    const long left = std::max(0L, align == 0 ? x : align == 2 ? x - w : x - w / 2);
    const long top = y - h + 1;
    return left >= pictureW || y < 0 || top >= pictureH;
}

}  // namespace

int TextCommand(const Args& args) {
    const std::string what = "text";
    // Unset options come from the text-tool settings, as in the text window.
    const std::string profile = ApplicationProfilePath();
    if (IniFileTooLarge(profile)) return Failure("text", IniTooLargeMessage(profile));
    TextInfo info = TextInfoFromProfile(profile);
    Args files;
    bool hasText = false, hasX = false, hasY = false, box = false, noBox = false;
    long x = 0, y = 0, number = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        const bool flag =
            option == "--bold" || option == "--italic" || option == "--no-box" || option == "--hard";
        if (option.rfind("--", 0) != 0) {
            files.push_back(option);
            continue;
        }
        if (!flag && i + 1 >= args.size()) return Failure(what, option + " needs a value");
        const std::string value = flag ? std::string() : args[++i];
        if (option == "--text") {
            info.text = Unescape(value);
            hasText = true;
        } else if (option == "--x" || option == "--y") {
            if (!ParseNumber(value, -kAnchorRange, kAnchorRange, option == "--x" ? x : y))
                return Failure(what, option + " takes a whole number from -100000 to 100000");
            (option == "--x" ? hasX : hasY) = true;
        } else if (option == "--font") {
            if (value.empty() || value.size() > TextInfo::kMaxFaceName)
                return Failure(what, "--font takes a face name of 1 to 31 bytes");
            info.font.faceName = value;
        } else if (option == "--size") {
            if (!ParseNumber(value, 1, 4000, number)) return Failure(what, "--size takes 1 to 4000 pixels");
            info.font.height = -int(number);
        } else if (option == "--bold") {
            info.font.weight = 700;
        } else if (option == "--italic") {
            info.font.italic = 1;
        } else if (option == "--color" || option == "--box") {
            if (!ParseColor(value, option == "--color" ? info.fcolor : info.bcolor))
                return Failure(what, option + " takes a colour as RRGGBB");
            box |= option == "--box";
        } else if (option == "--no-box") {
            noBox = true;
        } else if (option == "--align") {
            if (value == "left")
                info.align = 0;
            else if (value == "center" || value == "centre")
                info.align = 1;
            else if (value == "right")
                info.align = 2;
            else
                return Failure(what, "--align takes left, center or right");
        } else if (option == "--transparency") {
            if (!ParseNumber(value, 0, 100, number)) return Failure(what, "--transparency takes 0 to 100");
            info.transparency = float(number) / 100.0f;
        } else if (option == "--radius") {
            if (!ParseNumber(value, 0, 50, number)) return Failure(what, "--radius takes 0 to 50");
            info.roundRadius = uint8_t(number);
        } else if (option == "--hard") {
            info.smooth = 0;
        } else {
            return Failure(what, "unknown option " + option);
        }
    }
    if (files.size() != 2) return Failure(what, "takes an input and an output file");
    if (!hasText || info.text.empty()) return Failure(what, "--text takes the text to draw");
    if (info.text.size() > TextInfo::kMaxText) return Failure(what, "the text is longer than 4095 bytes");
    if (box && noBox) return Failure(what, "--box and --no-box exclude each other");
    if (box) info.opaque = 1;
    if (noBox) info.opaque = 0;

    Picture picture;
    if (!picture.Load(files[0], PictureTypeFromExtension(files[0])))
        return Failure(files[0], picture.LastError());
    if (!hasX) x = long(picture.Width() / 2);
    if (!hasY) y = long(picture.Height()) - 1;
    const ScreenRect measured = DrawText(picture, info, int(x), int(y));
    if (measured.Width() <= 0) return Failure(what, "the text has nothing to draw, or no font can draw it");
    // The measure comes back wherever the text went: one wholly off the picture left it as it was.
    const int align = SanitizedTextInfo(info).align;
    if (LiesOffThePicture(x, y, align, measured.Width(), measured.Height(), long(picture.Width()),
                          long(picture.Height())))
        return Failure(what, "the text at " + std::to_string(x) + ", " + std::to_string(y) +
                                 " lies wholly outside the picture (" + std::to_string(picture.Width()) +
                                 " x " + std::to_string(picture.Height()) + ")");
    std::string error;
    if (!SavePictureToPath(picture, files[1], error)) return Failure(files[1], error);
    return 0;
}

}  // namespace vt::cli
