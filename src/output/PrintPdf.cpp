/*
 * Turns a picture into a complete PDF document in memory, either as the slices of a print plan,
 * one per page, or as a single picture placed on one page. Both public writers clear the output,
 * hand it to a PdfWriter and append objects front to back; the writer notes where each object
 * starts so that the closing table can point at it. Positions come in measured from the paper's
 * top-left corner and are turned here into PDF coordinates, which run up from the bottom-left
 * corner.
 */
#include "output/PrintPdf.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace vt {

namespace {

// Each number from 1 to the highest one begun needs its own Begin before Finish, because a gap
// would enter the table as offset 0. The output must be empty at construction: offsets are taken
// from its size and have to count from the start of the document.
class PdfWriter {
public:
    // The second line is a PDF comment of bytes above 127, which marks the document as binary for
    // tools that would otherwise treat it as text.
    explicit PdfWriter(std::vector<uint8_t>& out) : out_(out) { Text("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"); }

    void Text(const std::string& s) { out_.insert(out_.end(), s.begin(), s.end()); }
    // Starts object number n (numbers are given out in order).
    void Begin(int n) {
        if (offsets_.size() < size_t(n)) offsets_.resize(size_t(n));
        offsets_[size_t(n - 1)] = out_.size();
        Text(std::to_string(n) + " 0 obj\n");
    }
    // Closes the object too, whereas an object written with Text must bring its own endobj.
    // /Length counts the data alone, not the line break added before endstream.
    void Stream(const std::string& dictionary, const std::vector<uint8_t>& data) {
        Text("<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n");
        out_.insert(out_.end(), data.begin(), data.end());
        Text("\nendstream\nendobj\n");
    }
    void Finish(int root) {
        const size_t xref = out_.size();
        Text("xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n");
        char line[32];
        for (size_t offset : offsets_) {
            // An entry must be exactly 20 bytes, the space before the line break included, since
            // readers reach entry n by multiplying.
            std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
            Text(line);
        }
        Text("trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " /Root " + std::to_string(root) +
             " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
    }

private:
    std::vector<uint8_t>& out_;
    std::vector<size_t> offsets_;
};

// Fixed notation, because PDF numbers may not carry an exponent.
std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", v);
    return text;
}

bool Deflate(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
    // The bound covers data that does not compress at all, so the buffer cannot be too small.
    // compress2 then puts the real length into size, and the buffer is cut to it.
    uLongf size = compressBound(uLong(in.size()));
    out.resize(size);
    if (compress2(out.data(), &size, in.data(), uLong(in.size()), 6) != Z_OK) return false;
    out.resize(size);
    return true;
}

// Columns [x, x + columns) of every row, top row first, as RGB bytes.
std::vector<uint8_t> SliceRgb(const Picture& picture, int x, int columns) {
    std::vector<uint8_t> rgb;
    rgb.reserve(size_t(columns) * picture.Height() * 3);
    // The picture's row 0 is its bottom row while PDF images start at the top, so the rows are
    // read from the last down to 0.
    for (uint32_t row = picture.Height(); row-- > 0;)
        for (int c = x; c < x + columns; ++c) {
            const Rgba p = picture.PixelColor(uint32_t(c), row);
            rgb.insert(rgb.end(), {p.r, p.g, p.b});
        }
    return rgb;
}

}  // namespace

