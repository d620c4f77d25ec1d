#include "app/TextInfo.h"

#include <algorithm>

#include "app/Settings.h"

namespace vt {

TextInfo TextInfoFromProfile(const std::string& profileFile) {
    const std::string& f = profileFile;
    const char* s = "TextTool";
    TextInfo info;
    // The record holds at most 31 characters of the face name; an empty one would pick no font.
    std::string face = ReadIniString(f, s, "lfFaceName", 260);
    if (face.empty()) face = "Times New Roman";
    info.font.faceName = face.substr(0, TextInfo::kMaxFaceName);
    info.font.charSet = uint8_t(ReadIniInt(f, s, "lfCharSet", 238));
    info.font.weight = ReadIniInt(f, s, "lfWeight", 0);
    info.font.italic = uint8_t(ReadIniInt(f, s, "lfItalic", 0));
    info.font.underline = uint8_t(ReadIniInt(f, s, "lfUnderline", 0));
    info.fcolor = uint32_t(ReadIniInt(f, s, "fcolor", 0xA0FFFF)) & 0xFFFFFF;
    info.bcolor = uint32_t(ReadIniInt(f, s, "bcolor", 0xA05000)) & 0xFFFFFF;
    info.opaque = uint8_t(ReadIniInt(f, s, "opaque", 1));
    // Kept as stored: the drawing has its own rules for values out of their range (a radius above
    // 50 draws as 10, a transparency outside 0..1 as a solid box). The radius is a byte.
    info.transparency = float(ReadIniInt(f, s, "opacity", 0)) / 100.0f;
    info.roundRadius = uint8_t(std::clamp(ReadIniInt(f, s, "roundradius", 25), 0, 255));
    info.smooth = uint8_t(ReadIniInt(f, s, "antialias", 1));
    return info;
}

}  // namespace vt
