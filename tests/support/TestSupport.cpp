/*
 * Gives the tests temporary folders, whole-file reading and writing, child programs, and
 * ImageMagick as a second reader of pictures. Magick and MagickDecode both go through RunProgram
 * and judge by its exit code. PictureRgba and ShownRgba bring a Picture into the layout
 * MagickDecode delivers, RGBA with the top row first, so that the two can be compared byte by
 * byte, for instance by MaxChannelDifference.
 */
#include "TestSupport.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "imaging/Picture.h"

// POSIX leaves this declaration to the program; RunProgram hands it on so that the child gets the
// test's environment.
extern char** environ;

namespace vt::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/vt-test-XXXXXX";
    // mkdtemp creates only the last folder of the path, so its parent must exist already.
    fs::create_directories(fs::path(pattern).parent_path());
    // mkdtemp writes the chosen name over the X's, so it needs a writable buffer ending in a null.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = buf.data();
}

TempDir::~TempDir() {
    // Errors go into ec because an exception leaving a destructor would end the program.
    std::error_code ec;
    // Tests may leave read-only folders behind; give the owner rights back before removing.
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

// A file that cannot be opened gives an empty vector, just as an empty file does.
std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string ReadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

void WriteFileText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// argv must name at least the program, which is looked up in PATH. What the program prints is
// appended to output; without output it goes to the test's own standard output. Returns the exit
// code, or -1 when the program could not be started or was ended by a signal.
int RunProgram(const std::vector<std::string>& argv, std::string* output) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int pipefd[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output) {
        if (pipe(pipefd) != 0) return -1;
        // These actions run in the child, in the order they were added: standard output becomes
        // the pipe, then the unused read end is closed.
        posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipefd[0]);
    }
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (output) {
        // The parent's write end must go before reading, or the loop would never see the end of
        // the pipe. The pipe is emptied before waitpid, because a child that fills it blocks until
        // someone reads.
        close(pipefd[1]);
        if (rc == 0) {
            char buf[4096];
            ssize_t n;
            while ((n = read(pipefd[0], buf, sizeof buf)) > 0) output->append(buf, size_t(n));
        }
        close(pipefd[0]);
    }
    if (rc != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool MagickDecode(const std::string& path, uint32_t& width, uint32_t& height, std::vector<uint8_t>& rgba) {
    std::string size;
    // Raw RGBA carries no size, so identify is asked first. "[0]" picks the first frame;
    // ImageMagick itself turns the backslash and n into a line break.
    if (RunProgram({"/usr/bin/identify", "-format", "%w %h\\n", path + "[0]"}, &size) != 0) return false;
    std::istringstream in(size);
    if (!(in >> width >> height) || width == 0 || height == 0) return false;
    std::string raw;
    if (RunProgram({kMagick, path + "[0]", "-depth", "8", "rgba:-"}, &raw) != 0) return false;
    // A 320 x 240 picture must give exactly 307200 bytes. rgba is touched only after this check,
    // while width and height may already be set when false is returned.
    if (raw.size() != size_t(width) * height * 4) return false;
    rgba.assign(raw.begin(), raw.end());
    return true;
}

std::vector<uint8_t> PictureRgba(const Picture& picture) {
    std::vector<uint8_t> out;
    out.reserve(size_t(picture.Width()) * picture.Height() * 4);
    for (uint32_t row = 0; row < picture.Height(); ++row) {
        // Row 0 of a Picture is its bottom row: at height 3 the rows are read as 2, 1, 0.
        uint32_t y = picture.Height() - 1 - row;
        for (uint32_t x = 0; x < picture.Width(); ++x) {
            Rgba c = picture.PixelColor(x, y);
            out.insert(out.end(), {c.r, c.g, c.b, c.a});
        }
    }
    return out;
}

bool Magick(std::vector<std::string> args) {
    args.insert(args.begin(), kMagick);
    return RunProgram(args) == 0;
}

std::vector<uint8_t> ShownRgba(const Picture& p) {
    std::vector<uint8_t> rgba = PictureRgba(p);
    // Only the alpha is cleared; the colours stay. At width 5, x 2 in row 1 from the top has its
    // alpha at byte (5 + 2) * 4 + 3 = 31.
    for (uint32_t row = 0; row < p.Height(); ++row)
        for (uint32_t x = 0; x < p.Width(); ++x)
            if (p.IsSeeThrough(x, p.Height() - 1 - row)) rgba[(size_t(row) * p.Width() + x) * 4 + 3] = 0;
    return rgba;
}

int MaxChannelDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, bool ignoreAlpha) {
    // Different sizes count as the largest possible difference, so a tolerance below 255 refuses
    // them.
    if (a.size() != b.size()) return 255;
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        if (ignoreAlpha && i % 4 == 3) continue;
        worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    }
    return worst;
}

std::string ArtifactsDir() {
    const char* d = std::getenv("VT_ARTIFACTS");
    // Without VT_ARTIFACTS the folder lies under the current working directory.
    std::string dir = d ? d : "artifacts";
    fs::create_directories(dir);
    return dir;
}

}  // namespace vt::test
