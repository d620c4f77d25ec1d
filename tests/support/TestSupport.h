#pragma once
// Small helpers shared by the tests: private scratch folders, whole-file I/O, running a tool.

#include <cstdint>
#include <string>
#include <vector>

namespace vt {
class Picture;
}

namespace vt::test {

// A fresh folder under $TMPDIR, removed with everything in it when the object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }  // no trailing separator
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::vector<uint8_t> ReadFileBytes(const std::string& path);
std::string ReadFileText(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& data);
void WriteFileText(const std::string& path, const std::string& text);

// Runs a program directly (no shell) and returns its exit code, -1 when it could not run.
// Its standard output is stored in *output when given.
int RunProgram(const std::vector<std::string>& argv, std::string* output = nullptr);

// ImageMagick's converter, called by its full path (another "convert" may come first on PATH).
inline const char* kMagick = "/usr/bin/convert";

// Runs ImageMagick's converter with these arguments; true when it succeeded.
bool Magick(std::vector<std::string> args);

// Pixels as ImageMagick decodes them: RGBA, 8 bits a channel, top row first. False when
// ImageMagick cannot read the file. The first frame only.
bool MagickDecode(const std::string& path, uint32_t& width, uint32_t& height, std::vector<uint8_t>& rgba);
// Our picture in the same form (alpha 255 where the picture has no alpha plane).
std::vector<uint8_t> PictureRgba(const Picture& picture);
// The same as a viewer shows it: see-through pixels have alpha 0.
std::vector<uint8_t> ShownRgba(const Picture& picture);
// Largest difference of any channel between two RGBA buffers of the same size (255 when the
// sizes differ); alpha is ignored when ignoreAlpha.
int MaxChannelDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, bool ignoreAlpha = false);

// A folder for screenshots and other things to look at.
std::string ArtifactsDir();

}  // namespace vt::test
