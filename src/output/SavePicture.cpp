#include "output/SavePicture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

#include "app/FileUtil.h"
#include "base/PosixFile.h"

namespace vt {

namespace {

bool EndsWithJpgNoCase(const std::string& path) {
    if (path.size() < 3) return false;
    std::string tail = path.substr(path.size() - 3);
    for (char& c : tail) c = char(std::tolower(static_cast<unsigned char>(c)));
    return tail == "jpg";
}

// The file appears whole under its name or not at all: written beside it under a temporary
// name, then renamed over it. A new file gets the user's usual permissions, an old one keeps its.
bool WriteNewContent(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temp = folder + "." + name + ".XXXXXX";
    UniqueFd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (!fd) {
        error = std::strerror(errno);
        return false;
    }
    struct stat st {};
    const mode_t mode =
        ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? mode_t(st.st_mode & 07777) : NewFileMode();
    bool ok = ::fchmod(fd.get(), mode) == 0 && WriteAll(fd.get(), bytes.data(), bytes.size()) &&
              ::fsync(fd.get()) == 0;
    ok = fd.Close() && ok;
    if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        error = std::strerror(errno);
        ::unlink(temp.c_str());
    }
    return ok;
}

}  // namespace

bool SavePictureToPath(const Picture& source, const std::string& path, std::string& error,
                       int qualityOverride) {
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
    std::vector<uint8_t> bytes;
    if (!copy.Encode(bytes, type)) {
        error = copy.LastError();
        return false;
    }
    return WriteNewContent(path, bytes, error);
}

}  // namespace vt
