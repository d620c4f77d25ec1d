#pragma once
// A print job as a PDF document: each page of the plan holds its slice of the picture at the
// printer's scale inside the printable area, and its page text. Printer queues take PDF as it is,
// so the command line prints without a window system.

#include <cstdint>
#include <vector>

#include "imaging/Picture.h"
#include "output/PrintPlan.h"

namespace vt {

// The paper and where on it the printable area lies, in points (1/72 inch).
struct PaperArea {
    double width = 595.28, height = 841.89;  // A4
    double left = 0, top = 0;                // the printable area's top-left corner
};

// The document for picture laid out by plan (made with the same metrics, whose printer dots per
// inch turn printer pixels into points). False for an empty plan.
bool WritePrintPdf(const Picture& picture, const PrintPlan& plan, const PrintMetrics& metrics,
                   const PaperArea& paper, std::vector<uint8_t>& out);

// Where one picture goes on its page, in points from the paper's top-left corner.
struct PagePlace {
    double left = 0, top = 0, width = 0, height = 0;
};

// The picture fitted and centred in the printable area of printableWidth × printableHeight points
// (from paper.left, paper.top) at widthMm × heightMm, made smaller where the area is.
PagePlace PlaceOnPage(const PaperArea& paper, double printableWidth, double printableHeight, double widthMm,
                      double heightMm);

// A document of one page holding the picture at place, without a page text. False for an empty
// picture or place.
bool WritePagePdf(const Picture& picture, const PagePlace& place, const PaperArea& paper,
                  std::vector<uint8_t>& out);

}  // namespace vt
