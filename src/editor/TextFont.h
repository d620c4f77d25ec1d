#pragma once
// Text set in a font described by a LogFont: fontconfig finds the font file, FreeType measures and
// renders the glyphs. Used by the text drawing; free of any window toolkit.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/TextInfo.h"

namespace vt {

// UTF-8 text as lines of code points. Lines end at CR LF or at a lone LF; other control characters
// take no room and are dropped; a byte sequence that is not UTF-8 becomes U+FFFD.
std::vector<std::u32string> SplitTextLines(std::string_view utf8);

// Has fontconfig read its configuration and list the installed fonts, once per process. That takes
// tens of milliseconds; a program can start it early on a thread of its own. False when fontconfig
// cannot be opened.
bool LoadFontConfiguration();

// The fontconfig language of a Windows character-set number ("" when it names no writing system).
const char* LanguageOfCharSet(uint8_t charSet);

// A font file as resolved for one face and style (defined where fonts are looked up).
struct ResolvedFont;

// The lines of a text set in one font: their advances and the line height. Glyphs are rendered
// only where Render asks for them, so a huge text costs no more memory than the part on show.
class TextSetting {
public:
    // Finds the font (a default sans font when the face is not there) and sets every line.
    // False only when no font at all can be used.
    bool Set(const LogFont& font, const std::vector<std::u32string>& lines);

    int Ascent() const { return ascent_; }
    int LineHeight() const { return lineHeight_; }  // ascent + descent
    size_t LineCount() const { return lines_.size(); }
    int LineWidth(size_t line) const { return lines_[line].width; }
    int Width() const;  // the widest line's advance

    // Adds the text's coverage (0 none .. 255 full) to plane, a width × height area of bytes,
    // rows top first, whose top-left corner lies at (originX, originY) of the text's own
    // coordinates. Line i has its left edge at lefts[i] and its top at top + i × LineHeight().
    void Render(uint8_t* plane, int width, int height, int originX, int originY,
                const std::vector<int>& lefts, int top) const;

private:
    struct PlacedGlyph {
        int x;  // pen position within the line
        const ResolvedFont* font;
        unsigned index;  // the glyph in that font
    };
    struct Line {
        std::vector<PlacedGlyph> glyphs;
        int width = 0;
    };
    struct Stroke {
        int offset = 0, thickness = 0;  // from the baseline, downwards positive
    };
    std::vector<Line> lines_;
    std::vector<Stroke> strokes_;  // underline and strike-out
    int ascent_ = 0, lineHeight_ = 0;
    int xPixels_ = 0, yPixels_ = 0;  // the font's size
};

}  // namespace vt
