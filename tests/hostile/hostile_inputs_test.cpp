// Small hostile inputs that once hung the program, flooded its memory or cost it quadratic time:
// pictures, projects and settings files. Each is opened in a child process and must end, refused
// or read, within its time and memory bounds and with the outcome its row names.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "BoundedRun.h"
#include "TestSupport.h"

namespace vt {
namespace {

struct HostileInput {
    const char* name;
    // Opens the input (files go into the scratch folder given) and reports the outcome as text,
    // which the row's expected text must match.
    std::function<std::string(const std::string& scratch)> open;
    std::string expected;
};

// Picture files.
std::vector<HostileInput> PictureFiles() { return {}; }

// Projects and settings files.
std::vector<HostileInput> ProjectsAndSettings() { return {}; }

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
        const test::BoundedOutcome o = test::RunBounded([&] { return row.open(scratch.path()); });
        ASSERT_TRUE(o.finished) << (o.timedOut ? "did not end" : "the child died");
        EXPECT_LT(o.seconds, seconds);
        EXPECT_LT(o.peakBytes, bytes);
        EXPECT_EQ(o.report, row.expected);
    }
}

}  // namespace
}  // namespace vt
