// The whole program started the way the desktop starts it, inside this process: the command line,
// start-up, the main window's first show.

#include "main/Program.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/IniFile.h"
#include "app/Registry.h"
#include "app/Settings.h"
#include "app/ZembraApp.h"
#include "project/ProjectFile.h"

namespace vt {
namespace {

TEST(Program, ProjectNamedByBytesThatAreNoUtf8Opens) {
    test::TempDir dir;
    // "Ferienbild\xe9" in Latin-1: a valid file name, but no valid UTF-8.
    const std::string project = dir.path() + "/Ferienbild\xe9.VarnPrj";
    const std::string ini = dir.file("settings.ini");
    test::WriteFileText(ini, "[Setting]\nAssembleId=3\nAssembleUsed=\n");
    ASSERT_TRUE(PackFiles({ini}, project));
    // No help page on this start.
    RegistryStore::User().Write(RegistryRoot::LocalMachine, kRegistryKey, "IfFirstRun", "1");
    RegistryStore::User().Write(RegistryRoot::LocalMachine, kRegistryKey, "UpdateCheck", "");

    std::string seenPath;
    int seenTemplate = -1;
    ProgramOptions options;
    options.onFirstPaint = [&] {
        seenPath = App().projectPath;
        // Unpacked into the private temporary folder, which goes at exit.
        if (!App().projectFiles.empty())
            seenTemplate = ReadIniInt(App().projectFiles[0], kSettingSection, "AssembleId");
        QApplication::quit();
    };
    std::vector<std::string> words{"varn-tessaly", "-platform", "offscreen", project};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    EXPECT_EQ(RunVarnTessaly(int(words.size()), argv.data(), options), 0);

    EXPECT_EQ(seenPath, project);
    EXPECT_EQ(seenTemplate, 3) << "the project was not opened";
}

}  // namespace
}  // namespace vt
