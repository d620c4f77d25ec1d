/*
 * Saves a composition to a project, opens it again and compares slots, pixels and settings, then
 * does the same with damaged, missing and unsavable projects. A project is a run of entries, each
 * a four-byte little-endian length and its bytes: the settings file first, then three bitmaps per
 * used slot. Saving first writes the template and used slots into the settings file, which is then
 * packed; opening unpacks the entries into a work folder and refills the slots from them. Tests
 * look at the raw bytes between these two steps, or replace them, so a mistake made alike in
 * writing and reading still shows.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <random>

#include "ProjectBytes.h"
#include "TestSupport.h"
#include "UmaskProbe.h"
#include "app/FileUtil.h"
#include "app/IniFile.h"
#include "framing/Layouts.h"
#include "project/ProjectFile.h"
#include "support/Pictures.h"

namespace vt {
namespace {

using test::Entries;
using test::Shade;

namespace fs = std::filesystem;

// A solid slot picture with one corner marked, to show the row order.
DeviceBitmap Marked(Rgba c, uint32_t w = 320, uint32_t h = 240) {
    Picture p = test::Solid(w, h, c);
    // Red, green and blue differ here, so swapped channels show up as well as flipped rows.
    p.SetPixelColor(0, 0, MakeRgb(1, 2, 3));
    return MakeDeviceBitmap(p);
}

// Every test starts with its own temporary folder holding just the settings file; the project and
// the work folder are only paths until a test saves or opens something.
struct ProjectFixture : ::testing::Test {
    test::TempDir dir;
    std::string settingsFile = dir.file("Varn_Tessaly.ini");
    std::string project = dir.file("trip.varnPrj");
    std::string openWork = dir.path() + "/open/";

    void SetUp() override {
        // The Frame key serves two opposite checks: opening a project must leave the frame folder
        // empty, while reading the program's own settings file must take /frames.
        test::WriteFileText(settingsFile, "[Setting]\nCapture_delay=3\nFrame=/frames\n");
    }

    // Fills each slot with a framed picture, a white frame and an unframed picture, in the order
    // RestoreSlot takes them. Framed and unframed use neighbouring shades, so a mix-up between the
    // two is visible: slot 1 gets Shade(1) and Shade(2).
    Composition WithSlots(int templateId, std::vector<int> usedSlots) {
        Composition c;
        c.ChooseTemplate(templateId);
        for (int slot : usedSlots)
            c.RestoreSlot(slot, Marked(Shade(slot)), Marked(MakeRgb(255, 255, 255)), Marked(Shade(slot + 1)));
        return c;
    }

    // Opens the fixture's project into a fresh composition, so whatever is in the result came from
    // the project. The program folder is set before loading because the current path is expected
    // to equal it afterwards.
    Composition Open(AppSettings& settings, std::vector<std::string>& files) {
        Composition c;
        settings.appFolder = dir.path() + "/program/";
        LoadSettingsOrProject(project, openWork, files, settings, c, "/home/user");
        return c;
    }
};

TEST_F(ProjectFixture, SlotsOneAndElevenRoundTrip) {
    std::string message;
    ASSERT_TRUE(SaveProject(WithSlots(0, {1, 11}), settingsFile, project, message)) << message;
    EXPECT_EQ(IniFileGet(settingsFile, "Setting", "AssembleUsed"), "1,11,");
    EXPECT_EQ(IniFileGet(settingsFile, "Setting", "AssembleId"), "0");

    const auto entries = Entries(test::ReadFileBytes(project));
    // One settings file and three bitmaps for each of two slots: 1 + 2 * 3 = 7.
    ASSERT_EQ(entries.size(), 7u);
    // The settings file must be packed after the slot keys were written to it, otherwise the
    // packed copy would differ from the one on disk.
    EXPECT_EQ(std::string(entries[0].begin(), entries[0].end()), test::ReadFileText(settingsFile));

    // Every slot picture is a 32-bit bitmap file laid out byte for byte.
    const std::vector<uint8_t>& bmp = entries[1];
    // 14 bytes of file header and 40 of info header make 54, then 320 * 240 pixels of four bytes;
    // rows of 32-bit pixels need no padding.
    ASSERT_EQ(bmp.size(), 54u + 320 * 240 * 4);
    // Numbers are little-endian: the width is 64 + 1 * 256 = 320, the height 240, with one plane
    // and 32 bits a pixel. The file size field at bytes 2 to 5 stays zero, so a reader cannot take
    // the length from it.
    const std::vector<uint8_t> header = {'B', 'M', 0, 0, 0, 0,   0, 0, 0, 0, 54, 0,  0, 0, 40, 0, 0,
                                         0,   64,  1, 0, 0, 240, 0, 0, 0, 1, 0,  32, 0, 0, 0,  0, 0};
    EXPECT_EQ(std::vector<uint8_t>(bmp.begin(), bmp.begin() + 34), header);
    EXPECT_EQ(std::vector<uint8_t>(bmp.begin() + 34, bmp.begin() + 54), std::vector<uint8_t>(20, 0));
    // The marked pixel (0, 0) comes first in the data, stored as blue, green, red and a zero byte;
    // the next pixel already has the plain shade.
    EXPECT_EQ(std::vector<uint8_t>(bmp.begin() + 54, bmp.begin() + 58), (std::vector<uint8_t>{3, 2, 1, 0}));
    const Rgba s = Shade(1);
    EXPECT_EQ(std::vector<uint8_t>(bmp.begin() + 58, bmp.begin() + 62),
              (std::vector<uint8_t>{s.b, s.g, s.r, 0}));

    AppSettings settings;
    std::vector<std::string> files;
    Composition opened = Open(settings, files);
    ASSERT_EQ(files.size(), 7u);
    EXPECT_EQ(files[0], openWork + "Varn_Tessaly.ini");
    // Bitmaps are numbered from 0 after the settings file, so the seventh entry is 5.bmp.
    EXPECT_EQ(files[6], openWork + "5.bmp");
    EXPECT_EQ(settings.captureDelay, 3);
    EXPECT_EQ(settings.frameFolder, "");  // a project's folders are offered, never simply taken
    EXPECT_EQ(settings.currentPath, settings.appFolder);
    EXPECT_EQ(opened.templateId(), 0);
    for (size_t i = 0; i < opened.slotArray().size(); ++i) {
        const ComData& slot = opened.slotArray()[i];
        const bool used = i == 1 || i == 11;
        EXPECT_EQ(slot.used, used ? 1 : 0) << i;
        if (!used) continue;
        EXPECT_EQ(slot.framedBitmap->PixelColor(100, 100).r, Shade(int(i)).r);
        EXPECT_EQ(slot.unframedBitmap->PixelColor(100, 100).g, Shade(int(i) + 1).g);
        EXPECT_EQ(slot.framedBitmap->PixelColor(0, 0).b, 3);
        // The zero fourth byte of each stored pixel must not be read as alpha, or the picture
        // would come back fully transparent.
        EXPECT_FALSE(slot.framedBitmap->HasAlpha());
        EXPECT_EQ(slot.opacity, 255);
        // The shown bitmap is measured against the slot's rectangle, not against the stored 320
        // pixels.
        EXPECT_EQ(slot.shown->Width(), uint32_t(slot.rect.Width()));
    }
}

// Three pictures per slot, every pixel different, and a frame kept as an 8-bit palette picture:
// each must come back from the file pixel for pixel, the last pixel of each row included.
TEST_F(ProjectFixture, ReopenedSlotsKeepFramedFrameAndUnframedPixels) {
    // Red steps by 10 along x and green by 40 along y, so seed 11 gives reds 11, 21, 31 and greens
    // 11, 51. The largest value, 200 + 40 = 240, still fits a byte, so no two pixels of a picture
    // coincide by wrapping.
    auto distinct = [](uint8_t seed) {
        Picture p = test::Solid(3, 2, MakeRgb(0, 0, 0));
        for (uint32_t y = 0; y < 2; ++y)
            for (uint32_t x = 0; x < 3; ++x)
                p.SetPixelColor(
                    x, y, MakeRgb(uint8_t(seed + 10 * x), uint8_t(seed + 40 * y), uint8_t(seed + x + 7 * y)));
        return p;
    };
    const Picture frame = test::MakePalette(8, 3, 2);
    // Guards the test itself: without a real 8-bit picture the palette case would pass without
    // being covered.
    ASSERT_EQ(frame.Bpp(), 8u);
    const Picture framed[2] = {distinct(11), distinct(101)};
    const Picture unframed[2] = {distinct(60), distinct(150)};
    const Picture frames[2] = {frame, distinct(200)};
    Composition c;
    c.ChooseTemplate(0);
    const int slots[2] = {2, 9};
    for (int k = 0; k < 2; ++k)
        c.RestoreSlot(slots[k], MakeDeviceBitmap(framed[k]), MakeDeviceBitmap(frames[k]),
                      MakeDeviceBitmap(unframed[k]));
    std::string message;
    ASSERT_TRUE(SaveProject(c, settingsFile, project, message)) << message;

    AppSettings settings;
    std::vector<std::string> files;
    const Composition opened = Open(settings, files);
    // A failed ASSERT leaves only this lambda, so the remaining pictures are still compared. Alpha
    // is left out of the comparison because the stored fourth byte carries none.
    auto same = [](const DeviceBitmap& got, const Picture& want, const char* what, int slot) {
        ASSERT_TRUE(got) << what << " of slot " << slot;
        ASSERT_EQ(got->Width(), want.Width()) << what << " of slot " << slot;
        ASSERT_EQ(got->Height(), want.Height()) << what << " of slot " << slot;
        for (uint32_t y = 0; y < want.Height(); ++y)
            for (uint32_t x = 0; x < want.Width(); ++x) {
                const Rgba a = got->PixelColor(x, y), b = want.PixelColor(x, y);
                EXPECT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b)
                    << what << " of slot " << slot << " at " << x << "," << y;
            }
    };
    for (int k = 0; k < 2; ++k) {
        const ComData& slot = opened.slotArray()[size_t(slots[k])];
        ASSERT_EQ(slot.used, 1) << slots[k];
        same(slot.framedBitmap, framed[k], "framed", slots[k]);
        same(slot.frameBitmap, frames[k], "frame", slots[k]);
        same(slot.unframedBitmap, unframed[k], "unframed", slots[k]);
    }
}

TEST_F(ProjectFixture, UsedSlotListsDecideWhatIsRefilled) {
    struct Case {
        int templateId;
        std::vector<int> saved;
        std::string used;           // written over the saved list, when not empty
        std::vector<int> expected;  // slots used after opening
    } cases[] = {
        {0, {11}, "", {11}},
        {0, {}, "", {}},
        {2, {0, 1}, "0,7,1,", {0, 1}},  // template 2 has no slot 7: loading stops there
        {4, {0, 2}, "0,2,5,", {0, 2}},  // an entry missing for slot 5
    };
    for (const Case& c : cases) {
        std::string message;
        ASSERT_TRUE(SaveProject(WithSlots(c.templateId, c.saved), settingsFile, project, message));
        if (!c.used.empty()) {
            // Rewrite the packed settings file with another used list.
            std::vector<uint8_t> bytes = test::ReadFileBytes(project);
            auto entries = Entries(bytes);
            IniText ini(std::string(entries[0].begin(), entries[0].end()));
            ini.Set("Setting", "AssembleUsed", c.used);
            std::vector<uint8_t> rebuilt;
            // Each entry's length is written anew, since the edited settings file may have grown
            // or shrunk; a length of 300 becomes the bytes 44, 1, 0, 0. The bitmap entries are put
            // back unchanged.
            auto put = [&](const std::vector<uint8_t>& e) {
                const uint32_t n = uint32_t(e.size());
                rebuilt.insert(rebuilt.end(),
                               {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)});
                rebuilt.insert(rebuilt.end(), e.begin(), e.end());
            };
            put(std::vector<uint8_t>(ini.text().begin(), ini.text().end()));
            for (size_t i = 1; i < entries.size(); ++i) put(entries[i]);
            test::WriteFileBytes(project, rebuilt);
        }
        AppSettings settings;
        std::vector<std::string> files;
        Composition opened = Open(settings, files);
        EXPECT_EQ(opened.templateId(), c.templateId);
        std::vector<int> used;
        for (size_t i = 0; i < opened.slotArray().size(); ++i)
            if (opened.slotArray()[i].used) used.push_back(int(i));
        EXPECT_EQ(used, c.expected) << "template " << c.templateId << " used " << c.used;
    }
    // The comma that ends a saved list does not add another slot.
    EXPECT_EQ(ParseUsedSlots("1,11,"), (std::vector<int>{1, 11}));
    EXPECT_EQ(ParseUsedSlots(""), std::vector<int>{});
}

TEST_F(ProjectFixture, FreeAssemblyAndFailedSavesKeepTheOldProject) {
    Composition free;
    free.ChooseTemplate(kFreeAssembly);
    std::string message;
    EXPECT_FALSE(SaveProject(free, settingsFile, project, message));
    EXPECT_EQ(message, "Can't save the project in free assembly mode");
    EXPECT_FALSE(FileExists(project));

    test::WriteFileText(project, "old project");
    test::WriteFileText(dir.file("empty"), "");
    // Packings that write nothing new: the old file stays as it was.
    const struct {
        // Packing nothing counts as success yet must not replace the project, whereas an
        // unreadable file or an empty entry fails the whole packing, even when a good file comes
        // before it.
        const char* name;
        std::vector<std::string> files;
        bool result;
    } packs[] = {
        {"settings file that cannot be read", {dir.file("missing.ini")}, false},
        {"nothing to pack", {}, true},
        {"an empty entry", {settingsFile, dir.file("empty")}, false},
    };
    for (const auto& p : packs) {
        EXPECT_EQ(PackFiles(p.files, project), p.result) << p.name;
        EXPECT_EQ(test::ReadFileText(project), "old project") << p.name;
    }
    // No temporary file is left beside it.
    size_t siblings = 0;
    // The dot at the end of the searched name keeps the project itself from being counted; only
    // names that go on after it match.
    for (auto& e : fs::directory_iterator(dir.path()))
        siblings += e.path().string().find("trip.varnPrj.") != std::string::npos;
    EXPECT_EQ(siblings, 0u);
}

TEST_F(ProjectFixture, EntriesOfAnySizeUnpackExactly) {
    test::WriteFileText(dir.file("a.ini"), "[Setting]\nAssembleId=2\nAssembleUsed=\n");
    // Five bytes, so padding or rounding of entries to an even or four-byte size would show.
    test::WriteFileText(dir.file("odd"), "12345");
    // Reset right before packing, so the count covers PackFiles and nothing earlier.
    test::umaskCalls = 0;
    ASSERT_TRUE(PackFiles({dir.file("a.ini"), dir.file("odd")}, project));
    // A new project gets the user's usual permissions, without the process's mask changed.
    EXPECT_EQ(test::umaskCalls.load(), 0);
    struct stat st {};
    ASSERT_EQ(::stat(project.c_str(), &st), 0);
    // The mask drops the file type from st_mode and keeps the permission, set-id and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, NewFileMode());
    std::vector<std::string> files;
    UnpackProject(project, openWork, files);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(test::ReadFileText(files[1]), "12345");
}

TEST_F(ProjectFixture, DamagedProjectsAreHandledSafely) {
    // A fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<uint8_t> noise(5000);
    for (uint8_t& b : noise) b = uint8_t(random());
    const std::string ini = "[Setting]\nAssembleId=0\nAssembleUsed=0,\n";
    // The size is passed apart from the content so that an entry can claim a length it does not
    // have.
    auto entry = [](const std::string& content, uint32_t size) {
        std::vector<uint8_t> out(4 + content.size());
        for (int i = 0; i < 4; ++i) out[size_t(i)] = uint8_t(size >> (8 * i));
        std::copy(content.begin(), content.end(), out.begin() + 4);
        return out;
    };
    std::vector<uint8_t> pastEnd = entry(ini, uint32_t(ini.size()));
    // Eight bytes that claim 100000: the settings entry before it is still unpacked, hence one
    // file expected, but no slot is filled.
    auto tail = entry("BM short", 100000);
    pastEnd.insert(pastEnd.end(), tail.begin(), tail.end());
    std::vector<uint8_t> hugeSize = entry(ini, 0xFFFFFFFF);
    // Lengths are right here (the text has 13 characters), so all four entries unpack and only the
    // decoding of the pictures fails.
    std::vector<uint8_t> notBitmaps = entry(ini, uint32_t(ini.size()));
    for (int i = 0; i < 3; ++i) {
        auto e = entry("not a picture", 13);
        notBitmaps.insert(notBitmaps.end(), e.begin(), e.end());
    }
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        size_t files;
    } cases[] = {
        {"empty", {}, 0},
        {"noise", noise, 0},
        {"size past the end", pastEnd, 1},
        {"size 0xFFFFFFFF", hugeSize, 0},
        {"entries that are no bitmaps", notBitmaps, 4},
    };
    for (const Case& c : cases) {
        test::WriteFileBytes(project, c.bytes);
        // Opened over a composition in use: what cannot be read must leave it as it was.
        AppSettings settings;
        settings.appFolder = dir.path() + "/program/";
        settings.captureDelay = 7;
        std::vector<std::string> files;
        Composition opened = WithSlots(3, {0});
        const DeviceBitmap before = opened.slotArray()[0].framedBitmap;
        LoadSettingsOrProject(project, openWork, files, settings, opened, "/home/user");
        // The number of files is not checked for noise, as its random bytes act as lengths; the
        // checks below hold for either outcome.
        if (c.name != std::string("noise")) {
            EXPECT_EQ(files.size(), c.files) << c.name;
        }
        // With no file unpacked, the template, the slot and the settings must be untouched. Once
        // the settings entry is out, the old assembly is replaced, and slot 0 stays unused
        // although the used list names it.
        if (files.empty()) {
            EXPECT_EQ(opened.templateId(), 3) << c.name;
            EXPECT_EQ(opened.slotArray()[0].used, 1) << c.name;
            EXPECT_EQ(opened.slotArray()[0].framedBitmap, before) << c.name;
            EXPECT_EQ(settings.captureDelay, 7) << c.name;
        } else {
            for (const ComData& slot : opened.slotArray()) EXPECT_EQ(slot.used, 0) << c.name;
        }
        // Nothing is written outside the work folder.
        for (const std::string& f : files) EXPECT_EQ(f.rfind(openWork, 0), 0u) << c.name;
        size_t outside = 0;
        for (auto& e : fs::directory_iterator(dir.path()))
            outside += e.path().filename() != "open" && e.path().filename() != "trip.varnPrj" &&
                       e.path().filename() != "Varn_Tessaly.ini";
        EXPECT_EQ(outside, 0u) << c.name;
    }
    // A project that cannot be opened changes nothing.
    std::vector<std::string> files = {"kept"};
    // The list handed in must keep its earlier content, so it may not be cleared before the
    // project has been opened.
    UnpackProject(dir.file("missing.varnPrj"), openWork, files);
    EXPECT_EQ(files, std::vector<std::string>{"kept"});
}

// An empty project path makes the loader read the program's own settings file. Keys in it replace
// the values in use, keys missing from it, such as the print width, leave them alone, and the
// current path becomes the folder passed in rather than the program folder.
TEST_F(ProjectFixture, WithoutAProjectTheSettingsFileAndTemplateZero) {
    AppSettings settings;
    settings.settingsFile = settingsFile;
    settings.printWidth = 364;
    settings.photoFolder = "/library/Photo";  // in use, and missing from the file
    Composition c;
    std::vector<std::string> files;
    LoadSettingsOrProject("", openWork, files, settings, c, "/home/user");
    EXPECT_EQ(settings.frameFolder, "/frames");
    EXPECT_EQ(settings.photoFolder, "/library/Photo");
    EXPECT_EQ(c.templateId(), 0);
    EXPECT_EQ(c.slotArray().size(), 13u);
    EXPECT_EQ(settings.currentPath, "/home/user");
    EXPECT_EQ(settings.captureDelay, 3);
    EXPECT_EQ(settings.printWidth, 364);
    EXPECT_TRUE(files.empty());
}

}  // namespace
}  // namespace vt
