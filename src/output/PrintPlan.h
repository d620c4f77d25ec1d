#pragma once
// How a picture is laid onto printed pages: at the size it has on the screen (printer dots per
// inch over screen dots per inch), across as many pages as its width needs, never downwards.

#include <string>
#include <vector>

namespace vt {

// What the user is told when a print job cannot run.
inline constexpr const char* kNoResourceMessage =
    "Not enough resource for the bitmap. Either reduce the bitmap dimension or\nswitch to lower screen "
    "setting "
    "(e.g. 256-color mode), and try again.";
inline constexpr const char* kNoPrinterMessage =
    "Can not find printer. Please check installed/default printers.";
inline constexpr const char* kStartFailedMessage = "Printing error occurred. Unable to find printer.";

struct PrintMetrics {
    int widthMm = 0, heightMm = 0;  // the printable area
    int printerDpiX = 0, printerDpiY = 0;
    int screenDpiX = 96, screenDpiY = 96;
};

// One page: which columns of the picture it shows and how large they print, in printer pixels
// from the printable area's top-left corner.
struct PageSlice {
    int srcX = 0, srcWidth = 0;
    int destWidth = 0, destHeight = 0;
};

struct PrintPlan {
    int pageWidth = 0, pageHeight = 0;  // the printable area in printer pixels
    double scaleX = 0, scaleY = 0;
    int labelX = 0, labelY = 0;    // where each page's "Page:%d of %d" stands
    std::vector<PageSlice> pages;  // empty when the metrics make no sense
};

// The pages for a picture of width × height pixels.
PrintPlan PlanPrint(int width, int height, const PrintMetrics& metrics);

// The text printed on page index (from 0) of count.
std::string PageLabel(int index, int count);

}  // namespace vt
