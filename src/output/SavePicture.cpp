#include "output/SavePicture.h"

#include <cctype>
#include <vector>

#include "app/FileUtil.h"

namespace vt {

namespace {

bool EndsWithJpgNoCase(const std::string& path) {
    if (path.size() < 3) return false;
    std::string tail = path.substr(path.size() - 3);
    for (char& c : tail) c = char(std::tolower(static_cast<unsigned char>(c)));
    return tail == "jpg";
}

}  // namespace

bool SavePictureToPath(const Picture& source, const std::string& path, std::string& error,
                       int qualityOverride) {
    Picture copy(source);
    const PictureType type = PictureTypeFromExtension(path);
    // The two steps look at different things: the format found, and the literal end of the name.
    if (type == kTypeGif && copy.Bpp() > 8 && !copy.DecreaseBpp8()) {
        error = copy.LastError();
        return false;
    }
    if (EndsWithJpgNoCase(path)) {
        if (!copy.IsGrayScale()) copy.IncreaseBpp24();
        copy.SetJpegQuality(99);
    }
    if (qualityOverride >= 0 && qualityOverride <= 100) copy.SetJpegQuality(float(qualityOverride));
    std::vector<uint8_t> bytes;
    if (!copy.Encode(bytes, type)) {
        error = copy.LastError();
        return false;
    }
    // The file appears whole under its name or not at all; an existing file keeps its permissions,
    // and a FIFO or device of that name is never replaced.
    return WriteFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &error);
}

}  // namespace vt
