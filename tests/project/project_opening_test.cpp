// Opening projects that come from elsewhere: they never touch the user's files, never decide where
// the program writes, and never make it hold more than the pictures they really carry.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "ProjectBytes.h"
#include "TestSupport.h"
#include "app/FileUtil.h"
#include "app/IniFile.h"
#include "framing/Layouts.h"
#include "project/ProjectFile.h"
#include "support/Pictures.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

using test::Bytes;
using test::Pack;

std::vector<uint8_t> Bitmap(uint32_t w, uint32_t h, Rgba c) {
    std::vector<uint8_t> bytes;
    Picture p = test::Solid(w, h, c);
    EXPECT_TRUE(p.Encode(bytes, kTypeBmp));
    return bytes;
}

struct OpeningProjects : ::testing::Test {
    test::TempDir dir;
    std::string project = dir.file("trip.varnPrj");
    std::string openWork = dir.path() + "/open/";

    // Opens the project over settings whose folders are the program's own.
    Composition Open(AppSettings& settings, std::vector<std::string>& files, ProjectOpening* out = nullptr) {
        Composition c;
        settings.appFolder = dir.path() + "/program/";
        ProjectOpening opening = LoadSettingsOrProject(project, openWork, files, settings, c, "/home/user");
        if (out) *out = opening;
        return c;
    }
};

