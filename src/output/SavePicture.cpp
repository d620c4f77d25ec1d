#include "output/SavePicture.h"

#include <cctype>

namespace vt {

namespace {

bool EndsWithJpgNoCase(const std::string& path) {
    if (path.size() < 3) return false;
    std::string tail = path.substr(path.size() - 3);
    for (char& c : tail) c = char(std::tolower(static_cast<unsigned char>(c)));
    return tail == "jpg";
}

}  // namespace

bool SavePictureToPath(const Picture& source, const std::string& path, std::string& error, int qualityOverride) {
    Picture copy(source);
    const int type = PictureTypeFromExtension(path);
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
    if (!copy.Save(path, type)) {
        error = copy.LastError();
        return false;
    }
    return true;
}

}  // namespace vt
