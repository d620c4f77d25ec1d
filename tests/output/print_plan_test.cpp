/*
 * Checks how PlanPrint cuts a picture into page-wide slices and scales them from screen to printer
 * pixels, with the metrics passed in directly so that no printer is needed. One test compares
 * whole slice lists for a table of widths; the other checks scale, page size, label place and
 * text, and input that gives no pages.
 */
#include <gtest/gtest.h>

#include "output/PrintPlan.h"

namespace vt {
namespace {

// A printable width of 254 mm is 10 inches: 960 printer pixels at 96 dpi, 6000 at 600 dpi.
constexpr PrintMetrics kAt96{254, 200, 96, 96, 96, 96};
// The scale is printer over screen resolution, 600 / 96 = 6.25, so a page 6000 printer pixels wide
// still takes 960 picture pixels.
constexpr PrintMetrics kAt600{254, 200, 600, 600, 96, 96};

TEST(PrintPlan, PagesAcrossAndTheirSlices) {
    struct Case {
        const char* what;
        PrintMetrics metrics;
        int width;
        // Scaled sizes lose their fraction: 50 rows × 6.25 = 312.5 gives 312, and one column gives
        // 6.
        std::vector<PageSlice> pages;
    } cases[] = {
        {"exactly one page wide", kAt96, 960, {{0, 960, 960, 50}}},
        {"one printer pixel more", kAt96, 961, {{0, 960, 960, 50}, {960, 1, 1, 50}}},
        {"narrower than the page: a whole slice, blank past the edge", kAt600, 361, {{0, 960, 6000, 312}}},
        {"exactly one page at 600 dpi", kAt600, 960, {{0, 960, 6000, 312}}},
        {"one picture pixel more at 600 dpi", kAt600, 961, {{0, 960, 6000, 312}, {960, 1, 6, 312}}},
        {"the last page's strip at the same scale",
         kAt600,
         2000,
         {{0, 960, 6000, 312}, {960, 960, 6000, 312}, {1920, 80, 500, 312}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PrintPlan plan = PlanPrint(c.width, 50, c.metrics);
        // Stops here on a wrong count, before the loop indexes past the shorter list.
        ASSERT_EQ(plan.pages.size(), c.pages.size());
        for (size_t i = 0; i < c.pages.size(); ++i) {
            EXPECT_EQ(plan.pages[i].srcX, c.pages[i].srcX) << i;
            EXPECT_EQ(plan.pages[i].srcWidth, c.pages[i].srcWidth) << i;
            EXPECT_EQ(plan.pages[i].destWidth, c.pages[i].destWidth) << i;
            EXPECT_EQ(plan.pages[i].destHeight, c.pages[i].destHeight) << i;
        }
    }
}

TEST(PrintPlan, ScaleLabelAndCutOffAtTheBottom) {
    // 96 dpi screen, 600 dpi printer: 361 picture pixels print 2256 printer pixels (95.5 mm) wide.
    const PrintPlan plan = PlanPrint(361, 5000, kAt600);
    EXPECT_DOUBLE_EQ(plan.scaleX, 6.25);
    EXPECT_EQ(int(361 * plan.scaleX), 2256);
    EXPECT_EQ(plan.pageWidth, 6000);
    EXPECT_EQ(plan.pageHeight, 4724);  // 200 mm
    EXPECT_EQ(plan.labelX, 5400);
    EXPECT_EQ(plan.labelY, 4676);
    // Taller than the page: cut off, no page below.
    ASSERT_EQ(plan.pages.size(), 1u);
    EXPECT_EQ(plan.pages[0].destHeight, 31250);
    EXPECT_GT(plan.pages[0].destHeight, plan.pageHeight);

    // The page index counts from 0, the printed number from 1.
    EXPECT_EQ(PageLabel(0, 2), "Page:1 of 2");
    EXPECT_EQ(PageLabel(1, 2), "Page:2 of 2");
    EXPECT_TRUE(PlanPrint(0, 10, kAt600).pages.empty());
    EXPECT_TRUE(PlanPrint(10, 10, PrintMetrics{}).pages.empty());
}

}  // namespace
}  // namespace vt
