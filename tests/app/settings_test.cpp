/*
 * Checks how start-up settings are gathered from a registry store and an ini file, how gaps get
 * defaults that are written back, and how the application object builds on the result; the last
 * tests cover path and folder helpers. Most tests build an Installation, put values or files into
 * it, load, and then compare both the settings in memory and what is left on disk. Whatever a test
 * plants must be in place before the load, because the load is what reads it and fills the gaps.
 * The platform folder test works in a forked child, since it changes the user and the environment
 * and has to end with a real exit.
 */
#include "app/Settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "TestSupport.h"
#include "app/FileUtil.h"
#include "app/IniFile.h"
#include "app/Platform.h"
#include "app/ZembraApp.h"

namespace vt {
namespace {

// A program installed in a scratch folder, with its own registry store.
struct Installation {
    // Must stay the first member: members are initialised in order of declaration, and the
    // registry's path below is taken from this folder. It is also destroyed last.
    test::TempDir dir;
    PlatformFolders folders;
    RegistryStore registry{dir.file("config/registry.ini")};

    Installation() {
        folders.program = dir.path() + "/program/";
        // With data equal to program, the settings file and the picture library land in the
        // program folder. A test can change data after construction, before it loads.
        folders.data = folders.program;
        folders.config = dir.path() + "/config/";
        folders.temp = dir.path() + "/tmp/";
        // Only the program folder is made here. The test that puts a file into the config folder
        // before its first load creates that folder itself.
        EnsureFolder(folders.program);
    }
    // Built from the program folder, not from data, so after a test moves data this still names
    // the old place and can show that nothing was written there.
    std::string settingsFile() const { return folders.program + "Varn_Tessaly.ini"; }
    // An absent value reads as "<missing>", which keeps it apart from a value that is stored but
    // empty.
    std::string Registry(const char* name) const {
        std::string v;
        return registry.Read(RegistryRoot::LocalMachine, kRegistryKey, name, v) ? v : "<missing>";
    }
};

TEST(LoadStartupSettings, EmptyRegistryAndNoSettingsFileGetDefaultsWrittenBack) {
    Installation inst;
    AppSettings s;
    LoadStartupSettings(s, inst.folders, inst.registry);

    EXPECT_EQ(s.version, "4.3.2");
    EXPECT_EQ(inst.Registry("Versions"), "4.3.2");
    EXPECT_EQ(inst.Registry("Home"), kDefaultHome);
    EXPECT_EQ(inst.Registry("Help"), kDefaultHelp);
    EXPECT_EQ(inst.Registry("Support"), kDefaultSupport);
    EXPECT_EQ(inst.Registry("UpdateCheck"), kDefaultUpdateCheck);
    EXPECT_EQ(inst.Registry("Download"), kDefaultDownload);
    EXPECT_EQ(s.updateCheck, kDefaultUpdateCheck);
    // Loading stores "0" and leaves it at that; a "1" stored beforehand survives a load, as the
    // next test shows.
    EXPECT_EQ(inst.Registry("IfFirstRun"), "0");

    const std::string lib = inst.folders.program + "Picture Library/";
    EXPECT_EQ(s.settingsFile, inst.settingsFile());
    EXPECT_EQ(s.frameFolder, lib + "Frame");
    EXPECT_EQ(s.photoFolder, lib + "Photo");
    EXPECT_EQ(s.backgroundFolder, lib + "Background");
    EXPECT_EQ(s.expressionFolder, lib + "Expression");
    // Read back from the file itself, to show that the default was stored and not just held in
    // memory. The key is spelled "BackGround", while the folder it names is "Background".
    EXPECT_EQ(ReadIniString(s.settingsFile, "Setting", "BackGround"), lib + "Background");
    EXPECT_EQ(ReadIniString(s.settingsFile, "Setting", "Expression"), lib + "Expression");
    EXPECT_EQ(s.captureDelay, 0);
    EXPECT_EQ(s.frameAutoNext, 0);
    // Without a stored value frames are laid fully opaque, so "Generate Photo" shows them.
    EXPECT_EQ(s.frameTranslucency, 255);
    EXPECT_EQ(s.printWidth, 364);
    EXPECT_EQ(s.printHeight, 274);
    // Reading never creates a library folder.
    EXPECT_FALSE(FileExists(lib));
}

TEST(LoadStartupSettings, ExistingValuesAreKept) {
    Installation inst;
    inst.registry.Write(RegistryRoot::LocalMachine, kRegistryKey, "Versions", "5.1");
    inst.registry.Write(RegistryRoot::LocalMachine, kRegistryKey, "IfFirstRun", "1");
    // Each line is a case of its own: a number with trailing letters, an entry without a value, a
    // number that is no number, and keys the load must carry along untouched.
    test::WriteFileText(inst.settingsFile(),
                        "[Setting]\nCapture_delay=5x\nPathCurrent=/home/u/Pictures\nFrame=\nPhoto=/p\n"
                        "BackGround=/b\nExpression=/e\nFrame_AutoNext=1\nFrame_translucency_value=x\n"
                        "PathMask=/mask\nAssembleId=3\n");
    AppSettings s;
    LoadStartupSettings(s, inst.folders, inst.registry);

    EXPECT_EQ(s.version, "5.1");
    EXPECT_EQ(inst.Registry("IfFirstRun"), "1");
    // The leading digits count and the rest is dropped, so "5x" gives 5.
    EXPECT_EQ(s.captureDelay, 5);
    EXPECT_EQ(s.frameTranslucency, 0);  // a stored value, even a damaged one, is the user's
    EXPECT_EQ(s.frameAutoNext, 1);
    EXPECT_EQ(s.currentPath, "/home/u/Pictures");
    EXPECT_EQ(s.photoFolder, "/p");
    EXPECT_EQ(s.maskFolder, "");  // only a project's copy sets it
    // The empty Frame entry gets the default, written into the file in place.
    const std::string frame = inst.folders.program + "Picture Library/Frame";
    EXPECT_EQ(s.frameFolder, frame);
    // The whole text is compared, so a reordered line, a tidied "5x" or an added key would fail as
    // surely as a lost one.
    EXPECT_EQ(test::ReadFileText(inst.settingsFile()),
              "[Setting]\nCapture_delay=5x\nPathCurrent=/home/u/Pictures\nFrame=" + frame +
                  "\nPhoto=/p\nBackGround=/b\nExpression=/e\nFrame_AutoNext=1\nFrame_translucency_value=x\n"
                  "PathMask=/mask\nAssembleId=3\n");
}

TEST(LoadStartupSettings, AChosenLibraryFolderIsWrittenAtOnceAndReadBack) {
    Installation inst;
    AppSettings s;
    LoadStartupSettings(s, inst.folders, inst.registry);
    // The index relies on the order of the key table: entry 2 has to be the background folder, or
    // the checks below look at the wrong member.
    const LibraryFolderKey& background = kLibraryFolderKeys[2];
    ASSERT_TRUE(SetLibraryFolder(s, background, "/home/u/My Backgrounds"));
    EXPECT_EQ(s.backgroundFolder, "/home/u/My Backgrounds");
    EXPECT_EQ(s.ownBackgroundFolder, "/home/u/My Backgrounds");
    // A second, fresh settings object sees the choice only if it reached the file.
    AppSettings again;
    LoadStartupSettings(again, inst.folders, inst.registry);
    EXPECT_EQ(again.backgroundFolder, "/home/u/My Backgrounds");
    EXPECT_EQ(again.frameFolder, s.frameFolder);  // the others as they were

    // An empty folder name is refused, and the earlier choice stays.
    EXPECT_FALSE(SetLibraryFolder(s, background, ""));
    EXPECT_EQ(s.backgroundFolder, "/home/u/My Backgrounds");
    // A settings file that cannot be written changes nothing in memory either.
    std::filesystem::remove(inst.settingsFile());
    // A folder with the file's name blocks the write even for root, whom permission bits would not
    // stop.
    std::filesystem::create_directories(inst.settingsFile());
    EXPECT_FALSE(SetLibraryFolder(s, background, "/elsewhere"));
    EXPECT_EQ(s.backgroundFolder, "/home/u/My Backgrounds");
}

// The load reports no failure to its caller, so with both stores unusable the settings must still
// come out filled with defaults.
TEST(LoadStartupSettings, UnwritableStoresLeaveDefaultsInMemory) {
    Installation inst;
    // Folders where the files should be: they can be neither read nor written.
    std::filesystem::create_directories(inst.settingsFile());
    std::filesystem::create_directories(inst.registry.file());
    AppSettings s;
    LoadStartupSettings(s, inst.folders, inst.registry);
    EXPECT_EQ(s.version, "4.3.2");
    EXPECT_EQ(s.help, kDefaultHelp);
    EXPECT_EQ(s.frameFolder, inst.folders.program + "Picture Library/Frame");
    EXPECT_EQ(s.captureDelay, 0);
}

TEST(LoadStartupSettings, ReadOnlyProgramFolderKeepsSettingsWithTheUser) {
    Installation inst;
    // Only data moves: the settings file and the library must follow it, while appFolder stays
    // with the program.
    inst.folders.data = inst.dir.path() + "/data/varn-tessaly/";
    AppSettings s;
    LoadStartupSettings(s, inst.folders, inst.registry);
    EXPECT_EQ(s.appFolder, inst.folders.program);
    EXPECT_EQ(s.settingsFile, inst.folders.data + "Varn_Tessaly.ini");
    EXPECT_EQ(s.frameFolder, inst.folders.data + "Picture Library/Frame");
    EXPECT_EQ(ReadIniString(s.settingsFile, "Setting", "Frame"), s.frameFolder);
    EXPECT_FALSE(FileExists(inst.settingsFile()));
}

// The folders the program starts with, worked out in a child process that runs as a user who may
// not write the program folder (root may write anywhere) with its own environment; the child
// reports them through a file and then exits normally, which must remove its temporary folder.
TEST(PlatformFolders, ReadOnlyProgramFolderRelativeXdgPathsAndTemporaryFolderAtExit) {
    test::TempDir dir;
    const std::string home = dir.path() + "/home", tmp = dir.path() + "/tmp", report = dir.file("report");
    EnsureFolder(home);
    EnsureFolder(tmp);
    // The child's user has to pass through the scratch folder and create entries in home and tmp.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    for (const std::string& f : {home, tmp}) ASSERT_EQ(::chmod(f.c_str(), 0777), 0);
    // The report is created here because the scratch folder, at mode 0755, lets no other user add
    // files; mode 0666 then lets the child overwrite it.
    test::WriteFileText(report, "");
    ASSERT_EQ(::chmod(report.c_str(), 0666), 0);
    const bool root = ::geteuid() == 0;
    // Without root the child cannot switch user, so the test only makes sense if this user already
    // lacks write access.
    if (!root && IsWritableFolder(ProgramFolder()))
        GTEST_SKIP() << "the program folder is writable to this user";

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first: once the user id is given up, the process may no longer change its
        // group. Codes 3 and 4 tell the parent which preparation failed, and _exit skips the exit
        // handlers on those paths.
        if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_DATA_HOME", "relative/data", 1);  // relative: ignored
        ::setenv("XDG_CONFIG_HOME", "config", 1);
        ::setenv("TMPDIR", tmp.c_str(), 1);
        const PlatformFolders f = PlatformFolders::FromEnvironment();
        std::FILE* out = std::fopen(report.c_str(), "w");
        if (!out) ::_exit(4);
        std::fprintf(out, "%s\n%s\n%s\n%s\n", f.program.c_str(), f.data.c_str(), f.config.c_str(),
                     f.temp.c_str());
        std::fclose(out);
        std::exit(0);  // a normal exit, with the exit handlers
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    const std::string text = test::ReadFileText(report);
    std::vector<std::string> lines;
    // Each newline ends one path and text after the last newline is ignored, so a complete report
    // gives exactly four entries. The size is asserted before the entries are indexed.
    for (size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
        lines.push_back(text.substr(at, nl - at));
    ASSERT_EQ(lines.size(), 4u) << text;
    EXPECT_EQ(lines[0], ProgramFolder());
    // Both XDG values were relative, so data and config fall back to their usual places under
    // HOME.
    EXPECT_EQ(lines[1], home + "/.local/share/varn-tessaly/");
    EXPECT_EQ(lines[2], home + "/.config/varn-tessaly/");
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the rest of the name open.
    EXPECT_EQ(lines[3].rfind(tmp + "/varn-tessaly-", 0), 0u) << lines[3];
    // This holds only after waitpid, because the folder is removed while the child exits.
    EXPECT_FALSE(std::filesystem::exists(lines[3])) << "the temporary folder outlived the process";
}

TEST(CZembraApp, StartUpTitleCommandLineAndTextRecord) {
    Installation inst;
    CZembraApp::Environment env;
    env.folders = inst.folders;
    // Every path the application gets points into the scratch folder, which keeps the real user's
    // files out of the test.
    env.executable = inst.folders.program + "varn-tessaly";
    env.dataHome = inst.dir.path() + "/xdg-data/";
    env.configHome = inst.dir.path() + "/xdg-config/";
    env.profileFile = inst.dir.file("config/varn-tessaly.ini");

    CZembraApp app;
    app.InitInstance({}, env, inst.registry);
    EXPECT_EQ(app.title, "Varn Tessaly Version 4.3.2");
    EXPECT_EQ(app.projectPath, "");
    EXPECT_TRUE(app.projectFiles.empty());

    const TextInfo& t = app.textInfo;
    EXPECT_EQ(t.font.faceName, "Times New Roman");
    EXPECT_EQ(t.font.charSet, 238);
    EXPECT_EQ(t.font.weight, 0);
    EXPECT_EQ(t.font.height, -36);
    EXPECT_EQ(t.fcolor, 0xA0FFFFu);
    EXPECT_EQ(t.bcolor, 0xA05000u);
    EXPECT_EQ(t.opaque, 1);
    EXPECT_EQ(t.transparency, 0.0f);
    EXPECT_EQ(t.roundRadius, 25);
    EXPECT_EQ(t.smooth, 1);
    EXPECT_EQ(t.text, "Tessaly");

    // This profile differs from the defaults checked above, so each changed value shows that its
    // key was read. The face name of 40 letters is cut to 31, and an opacity of 40 becomes 40 /
    // 100 = 0.4.
    test::WriteFileText(
        env.profileFile,
        "[TextTool]\nlfFaceName=" + std::string(40, 'F') +
            "\nlfWeight=700\nlfItalic=1\nopacity=40\nroundradius=10\nantialias=0\nfcolor=255\n");
    // The second argument is the project although the first is empty, and the third has no effect.
    // A relative path is completed with the current folder.
    app.InitInstance({"", "relative/My Trip.varnPrj", "ignored"}, env, inst.registry);
    EXPECT_EQ(app.textInfo.font.faceName, std::string(31, 'F'));
    EXPECT_EQ(app.textInfo.font.weight, 700);
    EXPECT_EQ(app.textInfo.font.italic, 1);
    EXPECT_FLOAT_EQ(app.textInfo.transparency, 0.4f);
    EXPECT_EQ(app.textInfo.roundRadius, 10);
    EXPECT_EQ(app.textInfo.smooth, 0);
    EXPECT_EQ(app.textInfo.fcolor, 255u);
    // The profile has no entry for this one, so the default stays.
    EXPECT_EQ(app.textInfo.font.charSet, 238);
    EXPECT_EQ(app.projectPath, std::filesystem::current_path().string() + "/relative/My Trip.varnPrj");
}

// Settings files padded past what one may be are not read at start-up: the program starts on its
// defaults, has a message for each such file, and leaves the files exactly as they were.
TEST(CZembraApp, StartUpLeavesTooLargeSettingsFilesAloneAndSaysSo) {
    Installation inst;
    CZembraApp::Environment env;
    env.folders = inst.folders;
    env.executable = inst.folders.program + "varn-tessaly";
    env.dataHome = inst.dir.path() + "/xdg-data/";
    env.configHome = inst.dir.path() + "/xdg-config/";
    env.profileFile = inst.dir.file("config/varn-tessaly.ini");
    std::string settings = "[Setting]\nFrame=/mine\nCapture_delay=5\n";
    // One byte over the limit. The padding is blank lines, so the entries would be perfectly
    // readable if the file were opened after all.
    settings.resize(size_t(kMaxIniFileBytes) + 1, '\n');
    std::string profile = "[TextTool]\nlfWeight=700\n";
    profile.resize(size_t(2) << 20, '\n');
    EnsureFolder(inst.folders.config);
    test::WriteFileText(inst.settingsFile(), settings);
    test::WriteFileText(env.profileFile, profile);

    CZembraApp app;
    app.InitInstance({}, env, inst.registry);
    // The messages come in a fixed order, the settings file before the profile.
    EXPECT_EQ(app.settingsMessages, (std::vector<std::string>{IniTooLargeMessage(inst.settingsFile()),
                                                              IniTooLargeMessage(env.profileFile)}));
    EXPECT_EQ(Settings().captureDelay, 0);
    EXPECT_EQ(Settings().frameFolder, inst.folders.program + "Picture Library/Frame");
    EXPECT_EQ(app.textInfo.font.weight, 0);
    // A plain comparison inside EXPECT_TRUE keeps a failure from printing the whole padded text.
    EXPECT_TRUE(test::ReadFileText(inst.settingsFile()) == settings);
    EXPECT_TRUE(test::ReadFileText(env.profileFile) == profile);

    // With a file of normal size the next start reads it, carriage returns included. The messages
    // must be replaced, not added to, so only the profile's remains.
    test::WriteFileText(inst.settingsFile(), "[Setting]\r\nCapture_delay=5\r\n");
    app.InitInstance({}, env, inst.registry);
    EXPECT_EQ(app.settingsMessages, std::vector<std::string>{IniTooLargeMessage(env.profileFile)});
    EXPECT_EQ(Settings().captureDelay, 5);
}

TEST(FileUtil, PathParts) {
    // The odd cases: a dot in a folder name starts no extension, a leading dot belongs to the
    // name, and of several dots only the last counts.
    struct Case {
        const char* path;
        PathPart part;
        const char* expected;
    } cases[] = {
        {"/a/b/Photo.JPG", PathPart::Folder, "/a/b/"},
        {"/a/b/Photo.JPG", PathPart::Name, "Photo"},
        {"/a/b/Photo.JPG", PathPart::Extension, ".JPG"},
        {"/a/b/Photo.JPG", PathPart::NameAndExtension, "Photo.JPG"},
        {"/a/b/Photo.JPG", PathPart::DriveAndFolder, "/a/b/"},
        {"/a/b/Photo.JPG", PathPart::Drive, ""},
        {"/a.d/file", PathPart::Extension, ""},
        {"/a/.hidden", PathPart::Name, ".hidden"},
        {"name.tar.gz", PathPart::Extension, ".gz"},
        {"name.tar.gz", PathPart::Folder, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetPathPart(c.path, c.part), c.expected) << c.path << " " << int(c.part);
    EXPECT_EQ(GetExtension("/x/Photo.JPG"), "JPG");
    // Unlike the Extension part above, GetExtension leaves out the dot, and it hands back the
    // whole name when there is none. A caller cannot take an empty result as the sign of a missing
    // extension.
    EXPECT_EQ(GetExtension("noextension"), "noextension");
}

TEST(FileUtil, FoldersAndListing) {
    test::TempDir dir;
    EXPECT_TRUE(EnsureFolder(dir.path() + "/one/two/three"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/one/two/three"));
    // A folder that is already there counts as success, with or without the closing slash.
    EXPECT_TRUE(EnsureFolder(dir.path() + "/one/two/three/"));

    test::WriteFileText(dir.file("one/Beach.JPG"), "x");
    test::WriteFileText(dir.file("one/frame.bmp"), "x");
    // The stale entry shows that listing replaces the contents instead of appending.
    std::vector<std::string> list{"stale"};
    ListFolderFiles(dir.path() + "/one", list);
    // The order of a listing is not relied on, hence the sort. The subfolder "two" must not appear
    // among the files.
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, (std::vector<std::string>{dir.path() + "/one/Beach.JPG", dir.path() + "/one/frame.bmp"}));
    // A missing folder must empty the list too, or the caller would go on with the previous
    // folder's files.
    ListFolderFiles(dir.path() + "/missing", list);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(FileExists(dir.file("one/Beach.JPG")));
    EXPECT_FALSE(FileExists(dir.file("one/beach.jpg")));
    EXPECT_FALSE(FileExists(""));
}

}  // namespace
}  // namespace vt
