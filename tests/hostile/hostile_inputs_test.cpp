// Small hostile inputs that once hung the program, flooded its memory or cost it quadratic time:
// pictures, projects and settings files. Each is opened in a child process and must end, refused
// or read, within its time and memory bounds and with the outcome its row names.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "BoundedRun.h"
#include "TestSupport.h"
#include "app/FileUtil.h"
#include "app/IniFile.h"
#include "app/Settings.h"
#include "app/TextInfo.h"
#include "canvas/Composition.h"
#include "project/ProjectFile.h"

namespace vt {
namespace {

struct HostileInput {
    const char* name;
    // Writes the input's files into the scratch folder given; outside the bounds, so that a row's
    // time and memory are those of opening it. May be empty.
    std::function<void(const std::string& scratch)> prepare;
    // Opens the input and reports the outcome as text, which the row's expected text must match.
    std::function<std::string(const std::string& scratch)> open;
    std::string expected;
};

// Picture files.
std::vector<HostileInput> PictureFiles() { return {}; }

// Projects and settings files.

// A file of head followed by count copies of fill, written in pieces so that building it costs
// the test no memory.
bool WritePadded(const std::string& path, const std::string& head, char fill, uint64_t count) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(head.data(), 1, head.size(), f) == head.size();
    const std::string piece(size_t(1) << 20, fill);
    for (uint64_t left = count; ok && left > 0;) {
        const size_t n = size_t(std::min<uint64_t>(left, piece.size()));
        ok = std::fwrite(piece.data(), 1, n, f) == n;
        left -= n;
    }
    return std::fclose(f) == 0 && ok;
}

std::string LengthOf(uint64_t n) { return {char(n), char(n >> 8), char(n >> 16), char(n >> 24)}; }

// An RLE8 bitmap of width × height (width a multiple of 255 plus a rest) in runs of one colour:
// a few hundred kilobytes that claim a picture of many megapixels.
std::string RleBitmap(uint32_t width, uint32_t height) {
    std::string rows;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; x += 255) rows += {char(std::min<uint32_t>(255, width - x)), char(1)};
        rows += {char(0), char(0)};
    }
    rows += {char(0), char(1)};
    const uint32_t offBits = 14 + 40 + 256 * 4;
    std::string bmp = "BM" + LengthOf(offBits + rows.size()) + LengthOf(0) + LengthOf(offBits);
    bmp += LengthOf(40) + LengthOf(width) + LengthOf(height) + std::string{1, 0, 8, 0} + LengthOf(1) +
           LengthOf(rows.size()) + LengthOf(0) + LengthOf(0) + LengthOf(256) + LengthOf(0);
    for (int i = 0; i < 256; ++i) bmp += {char(i), char(i), char(i), 0};
    return bmp + rows;
}

uint64_t SizeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? uint64_t(st.st_size) : 0;
}

// The program's own settings file padded with newlines, read as start-up reads it.
const std::string kSettingsHead = "[Setting]\nFrame=/my/frames\nCapture_delay=4\n";

void WritePaddedSettings(const std::string& scratch, uint64_t newlines) {
    WritePadded(scratch + "/" + kSettingsFileName, kSettingsHead, '\n', newlines);
}

std::string OpenPaddedSettings(const std::string& scratch, uint64_t newlines) {
    AppSettings s;
    s.dataFolder = scratch + "/";
    s.settingsFile = s.dataFolder + kSettingsFileName;
    if (SizeOf(s.settingsFile) == 0) return "not written";
    LoadLibrarySettings(s);
    return std::string(IniFileTooLarge(s.settingsFile) ? "refused" : "read") + ", delay " +
           std::to_string(s.captureDelay) +
           (s.frameFolder == "/my/frames" ? ", own frames" : ", default frames") +
           (SizeOf(s.settingsFile) == kSettingsHead.size() + newlines ? ", kept" : ", changed");
}

std::string Unpacked(const UnpackResult& r, const std::vector<std::string>& files) {
    return std::to_string(files.size()) + " files" + (r.message.empty() ? "" : ": " + r.message);
}

