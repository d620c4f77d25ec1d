#pragma once
// What every tessaly command shares: reading numbers from arguments and the one-line failure.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "imaging/Picture.h"
#include "output/PaperSize.h"
#include "render/Render.h"

namespace vt::cli {

using Args = std::vector<std::string>;

// "tessaly: WHAT: ERROR" on one line; the command's exit code.
inline int Failure(const std::string& what, const std::string& error) {
    std::fprintf(stderr, "tessaly: %s: %s\n", what.c_str(), error.c_str());
    return 1;
}

// A whole decimal number within [low, high], or false.
inline bool ParseNumber(const std::string& text, long low, long high, long& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    value = v;
    return true;
}

// tessaly effect IN OUT OP...: the editor's effects applied in order.
int EffectCommand(const Args& args);
// The effect command's lines of the usage text, every effect of the catalogue listed.
std::string EffectUsage();
// tessaly text IN OUT --text TEXT [options]: one text record drawn onto a picture.
int TextCommand(const Args& args);
// tessaly sticker IN OUT STICKER [--x X --y Y | --place N]: a sticker laid on a picture.
int StickerCommand(const Args& args);
// tessaly project save|list|unpack: projects made, listed and unpacked.
int ProjectCommand(const Args& args);
// tessaly render PROJECT OUT [--paper P] [--dpi N] [--size WxH]: the assembly at print size.
int RenderCommand(Args args);

// The print-size options: --paper P, --dpi N (300 unless given), --size WxH (pixels).
struct PrintSize {
    Paper paper;
    bool hasPaper = false;
    int dpi = kDefaultPrintDpi;
    bool hasDpi = false;
    uint32_t width = 0, height = 0;  // --size
    bool Given() const { return hasPaper || hasDpi || width; }
};
// Takes the options out of args; false, with error for the user, for a value that is not one.
bool TakePrintSize(Args& args, PrintSize& size, std::string& error);
// The paper in pixels (a 10 x 15 cm photo unless named, turned as the picture lies; or --size as
// given) and the picture's size fitted on it.
void PrintTarget(const PrintSize& size, uint32_t pictureWidth, uint32_t pictureHeight, uint32_t& paperWidth,
                 uint32_t& paperHeight, uint32_t& fittedWidth, uint32_t& fittedHeight);
// The picture centred on white paper, the paper's density dpi; with cornerSeeThrough, the pixels of
// its top-left colour show the paper (the print-photo window's plain white background).
Picture OnPaper(Picture&& picture, uint32_t paperWidth, uint32_t paperHeight, int dpi,
                bool cornerSeeThrough = false);
// "tessaly: Slot 3 prints at 96 dpi: REASON", one line each, on standard error.
void SayWarnings(const std::vector<LowResolution>& warnings);

}  // namespace vt::cli
