#pragma once
// The text-drawing record: the text, its font, colours, alignment and the optional rounded box
// behind it. Copied as a whole between the application, the text window and text layers.

#include <cstdint>
#include <string>

namespace vt {

// A font description with the fields of the classic LOGFONT; the face name holds at most 31 characters.
struct LogFont {
    int32_t height = 0, width = 0, escapement = 0, orientation = 0, weight = 0;
    uint8_t italic = 0, underline = 0, strikeOut = 0, charSet = 0, outPrecision = 0, clipPrecision = 0,
            quality = 0, pitchAndFamily = 0;
    std::string faceName;
    friend bool operator==(const LogFont&, const LogFont&) = default;
};

struct TextInfo {
    static constexpr size_t kMaxText = 4095;
    static constexpr size_t kMaxFaceName = 31;

    std::string text = "Tessaly";  // lines separated by CR LF
    LogFont font{-36, 0, 0, 0, 400, 0, 0, 0, 238, 0, 0, 2, 0, "Arial"};
    uint32_t fcolor = 0xA0FFFF;  // 0x00BBGGRR
    int32_t align = 1;           // 0 left, 1 centre, 2 right
    uint8_t smooth = 1;
    uint8_t opaque = 1;
    uint32_t bcolor = 0xA05000;
    float transparency = 0.0f;  // 0..1, how much of the photo shows through the box
    uint8_t outline = 0;
    uint8_t roundRadius = 20;  // percent of one line's height, 0..50
    friend bool operator==(const TextInfo&, const TextInfo&) = default;
    // Values outside those ranges are kept as they were given; the drawing takes them by its rules
    // (SanitizedTextInfo in editor/TextDraw.h).
};

// The default record with the "TextTool" section of the profile file applied.
TextInfo TextInfoFromProfile(const std::string& profileFile);

}  // namespace vt
