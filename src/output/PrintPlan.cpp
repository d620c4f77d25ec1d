#include "output/PrintPlan.h"

#include <cstdio>

namespace vt {

PrintPlan PlanPrint(int width, int height, const PrintMetrics& m) {
    PrintPlan plan;
    if (width <= 0 || height <= 0 || m.printerDpiX <= 0 || m.printerDpiY <= 0 || m.screenDpiX <= 0 ||
        m.screenDpiY <= 0 || m.widthMm <= 0 || m.heightMm <= 0)
        return plan;
    plan.pageWidth = int(m.widthMm * m.printerDpiX / 25.4);
    plan.pageHeight = int(m.heightMm * m.printerDpiY / 25.4);
    if (plan.pageWidth <= 0 || plan.pageHeight <= 0) return plan;
    plan.scaleX = double(m.printerDpiX) / m.screenDpiX;
    plan.scaleY = double(m.printerDpiY) / m.screenDpiY;
    plan.labelX = int(0.9 * plan.pageWidth);
    plan.labelY = int(0.99 * plan.pageHeight);
    // The page widths the picture needs, rounded up.
    const int count = int((width * plan.scaleX + plan.pageWidth - 1) / plan.pageWidth);
    const double sliceWidth = plan.pageWidth / plan.scaleX;
    const int destHeight = int(height * plan.scaleY);
    for (int i = 0; i < count; ++i) {
        PageSlice page;
        page.srcX = int(i * plan.pageWidth / plan.scaleX);
        page.destHeight = destHeight;
        if (i == count - 1 && count > 1) {
            // The rest of the picture, at the same scale: not stretched to the page width.
            page.srcWidth = int(width - i * sliceWidth);
            page.destWidth = int(page.srcWidth * plan.scaleX);
        } else {
            // A one-page picture narrower than the page still takes a whole page's slice; the
            // part past its right edge stays blank.
            page.srcWidth = int(sliceWidth);
            page.destWidth = plan.pageWidth;
        }
        plan.pages.push_back(page);
    }
    return plan;
}

std::string PageLabel(int index, int count) {
    char text[64];
    std::snprintf(text, sizeof text, "Page:%d of %d", index + 1, count);
    return text;
}

}  // namespace vt
