/*
 * Writes one file through WriteFileAtomically and one through IniFileSet, then checks that both
 * get mode 0666 less the process's mask and that test::umaskCalls stayed at 0.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "TestSupport.h"
#include "UmaskProbe.h"
#include "app/FileUtil.h"
#include "app/IniFile.h"

namespace vt {
namespace {

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

TEST(FileCreation, NewFilesTakeTheMaskWithoutChangingIt) {
    test::TempDir dir;
    const mode_t expected = 0666 & ~ProcessUmask();
    // Cleared after ProcessUmask has run, so that only the two writes can count.
    test::umaskCalls = 0;
    ASSERT_TRUE(WriteFileAtomically(dir.file("a.txt"), "one"));
    ASSERT_TRUE(IniFileSet(dir.file("b.ini"), "Setting", "Key", "1"));
    EXPECT_EQ(test::umaskCalls.load(), 0) << "the process's mask was changed, if only for a moment";
    EXPECT_EQ(ModeOf(dir.file("a.txt")), expected);
    EXPECT_EQ(ModeOf(dir.file("b.ini")), expected);
}

}  // namespace
}  // namespace vt
