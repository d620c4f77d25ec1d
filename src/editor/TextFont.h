#pragma once
// Text set in a font described by a LogFont: fontconfig finds the font file, FreeType measures and
// renders the glyphs. Used by the text drawing; free of any window toolkit.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/TextInfo.h"

namespace vt {

// UTF-8 text as lines of code points. Lines end at CR LF or at a lone LF; other control characters
// take no room and are dropped; a byte sequence that is not UTF-8 becomes U+FFFD.
std::vector<std::u32string> SplitTextLines(std::string_view utf8);

// The fontconfig language of a Windows character-set number ("" when it names no writing system).
const char* LanguageOfCharSet(uint8_t charSet);

// A rendered glyph: its coverage bitmap placed relative to the pen position on the baseline.
struct GlyphImage {
    int left = 0, top = 0;  // bitmap's left edge right of the pen, its top row above the baseline
    int width = 0, rows = 0;
    int advance = 0;
    std::vector<uint8_t> bits;  // rows × width
};

// The lines of a text set in one font: their advances, the line height and the rendered glyphs.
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

    // Adds the text's coverage (0 none .. 255 full) into plane, a width × height area of bytes,
    // rows top first, whose top-left corner lies at (originX, originY) of the text's own
    // coordinates. Line i has its left edge at lefts[i] and its top at top + i × LineHeight().
    void Render(uint8_t* plane, int width, int height, int originX, int originY,
                const std::vector<int>& lefts, int top) const;

private:
    struct PlacedGlyph {
        int x;  // pen position within the line
        const GlyphImage* image;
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
    std::vector<std::shared_ptr<const GlyphImage>> keep_;
};

}  // namespace vt
