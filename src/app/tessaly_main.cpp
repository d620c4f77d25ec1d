// tessaly: the picture engine of Varn Tessaly on the command line.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/Settings.h"
#include "app/ZembraApp.h"
#include "imaging/Picture.h"
#include "output/SavePicture.h"

namespace {

using Args = std::vector<std::string>;

constexpr const char* kUsage =
    "Usage: tessaly COMMAND [ARGUMENTS]\n"
    "\n"
    "Commands:\n"
    "  info FILE                        size, depth, format id, palette and key of a picture\n"
    "  convert IN OUT [--quality Q]     write IN in the format of OUT's extension\n"
    "  resize IN OUT WIDTH HEIGHT       smooth resample to exactly WIDTH x HEIGHT\n"
    "  --help                           this text\n"
    "  --version                        the program's version\n";

// Exit status 2 means the command line was wrong, so the usage text follows the message; Failure
// returns 1 for a file that could not be read or written and leaves the usage out.
int UsageError(const std::string& message) {
    std::fprintf(stderr, "tessaly: %s\n%s", message.c_str(), kUsage);
    return 2;
}

int Failure(const std::string& file, const std::string& error) {
    std::fprintf(stderr, "tessaly: %s: %s\n", file.c_str(), error.c_str());
    return 1;
}

// A whole decimal number within [low, high], or false.
bool ParseNumber(const std::string& text, long low, long high, long& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtol reports overflow only through errno and does not clear it on success, so an old error
    // would otherwise reject a good number.
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    // The end pointer must have reached the terminator: "12x" stops at the x and fails, while
    // "+12" passes. The caller's value is untouched on failure.
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    value = v;
    return true;
}

int Info(const Args& args) {
    if (args.size() != 1) return UsageError("info takes one file");
    vt::Picture picture;
    if (!picture.Load(args[0], vt::PictureTypeFromExtension(args[0]))) return Failure(args[0], picture.LastError());
    std::printf("width: %u\nheight: %u\nbits per pixel: %u\ntype: %d\npalette: %u\n", picture.Width(),
                picture.Height(), picture.Bpp(), picture.Type(), picture.PaletteSize());
    // A negative index means no key. Up to 8 bits per pixel the key is printed as a palette index,
    // above that as a colour.
    if (picture.KeyIndex() < 0) {
        std::printf("key: none\n");
    } else if (picture.Bpp() <= 8) {
        std::printf("key: index %ld\n", picture.KeyIndex());
    } else {
        vt::Rgba k = picture.KeyColor();
        std::printf("key: colour %u,%u,%u\n", k.r, k.g, k.b);
    }
    std::printf("alpha: %s\n", picture.HasAlpha() ? "yes" : "no");
    return 0;
}

int Convert(const Args& args) {
    Args files;
    // Stays at -1, outside the accepted 0 to 100, unless the option is given.
    long quality = -1;
    // The option may stand before, between or after the file names; when it is repeated the last
    // value wins.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--quality") {
            if (i + 1 >= args.size() || !ParseNumber(args[i + 1], 0, 100, quality))
                return UsageError("--quality takes a number from 0 to 100");
            // Steps over the number, which would otherwise be counted as a file name.
            ++i;
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.size() != 2) return UsageError("convert takes an input and an output file");
    vt::Picture picture;
    if (!picture.Load(files[0], vt::PictureTypeFromExtension(files[0]))) return Failure(files[0], picture.LastError());
    std::string error;
    if (!vt::SavePictureToPath(picture, files[1], error, int(quality))) return Failure(files[1], error);
    return 0;
}

int Resize(const Args& args) {
    long width = 0, height = 0;
    if (args.size() != 4) return UsageError("resize takes an input, an output, a width and a height");
    // Both sizes are checked before the input is opened, so a bad number costs no decoding. The
    // range also keeps the casts to uint32_t below exact.
    if (!ParseNumber(args[2], 1, 65535, width) || !ParseNumber(args[3], 1, 65535, height))
        return UsageError("width and height must be whole numbers from 1 to 65535");
    vt::Picture picture;
    // Shrinking a JPEG decodes it at a reduced scale; nothing larger than needed is built.
    if (!picture.LoadScaled(args[0], vt::PictureTypeFromExtension(args[0]), uint32_t(width), uint32_t(height)))
        return Failure(args[0], picture.LastError());
    std::string error;
    if (!vt::SavePictureToPath(picture, args[1], error)) return Failure(args[1], error);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Args args(argv + 1, argv + argc);
    if (args.empty()) return UsageError("no command given");
    const std::string command = args.front();
    // With the command's name removed, each command counts only its own arguments: "info a.png"
    // reaches Info as one.
    args.erase(args.begin());
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (command == "--version") {
        std::printf("%s %s\n", vt::kProductName, vt::kDefaultVersion);
        return 0;
    }
    if (command == "info") return Info(args);
    if (command == "convert") return Convert(args);
    if (command == "resize") return Resize(args);
    return UsageError("unknown command \"" + command + "\"");
}