std::vector<HostileInput> ProjectsAndSettings() {
    return {
        {"settings file followed by 100 M newlines",
         [](const std::string& scratch) { WritePaddedSettings(scratch, 100'000'000); },
         [](const std::string& scratch) { return OpenPaddedSettings(scratch, 100'000'000); },
         "refused, delay 0, default frames, kept"},
        {"settings file of 20 MB", [](const std::string& scratch) { WritePaddedSettings(scratch, 20'000'000); },
         [](const std::string& scratch) { return OpenPaddedSettings(scratch, 20'000'000); },
         "refused, delay 0, default frames, kept"},
        {"settings file with CR line ends",
         [](const std::string& scratch) {
             WritePadded(scratch + "/a.ini", "[Setting]\rCapture_delay=4\r", '\r', 500'000);
         },
         [](const std::string& scratch) {
             return std::to_string(ReadIniInt(scratch + "/a.ini", kSettingSection, "Capture_delay"));
         },
         "4"},
        {"text-tool profile followed by 100 M newlines",
         [](const std::string& scratch) {
             WritePadded(scratch + "/varn-tessaly.ini", "[TextTool]\nlfWeight=700\n", '\n', 100'000'000);
         },
         [](const std::string& scratch) {
             return "weight " + std::to_string(TextInfoFromProfile(scratch + "/varn-tessaly.ini").font.weight);
         },
         "weight 0"},
        {"project whose settings entry is followed by 100 M newlines",
         [](const std::string& scratch) {
             const std::string head = "[Setting]\nAssembleId=0\n";
             WritePadded(scratch + "/padded.varnPrj", LengthOf(head.size() + 100'000'000) + head, '\n',
                         100'000'000);
         },
         [](const std::string& scratch) {
             std::vector<std::string> files;
             return Unpacked(UnpackProject(scratch + "/padded.varnPrj", scratch + "/out", files), files);
         },
         "0 files: its settings file is larger than 1 MiB: it was not read, and nothing was unpacked"},
        {"project of 39 RLE bitmaps claiming 9000 x 9000 (26 MB)",
         [](const std::string& scratch) {
             std::string used;
             for (int i = 0; i < 13; ++i) used += std::to_string(i) + ",";
             const std::string ini = "[Setting]\nAssembleId=0\nAssembleUsed=" + used + "\n";
             const std::string bitmap = RleBitmap(9000, 9000);
             const std::string project = scratch + "/rle.varnPrj";
             std::FILE* f = std::fopen(project.c_str(), "wb");
             if (!f) return;
             const std::string first = LengthOf(ini.size()) + ini;
             std::fwrite(first.data(), 1, first.size(), f);
             for (int i = 0; i < 39; ++i) {
                 std::fwrite(LengthOf(bitmap.size()).data(), 1, 4, f);
                 std::fwrite(bitmap.data(), 1, bitmap.size(), f);
             }
             std::fclose(f);
         },
         [](const std::string& scratch) {
             const std::string project = scratch + "/rle.varnPrj";
             AppSettings settings;
             std::vector<std::string> files;
             Composition c;
             LoadSettingsOrProject(project, scratch + "/open/", files, settings, c, "/home/user");
             int filled = 0;
             for (const ComData& slot : c.slotArray()) filled += slot.used;
             return std::to_string(SizeOf(project) / 1'000'000) + " MB, " + std::to_string(files.size()) +
                    " files, template " + std::to_string(c.templateId()) + ", " + std::to_string(filled) +
                    " slots filled";
         },
         "26 MB, 40 files, template 0, 0 slots filled"},
        {"a photo unpacked into a folder holding a settings file",
         [](const std::string& scratch) {
             EnsureFolder(scratch + "/mine/");
             WritePadded(scratch + "/photo.jpg", "\xFF\xD8\xFF\xE0", 'j', 5000);
             WritePadded(scratch + "/mine/" + kSettingsFileName, "[Setting]\n", '\n', 1);
         },
         [](const std::string& scratch) {
             const std::string folder = scratch + "/mine/";
             std::vector<std::string> files;
             const std::string r = Unpacked(UnpackProject(scratch + "/photo.jpg", folder, files), files);
             return r + (SizeOf(folder + kSettingsFileName) == 11 ? ", kept" : ", lost");
         },
         "0 files: not a project: its first entry runs past the end of the file, kept"},
        {"a project cut inside a bitmap, unpacked where a 0.bmp is",
         [](const std::string& scratch) {
             const std::string ini = "[Setting]\nAssembleUsed=0,\n";
             EnsureFolder(scratch + "/mine/");
             WritePadded(scratch + "/cut.varnPrj", LengthOf(ini.size()) + ini + LengthOf(5000) + "BM", 'b', 3000);
             WritePadded(scratch + "/mine/0.bmp", "mine", 'm', 0);
         },
         [](const std::string& scratch) {
             const std::string folder = scratch + "/mine/";
             std::vector<std::string> files;
             std::string r = Unpacked(UnpackProject(scratch + "/cut.varnPrj", folder, files), files);
             r += SizeOf(folder + "0.bmp") == 4 ? ", kept" : ", lost";
             files.clear();
             r += "; " + Unpacked(UnpackProject(scratch + "/cut.varnPrj", scratch + "/new", files), files);
             return r.replace(r.find(scratch), scratch.size(), "SCRATCH");
         },
         "0 files: SCRATCH/mine/ is not empty: nothing was unpacked into it, kept; 1 files: cut "
         "short: entry 2 runs past the end of the file"},
    };
}

constexpr double kSeconds = 0.5;
constexpr uint64_t kBytes = uint64_t(100) << 20;

TEST(HostileInputs, EndWithinTheirBoundsWithTheExpectedOutcome) {
    std::vector<HostileInput> table = PictureFiles();
    for (HostileInput& row : ProjectsAndSettings()) table.push_back(std::move(row));
    // Instrumented builds run several times slower and keep freed memory in quarantine.
    const double seconds = test::InstrumentedBuild() ? kSeconds * 10 : kSeconds;
    const uint64_t bytes = test::InstrumentedBuild() ? kBytes * 4 : kBytes;
    for (const HostileInput& row : table) {
        SCOPED_TRACE(row.name);
        test::TempDir scratch;
        if (row.prepare) row.prepare(scratch.path());
        const test::BoundedOutcome o = test::RunBounded([&] { return row.open(scratch.path()); });
        // A row that does not end is told, and the rows after it are still tried.
        EXPECT_TRUE(o.finished) << (o.timedOut ? "did not end" : "the child died");
        if (!o.finished) continue;
        EXPECT_LT(o.seconds, seconds);
        EXPECT_LT(o.peakBytes, bytes);
        EXPECT_EQ(o.report, row.expected);
    }
}

}  // namespace
}  // namespace vt
