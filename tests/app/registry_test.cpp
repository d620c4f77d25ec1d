// The registry store shared by programs that run at the same time, and the values it starts with.

#include "app/Registry.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "TestSupport.h"
#include "app/FileUtil.h"
#include "app/Settings.h"

namespace vt {
namespace {

// Starts count processes that each wait until all are there, then run body(i) at the same moment;
// returns their exit codes.
std::vector<int> AllAtOnce(int count, const std::function<int(int)>& body) {
    int go[2];
    EXPECT_EQ(::pipe(go), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(go[1]);
            char c;
            while (::read(go[0], &c, 1) > 0) {
            }
            ::_exit(body(i));
        }
        children.push_back(pid);
    }
    ::close(go[0]);
    ::close(go[1]);  // the end of the pipe wakes every child at once
    std::vector<int> codes;
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    return codes;
}

std::string Value(const RegistryStore& store, const std::string& name) {
    std::string v;
    return store.Read(RegistryRoot::LocalMachine, kRegistryKey, name, v) ? v : "<missing>";
}

TEST(RegistryStore, ProgramsWritingAtOnceKeepEachOthersValues) {
    test::TempDir dir;
    RegistryStore store(dir.file("config/registry.ini"));
    constexpr int kPrograms = 8;
    AllAtOnce(kPrograms, [&](int i) {
        RegistryStore mine(store.file());
        return mine.Write(RegistryRoot::LocalMachine, kRegistryKey, "Value" + std::to_string(i),
                          std::to_string(i))
                   ? 0
                   : 1;
    });
    for (int i = 0; i < kPrograms; ++i)
        EXPECT_EQ(Value(store, "Value" + std::to_string(i)), std::to_string(i)) << "a write was lost";
}

TEST(RegistryStore, ReplaceIfChangesTheValueForOneProgramOnly) {
    test::TempDir dir;
    RegistryStore store(dir.file("registry.ini"));
    // What the value must read: blanks around it do not count; a missing value is no match.
    EXPECT_FALSE(store.ReplaceIf(RegistryRoot::LocalMachine, kRegistryKey, "IfFirstRun", "0", "1"));
    EXPECT_EQ(Value(store, "IfFirstRun"), "<missing>");
    ASSERT_TRUE(store.Write(RegistryRoot::LocalMachine, kRegistryKey, "IfFirstRun", " 0 "));
    EXPECT_TRUE(store.ReplaceIf(RegistryRoot::LocalMachine, kRegistryKey, "IfFirstRun", "0", "1"));
    EXPECT_EQ(Value(store, "IfFirstRun"), "1");
    EXPECT_FALSE(store.ReplaceIf(RegistryRoot::LocalMachine, kRegistryKey, "IfFirstRun", "0", "1"));

    ASSERT_TRUE(store.Write(RegistryRoot::LocalMachine, kRegistryKey, "IfFirstRun", "0"));
    const std::vector<int> codes = AllAtOnce(8, [&](int) {
        RegistryStore mine(store.file());
        return mine.ReplaceIf(RegistryRoot::LocalMachine, kRegistryKey, "IfFirstRun", "0", "1") ? 0 : 1;
    });
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 0), 1) << "programs that took the value";
    EXPECT_EQ(Value(store, "IfFirstRun"), "1");
}

// Nobody is asked for an update until someone names the address; the value is there to fill in.
TEST(LoadStartupSettings, NoUpdateAddressUntilOneIsConfigured) {
    test::TempDir dir;
    PlatformFolders folders;
    folders.program = folders.data = dir.path() + "/program/";
    folders.config = dir.path() + "/config/";
    folders.temp = dir.path() + "/tmp/";
    EnsureFolder(folders.program);
    RegistryStore registry(folders.config + "registry.ini");
    AppSettings s;
    LoadStartupSettings(s, folders, registry);
    EXPECT_EQ(s.updateCheck, "");
    EXPECT_EQ(Value(registry, "UpdateCheck"), "");
    EXPECT_NE(test::ReadFileText(registry.file()).find("\nUpdateCheck=\"\"\n"), std::string::npos)
        << test::ReadFileText(registry.file());

    // As the README says: an address put into that line by hand is read at the next start.
    std::string text = test::ReadFileText(registry.file());
    const std::string empty = "UpdateCheck=\"\"";
    text.replace(text.find(empty), empty.size(), "UpdateCheck=\"https://example.org/update.txt\"");
    test::WriteFileText(registry.file(), text);
    LoadStartupSettings(s, folders, registry);
    EXPECT_EQ(s.updateCheck, "https://example.org/update.txt");
}

}  // namespace
}  // namespace vt