bool WritePrintPdf(const Picture& picture, const PrintPlan& plan, const PrintMetrics& metrics,
                   const PaperArea& paper, std::vector<uint8_t>& out) {
    out.clear();
    if (plan.pages.empty() || !picture.IsValid() || metrics.printerDpiX <= 0 || metrics.printerDpiY <= 0)
        return false;
    // Points per printer pixel: at 300 dpi one pixel is 72 / 300 = 0.24 points.
    const double ptX = 72.0 / metrics.printerDpiX, ptY = 72.0 / metrics.printerDpiY;
    const int count = int(plan.pages.size());
    PdfWriter pdf(out);
    // Objects: 1 catalogue, 2 page tree, 3 font, then page, contents and image of each page.
    std::string kids;
    // The page tree may name pages that are written later, as their numbers are fixed beforehand:
    // two pages take objects 4 to 6 and 7 to 9, so the kids are 4 and 7.
    for (int i = 0; i < count; ++i) kids += std::to_string(4 + 3 * i) + " 0 R ";
    pdf.Begin(1);
    pdf.Text("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    pdf.Begin(2);
    pdf.Text("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>\nendobj\n");
    pdf.Begin(3);
    pdf.Text("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>\nendobj\n");

    const double areaWidth = plan.pageWidth * ptX, areaHeight = plan.pageHeight * ptY;
    // Flips the vertical axis: on paper 842 points high, an area 800 high that starts 20 from the
    // top has its bottom edge at 22.
    const double areaBottom = paper.height - paper.top - areaHeight;
    // PDF places text by its baseline, so the label is lowered by the height of Helvetica's
    // ascenders, 7.18 points at this size, to bring its top to the label point.
    constexpr double kFontSize = 10, kAscent = 0.718 * kFontSize;
    for (int i = 0; i < count; ++i) {
        const PageSlice& page = plan.pages[size_t(i)];
        const int pageObject = 4 + 3 * i, contents = pageObject + 1, image = pageObject + 2;
        // Past the picture's right edge the page stays blank: only the columns it has are drawn.
        const int columns = std::max(0, std::min(page.srcWidth, int(picture.Width()) - page.srcX));
        // Narrowed in step with the columns, so the scale stays the plan's: 500 columns of an
        // 800-column slice 2500 pixels wide cover 1562.5 pixels, or 375 points at 300 dpi. A last
        // slice can round down to no columns, hence the test before dividing.
        const double drawnWidth =
            page.srcWidth > 0 ? double(page.destWidth) * columns / page.srcWidth * ptX : 0;
        const double drawnHeight = page.destHeight * ptY;

        // Clips to the printable area. The plan gives destHeight for the whole picture and never
        // continues it on a further page, so a tall picture is cut here at the area's bottom edge.
        std::string content = "q " + Number(paper.left) + " " + Number(areaBottom) + " " + Number(areaWidth) +
                              " " + Number(areaHeight) + " re W n\n";
        if (columns > 0)
            content += "q " + Number(drawnWidth) + " 0 0 " + Number(drawnHeight) + " " + Number(paper.left) +
                       " " + Number(paper.height - paper.top - drawnHeight) + " cm /Im Do Q\n";
        // Ends the clip before the label is written, or a label reaching below the area would be
        // cut off.
        content += "Q\n";
        // The page text's top-left corner at the label point; it may reach below the printable area.
        content += "BT /F1 " + Number(kFontSize) + " Tf " + Number(paper.left + plan.labelX * ptX) + " " +
                   Number(paper.height - paper.top - plan.labelY * ptY - kAscent) + " Td (" +
                   PageLabel(i, count) + ") Tj ET\n";

        pdf.Begin(pageObject);
        pdf.Text("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Number(paper.width) + " " +
                 Number(paper.height) + "] /Resources << /Font << /F1 3 0 R >> /XObject << /Im " +
                 std::to_string(image) + " 0 R >> >> /Contents " + std::to_string(contents) +
                 " 0 R >>\nendobj\n");
        pdf.Begin(contents);
        pdf.Stream("", std::vector<uint8_t>(content.begin(), content.end()));
        std::vector<uint8_t> packed;
        const int stored = std::max(columns, 1);  // a page without columns keeps a 1-pixel stand-in
        // With no columns left, srcX may lie past the picture's edge, so the one column is taken
        // from 0; the image object has to exist because the page's resources name it. On failure
        // out holds an unfinished document, so it is usable only when the function returns true.
        if (!Deflate(SliceRgb(picture, columns > 0 ? page.srcX : 0, stored), packed)) return false;
        pdf.Begin(image);
        pdf.Stream("/Type /XObject /Subtype /Image /Width " + std::to_string(stored) + " /Height " +
                       std::to_string(picture.Height()) +
                       " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode",
                   packed);
    }
    pdf.Finish(1);
    return true;
}

PagePlace PlaceOnPage(const PaperArea& paper, double printableWidth, double printableHeight, double widthMm,
                      double heightMm) {
    PagePlace place;
    double w = widthMm * 72 / 25.4, h = heightMm * 72 / 25.4;
    // Written as negated comparisons so that NaN is caught as well. The place returned then has no
    // size, which WritePagePdf refuses.
    if (!(w > 0) || !(h > 0) || !(printableWidth > 0) || !(printableHeight > 0)) return place;
    // Capped at 1, so a small picture is never enlarged. For example, 254 × 127 mm is 720 × 360
    // points; in an area of 540 × 720 the factor is 0.75, giving 540 × 270 with 225 points left
    // free above and below.
    const double fit = std::min({1.0, printableWidth / w, printableHeight / h});
    w *= fit;
    h *= fit;
    place = {paper.left + (printableWidth - w) / 2, paper.top + (printableHeight - h) / 2, w, h};
    return place;
}

bool WritePagePdf(const Picture& picture, const PagePlace& place, const PaperArea& paper,
                  std::vector<uint8_t>& out) {
    out.clear();
    if (!picture.IsValid() || !(place.width > 0) || !(place.height > 0)) return false;
    PdfWriter pdf(out);
    pdf.Begin(1);
    pdf.Text("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    pdf.Begin(2);
    pdf.Text("<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n");
    // No clip is set here, so place itself has to lie within the printable area. PDF wants the
    // picture's bottom edge, hence both top and height are taken off the paper's height.
    const std::string content = "q " + Number(place.width) + " 0 0 " + Number(place.height) + " " +
                                Number(place.left) + " " + Number(paper.height - place.top - place.height) +
                                " cm /Im Do Q\n";
    pdf.Begin(3);
    pdf.Text("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Number(paper.width) + " " +
             Number(paper.height) +
             "] /Resources << /XObject << /Im 5 0 R >> >> /Contents 4 0 R >>\nendobj\n");
    pdf.Begin(4);
    pdf.Stream("", std::vector<uint8_t>(content.begin(), content.end()));
    std::vector<uint8_t> packed;
    if (!Deflate(SliceRgb(picture, 0, int(picture.Width())), packed)) return false;
    pdf.Begin(5);
    pdf.Stream("/Type /XObject /Subtype /Image /Width " + std::to_string(picture.Width()) + " /Height " +
                   std::to_string(picture.Height()) +
                   " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode",
               packed);
    pdf.Finish(1);
    return true;
}

}  // namespace vt
