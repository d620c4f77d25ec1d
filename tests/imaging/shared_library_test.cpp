// Libraries opened at their first use: a missing library or function says which, every time it is
// asked for, and a library that is there gives its real functions.

#include <gtest/gtest.h>
#include <zlib.h>

#include "base/SharedLibrary.h"

extern "C" int vtNoSuchZlibFunction(void);

namespace {

#define VT_TEST_ZLIB_FUNCTIONS(X) X(zlibVersion)
#define VT_TEST_WRONG_FUNCTIONS(X) X(zlibVersion) X(vtNoSuchZlibFunction)
VT_LIBRARY_API(Absent, "libvt-not-installed.so.1", VT_TEST_ZLIB_FUNCTIONS)
VT_LIBRARY_API(Zlib, "libz.so.1", VT_TEST_ZLIB_FUNCTIONS)
VT_LIBRARY_API(Wrong, "libz.so.1", VT_TEST_WRONG_FUNCTIONS)

TEST(SharedLibrary, MissingLibraryOrFunctionIsNamedAtEveryUse) {
    for (int ask = 0; ask < 2; ++ask) {
        std::string error;
        EXPECT_EQ(LoadAbsent(error), nullptr);
        EXPECT_NE(error.find("The library libvt-not-installed.so.1 could not be loaded"), std::string::npos)
            << error;
        error.clear();
        EXPECT_EQ(LoadWrong(error), nullptr);
        EXPECT_EQ(error, "The library libz.so.1 has no function vtNoSuchZlibFunction.");
    }
}

TEST(SharedLibrary, PresentLibraryGivesItsOwnFunctions) {
    std::string error;
    ASSERT_NE(LoadZlib(error), nullptr) << error;
    EXPECT_TRUE(error.empty());
    EXPECT_STREQ(Zlib().zlibVersion(), zlibVersion());
}

}  // namespace
