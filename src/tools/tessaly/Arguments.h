#pragma once
// What every tessaly command shares: reading numbers from arguments and the one-line failure.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

}  // namespace vt::cli