// Unpacking writes only new files into a new or empty folder: whatever the project, a file that
// was there before is never removed or replaced, and a project cut short says so.
TEST_F(OpeningProjects, UnpackingNeverTouchesFilesItDidNotWrite) {
    const std::string ini = "[Setting]\nAssembleId=0\nAssembleUsed=0,\n";
    const std::vector<uint8_t> bitmap = Bitmap(32, 24, MakeRgb(9, 99, 199));
    std::vector<uint8_t> cutInBitmap = Pack({Bytes(ini), bitmap, bitmap});
    cutInBitmap.resize(cutInBitmap.size() - 100);
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(test::Solid(64, 48, MakeRgb(1, 2, 3)).Encode(jpeg, kTypeJpeg));
    const struct Case {
        const char* name;
        std::vector<uint8_t> project;
        std::vector<std::string> present;  // the user's files in the folder before
        UnpackResult::End end;
        std::vector<std::string> written;
    } cases[] = {
        {"a photo into a folder with a settings file",
         jpeg,
         {"Varn_Tessaly.ini"},
         UnpackResult::kNotAProject,
         {}},
        {"a cut project into a folder with 0.bmp", cutInBitmap, {"0.bmp"}, UnpackResult::kFolderInUse, {}},
        {"a whole project into a folder with other files",
         Pack({Bytes(ini), bitmap}),
         {"notes.txt"},
         UnpackResult::kFolderInUse,
         {}},
        {"a cut project into a new folder",
         cutInBitmap,
         {},
         UnpackResult::kCutShort,
         {"Varn_Tessaly.ini", "0.bmp"}},
        {"a whole project into a new folder",
         Pack({Bytes(ini), bitmap}),
         {},
         UnpackResult::kWhole,
         {"Varn_Tessaly.ini", "0.bmp"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = dir.path() + "/out" + std::to_string(n++) + "/";
        EnsureFolder(folder);
        for (const std::string& f : c.present) test::WriteFileText(folder + f, "the user's " + f);
        test::WriteFileBytes(project, c.project);
        std::vector<std::string> files;
        const UnpackResult result = UnpackProject(project, folder, files);
        EXPECT_EQ(result.end, c.end) << result.message;
        EXPECT_EQ(result.whole(), result.message.empty()) << result.message;
        for (const std::string& f : c.present) EXPECT_EQ(test::ReadFileText(folder + f), "the user's " + f);
        std::vector<std::string> expected;
        for (const std::string& f : c.written) expected.push_back(folder + f);
        EXPECT_EQ(files, expected);
        size_t entries = 0;
        for (auto& e : fs::directory_iterator(folder)) entries += (void(e), 1);
        EXPECT_EQ(entries, c.present.size() + c.written.size());
    }
    // A folder that is not there yet is made, all its levels.
    test::WriteFileBytes(project, Pack({Bytes(ini)}));
    std::vector<std::string> files;
    EXPECT_TRUE(UnpackProject(project, dir.path() + "/new/deep", files).whole());
    EXPECT_EQ(files, std::vector<std::string>{dir.path() + "/new/deep/Varn_Tessaly.ini"});
}

// A project's settings entry padded past what a settings file may be is not unpacked at all.
TEST_F(OpeningProjects, OversizedSettingsEntryIsRefused) {
    std::string ini = "[Setting]\nAssembleId=0\n";
    ini.resize(size_t(kMaxIniFileBytes) + 1, '\n');
    test::WriteFileBytes(project, Pack({Bytes(ini), Bitmap(8, 8, MakeRgb(1, 1, 1))}));
    AppSettings settings;
    settings.captureDelay = 7;
    std::vector<std::string> files;
    ProjectOpening opening;
    Open(settings, files, &opening);
    EXPECT_EQ(opening.unpack.end, UnpackResult::kSettingsTooLarge);
    EXPECT_TRUE(files.empty());
    EXPECT_EQ(settings.captureDelay, 7);
    EXPECT_FALSE(FileExists(openWork + "Varn_Tessaly.ini"));
}

// Slot pictures are bitmaps no larger than a few times what a slot shows: a larger one (or any
// other file) gives no picture, and is never decoded.
TEST_F(OpeningProjects, SlotPicturesAreBoundedBitmaps) {
    std::vector<uint8_t> png;
    ASSERT_TRUE(test::Solid(320, 240, MakeRgb(5, 6, 7)).Encode(png, kTypePng));
    const struct Case {
        const char* name;
        std::vector<uint8_t> framed;
        bool restored;
    } cases[] = {
        {"a 24-bit bitmap of 400 x 300", Bitmap(400, 300, MakeRgb(40, 50, 60)), true},
        {"a bitmap turned on its side", Bitmap(276, 364, MakeRgb(40, 50, 60)), true},
        {"a bitmap of 1500 x 1200", Bitmap(1500, 1200, MakeRgb(40, 50, 60)), false},
        {"a bitmap of 1460 x 2", Bitmap(1460, 2, MakeRgb(40, 50, 60)), false},
        {"a PNG", png, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> small = Bitmap(320, 240, MakeRgb(1, 2, 3));
        test::WriteFileBytes(
            project, Pack({Bytes("[Setting]\nAssembleId=2\nAssembleUsed=0,\n"), c.framed, small, small}));
        AppSettings settings;
        std::vector<std::string> files;
        const Composition opened = Open(settings, files);
        EXPECT_EQ(files.size(), 4u);
        EXPECT_EQ(opened.slotArray()[0].used, c.restored ? 1 : 0);
    }
}

// A slot picture larger than an opening accepts is saved reduced, so the project opens again.
TEST_F(OpeningProjects, LargeSlotPicturesAreSavedReduced) {
    Composition c;
    c.ChooseTemplate(2);
    const DeviceBitmap large = test::SolidBitmap(MakeRgb(200, 100, 50), 3000, 2000);
    c.PlaceFramedPicture(large, large, nullptr, 255);
    const std::string settingsFile = dir.file("Varn_Tessaly.ini");
    std::string message;
    ASSERT_TRUE(SaveProject(c, settingsFile, project, message)) << message;
    AppSettings settings;
    std::vector<std::string> files;
    const Composition opened = Open(settings, files);
    const ComData& slot = opened.slotArray()[0];
    ASSERT_EQ(slot.used, 1);
    EXPECT_EQ(slot.framedBitmap->Width(), 776u);  // 3 : 2 within 4 × 364 × 276 pixels
    EXPECT_EQ(slot.framedBitmap->Height(), 517u);
    EXPECT_EQ(slot.framedBitmap->PixelColor(100, 100).r, 200);
}

// A project never decides where the program writes: its library folders are only offered for the
// lists, where they differ from the listed ones and exist, and imports keep the program's own.
TEST_F(OpeningProjects, LibraryFoldersAreOfferedNeverTaken) {
    const std::string other = dir.path() + "/other", photos = dir.path() + "/photos";
    EnsureFolder(other);
    EnsureFolder(photos);
    test::WriteFileBytes(
        project, Pack({Bytes("[Setting]\nFrame=" + other + "\nPhoto=" + photos + "/\nBackGround=" +
                             dir.path() + "/missing\nExpression=" + other + "\nPathCurrent=/somewhere\n")}));
    AppSettings settings;
    for (const LibraryFolderKey& e : kLibraryFolderKeys)
        settings.*e.field = settings.*e.own = "/own/" + std::string(e.kind);
    settings.photoFolder = photos;  // listed already: not offered again
    std::vector<std::string> files;
    ProjectOpening opening;
    Open(settings, files, &opening);
    ASSERT_TRUE(opening.unpack.whole());
    EXPECT_EQ(opening.folders,
              (std::vector<FolderOffer>{{&kLibraryFolderKeys[0], other}, {&kLibraryFolderKeys[3], other}}));
    EXPECT_EQ(settings.currentPath, "/somewhere");
    for (const LibraryFolderKey& e : kLibraryFolderKeys) {
        EXPECT_EQ(settings.*e.own, "/own/" + std::string(e.kind)) << e.key;
        if (&e != &kLibraryFolderKeys[1]) {
            EXPECT_EQ(settings.*e.field, "/own/" + std::string(e.kind)) << e.key;
        }
    }
    const std::string question = FolderOfferQuestion(opening.folders);
    EXPECT_NE(question.find("Frame: " + other + "\n"), std::string::npos) << question;
    EXPECT_NE(question.find("Expression: " + other + "\n"), std::string::npos) << question;

    // The user agreed: the lists come from there, imports still go to the program's own.
    ListFromFolders(settings, opening.folders);
    EXPECT_EQ(settings.frameFolder, other);
    EXPECT_EQ(settings.expressionFolder, other);
    EXPECT_EQ(settings.backgroundFolder, "/own/Background");
    EXPECT_EQ(settings.ownFrameFolder, "/own/Frame");
    EXPECT_EQ(settings.ownExpressionFolder, "/own/Expression");
}

// A saved project keeps the permissions of the file it replaces, as saved pictures do.
TEST_F(OpeningProjects, SavesKeepThePermissionsOfTheProjectReplaced) {
    const std::string settingsFile = dir.file("Varn_Tessaly.ini");
    test::WriteFileText(settingsFile, "[Setting]\n");
    Composition c;
    c.ChooseTemplate(0);
    std::string message;
    for (mode_t mode : {mode_t(0600), mode_t(0640)}) {
        test::WriteFileText(project, "old project");
        ASSERT_EQ(::chmod(project.c_str(), mode), 0);
        ASSERT_TRUE(SaveProject(c, settingsFile, project, message)) << message;
        struct stat st {};
        ASSERT_EQ(::stat(project.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
        ASSERT_EQ(::chmod(project.c_str(), mode), 0);
        ASSERT_TRUE(PackFiles({settingsFile}, project));
        ASSERT_EQ(::stat(project.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
    }
}

// A settings file too large to be read is not packed either: the save says why.
TEST_F(OpeningProjects, SaveRefusesASettingsFileTooLargeToRead) {
    const std::string settingsFile = dir.file("Varn_Tessaly.ini");
    std::string padded = "[Setting]\n";
    padded.resize(size_t(kMaxIniFileBytes) + 10, '\n');
    test::WriteFileText(settingsFile, padded);
    Composition c;
    c.ChooseTemplate(0);
    std::string message;
    EXPECT_FALSE(SaveProject(c, settingsFile, project, message));
    EXPECT_EQ(message, IniTooLargeMessage(settingsFile));
    EXPECT_FALSE(FileExists(project));
    EXPECT_EQ(test::ReadFileText(settingsFile), padded);
}

}  // namespace
}  // namespace vt
