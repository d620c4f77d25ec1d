/*
 * Checks the registration of the project file type through what it leaves behind: registry keys, a
 * MIME package, a desktop entry and the list of default applications, all below a temporary
 * directory. One test uses an ordinary path and runs the registration twice, the next uses paths
 * that need escaping or must be refused. The last test runs the command line program and checks
 * its output and exit codes.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "app/FileTypeRegistration.h"
#include "app/FileUtil.h"
#include "app/IniFile.h"

namespace vt {
namespace {

// The search goes on one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1)) ++n;
    return n;
}

TEST(RegisterProjectFileType, WritesTheSameAssociationAtEveryStart) {
    test::TempDir dir;
    RegistryStore registry(dir.file("registry.ini"));
    FileTypeRegistration where{"/opt/Varn Tessaly/varn-tessaly", dir.path() + "/data/", dir.path() + "/config/"};
    EnsureFolder(dir.path() + "/config");
    // Someone else's default is already in the list; the last check of this test makes sure it is
    // still there.
    test::WriteFileText(dir.file("config/mimeapps.list"), "[Default Applications]\ntext/plain=editor.desktop\n");

    EXPECT_TRUE(RegisterProjectFileType(where, registry));
    const std::string first = test::ReadFileText(registry.file());
    // The second run finds everything in place: it returns false and leaves the registry file the
    // same byte for byte.
    EXPECT_FALSE(RegisterProjectFileType(where, registry));
    EXPECT_EQ(test::ReadFileText(registry.file()), first);

    // The path contains a space, so it needs quotes of its own, apart from those around the file's
    // placeholder.
    const std::string open = "\"/opt/Varn Tessaly/varn-tessaly\" \"%1\"";
    struct Case {
        const char* key;
        std::string value;
    } cases[] = {{".varnPrj", "**"},
                 {".varnPrj\\shell\\open\\command", open},
                 {"**", ""},
                 {"**\\DefaultIcon", "/opt/Varn Tessaly/varn-tessaly,0"},
                 {"**\\shell\\open\\command", open}};
    for (const Case& c : cases) {
        // Differs from the empty value expected for one of the keys, so a Read that sets nothing
        // is noticed.
        std::string v = "<missing>";
        EXPECT_TRUE(registry.Read(RegistryRoot::ClassesRoot, c.key, "", v)) << c.key;
        EXPECT_EQ(v, c.value) << c.key;
        // The closing bracket keeps the headings of subkeys out of the count.
        EXPECT_EQ(Count(first, std::string("[HKEY_CLASSES_ROOT\\") + c.key + "]"), 1u) << c.key;
    }
    // The registry is matched without regard to case, like the extension.
    std::string v;
    EXPECT_TRUE(registry.Read(RegistryRoot::ClassesRoot, ".VARNPRJ", "", v));

    const std::string mime = test::ReadFileText(dir.file("data/mime/packages/varn-tessaly.xml"));
    EXPECT_NE(mime.find("type=\"application/x-varn-tessaly-project\""), std::string::npos);
    EXPECT_NE(mime.find("<glob pattern=\"*.varnprj\"/>"), std::string::npos);
    const std::string desktop = test::ReadFileText(dir.file("data/applications/varn-tessaly.desktop"));
    EXPECT_NE(desktop.find("\nExec=\"/opt/Varn Tessaly/varn-tessaly\" %f\n"), std::string::npos);
    EXPECT_NE(desktop.find("\nMimeType=application/x-varn-tessaly-project;\n"), std::string::npos);

    const std::string list = dir.file("config/mimeapps.list");
    EXPECT_EQ(IniFileGet(list, "Default Applications", "application/x-varn-tessaly-project"), "varn-tessaly.desktop");
    EXPECT_EQ(IniFileGet(list, "Default Applications", "text/plain"), "editor.desktop");
}

TEST(RegisterProjectFileType, OddExecutablePaths) {
    // Escaping happens in two layers: a backslash goes before each special character inside the
    // quotes, then each backslash is doubled. So $ gets two backslashes in front and a backslash
    // becomes four. A percent sign is doubled, as a single one would start a field code such as
    // %f.
    EXPECT_EQ(DesktopExecLine("/a b/$x`y\"z\\w%p/run"), "\"/a b/\\\\$x\\\\`y\\\\\"z\\\\\\\\w%%p/run\" %f");

    test::TempDir dir;
    RegistryStore registry(dir.file("registry.ini"));
    // A newline in the path would add lines to the desktop entry: nothing is written there.
    FileTypeRegistration where{"/opt/evil\nExec=rm -rf ~/x", dir.path() + "/data/", dir.path() + "/config/"};
    // False here does not mean that nothing was written: the registry value is read back below.
    EXPECT_FALSE(RegisterProjectFileType(where, registry));
    EXPECT_FALSE(FileExists(dir.file("data/applications/varn-tessaly.desktop")));
    // The registry keeps the value as one entry, escaped.
    std::string v;
    ASSERT_TRUE(registry.Read(RegistryRoot::ClassesRoot, "**\\DefaultIcon", "", v));
    EXPECT_EQ(v, "/opt/evil\nExec=rm -rf ~/x,0");
    EXPECT_EQ(Count(test::ReadFileText(registry.file()), "\nExec="), 0u);
}

TEST(CommandLineTool, HelpVersionAndErrors) {
    std::string out;
    EXPECT_EQ(test::RunProgram({VT_TESSALY, "--help"}, &out), 0);
    EXPECT_NE(out.find("Usage: tessaly"), std::string::npos);
    out.clear();
    EXPECT_EQ(test::RunProgram({VT_TESSALY, "--version"}, &out), 0);
    EXPECT_EQ(out, "Varn Tessaly 4.3.2\n");
    // Exit code 2 stands for a wrong call, with no command or an unknown one; 1 for a proper
    // command that failed on its file.
    EXPECT_EQ(test::RunProgram({VT_TESSALY}), 2);
    EXPECT_EQ(test::RunProgram({VT_TESSALY, "frobnicate"}), 2);
    test::TempDir dir;
    EXPECT_EQ(test::RunProgram({VT_TESSALY, "info", dir.file("missing.png")}), 1);
}

}  // namespace
}  // namespace vt
