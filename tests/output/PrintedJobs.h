#pragma once
// Reading back the jobs that the CUPS queue "PDF" (cups-pdf) prints: the PDF files that land in its
// folder, their pages rendered, where ink lies on them; and extra queues a test adds for itself.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "imaging/Picture.h"

namespace vt::printed {

// Where cups-pdf puts its files, as the test command says; empty when no queue was set up.
inline std::string OutputFolder() {
    const char* out = std::getenv("VT_CUPS_PDF_OUT");
    return out ? out : "";
}

inline std::set<std::string> PdfsIn(const std::string& folder) {
    std::set<std::string> files;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.path().extension() == ".pdf") files.insert(e.path().string());
    return files;
}

// The PDF that appears in the folder after before was taken, waiting up to 20 s for it to be whole.
inline std::string NewPdf(const std::string& folder, const std::set<std::string>& before) {
    for (int i = 0; i < 200; ++i) {
        for (const std::string& f : PdfsIn(folder)) {
            if (before.count(f)) continue;
            std::string info;
            if (test::RunProgram({"/usr/bin/pdfinfo", f}, &info) == 0) return f;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
}

// Page n rendered at 50 dots an inch. The page text cannot be read back as text: cups-pdf passes the
// job through PostScript, which keeps the glyphs but not which characters they are.
inline Picture RenderPage(const std::string& pdf, int page, const test::TempDir& dir) {
    const std::string n = std::to_string(page), base = dir.file("page" + n);
    Picture p;
    if (test::RunProgram(
            {"/usr/bin/pdftoppm", "-r", "50", "-f", n, "-l", n, "-singlefile", "-png", pdf, base}) == 0)
        p.Load(base + ".png", kTypePng);
    return p;
}

// A landscape page as cups-pdf lays it down, on portrait paper turned a quarter to the left, turned
// back upright.
inline Picture Upright(const Picture& turned) {
    Picture p;
    p.Create(turned.Height(), turned.Width(), 24);
    for (uint32_t y = 0; y < p.Height(); ++y)
        for (uint32_t x = 0; x < p.Width(); ++x)
            p.SetPixelColor(x, y, turned.PixelColor(p.Height() - 1 - y, x));
    return p;
}

inline bool Dark(const Picture& page, uint32_t x, uint32_t yFromTop) {
    const Rgba c = page.PixelColor(x, page.Height() - 1 - yFromTop);
    return c.r + c.g + c.b < 3 * 160;
}

// The dark pixels of the region from (x0, y0) (fractions of the page, y from the top) to the corner.
inline std::vector<bool> Ink(const Picture& page, double x0, double y0) {
    std::vector<bool> ink;
    const uint32_t w = page.Width(), h = page.Height();
    for (uint32_t y = uint32_t(y0 * h); y < h; ++y)
        for (uint32_t x = uint32_t(x0 * w); x < w; ++x) ink.push_back(Dark(page, x, y));
    return ink;
}

inline size_t Count(const std::vector<bool>& ink) { return size_t(std::count(ink.begin(), ink.end(), true)); }

// The page text stands at the bottom right of the printable area.
inline bool HasPageText(const Picture& page) { return Count(Ink(page, 0.88, 0.97)) > 10; }

// The box around the dark pixels above the page text's band (y from the top), in pixels of the
// rendered page; all -1 when there are none.
struct InkBox {
    int left = -1, top = -1, right = -1, bottom = -1;
};
inline InkBox BoxOfInk(const Picture& page) {
    InkBox box;
    const uint32_t w = page.Width(), h = uint32_t(page.Height() * 0.9);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            if (!Dark(page, x, y)) continue;
            if (box.left < 0 || int(x) < box.left) box.left = int(x);
            if (box.top < 0) box.top = int(y);
            box.right = std::max(box.right, int(x));
            box.bottom = int(y);
        }
    return box;
}

inline std::string PdfInfo(const std::string& pdf) {
    std::string info;
    test::RunProgram({"/usr/bin/pdfinfo", pdf}, &info);
    return info;
}

inline int PageCount(const std::string& pdf) {
    const std::string info = PdfInfo(pdf);
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// The first page's paper in points, portrait (narrow side first), rounded.
inline std::pair<int, int> PaperPoints(const std::string& pdf) {
    const std::string info = PdfInfo(pdf);
    const size_t at = info.find("Page size:");
    double w = 0, h = 0;
    if (at != std::string::npos) std::sscanf(info.c_str() + at + 10, "%lf x %lf", &w, &h);
    return {int(std::min(w, h) + 0.5), int(std::max(w, h) + 0.5)};
}

// A cups-pdf queue this test adds, removed again when the object goes away (also when the test
// failed). It never becomes the default printer. error() says why it could not be added.
class ExtraQueue {
public:
    // options are lpadmin's -o settings ("PageSize=A5"); rejecting makes a queue that refuses jobs.
    ExtraQueue(const std::string& purpose, const std::vector<std::string>& options, bool rejecting = false)
        : name_("vt-test-" + purpose + "-" + std::to_string(getpid())) {
        std::vector<std::string> add = {"/usr/sbin/lpadmin",
                                        "-p",
                                        name_,
                                        "-E",
                                        "-v",
                                        "cups-pdf:/",
                                        "-P",
                                        "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"};
        for (const std::string& o : options) add.insert(add.end(), {"-o", o});
        if (Run(add) && (!rejecting || Run({"/usr/sbin/cupsreject", name_}))) {
            added_ = true;
        } else {
            Run({"/usr/sbin/lpadmin", "-x", name_});
        }
    }
    ~ExtraQueue() { Remove(); }
    void Remove() {
        if (added_) Run({"/usr/sbin/lpadmin", "-x", name_});
        added_ = false;
    }
    ExtraQueue(const ExtraQueue&) = delete;
    ExtraQueue& operator=(const ExtraQueue&) = delete;
    bool added() const { return added_; }
    const std::string& name() const { return name_; }
    const std::string& error() const { return error_; }

private:
    // Runs the tool with its error stream kept; true when it succeeded.
    bool Run(std::vector<std::string> words) {
        words.insert(words.begin(), {"/bin/sh", "-c", "\"$0\" \"$@\" 2>&1"});
        std::string said;
        const bool ok = test::RunProgram(words, &said) == 0;
        if (!ok && error_.empty()) error_ = said.empty() ? "could not run " + words[3] : said;
        return ok;
    }
    std::string name_;
    std::string error_;
    bool added_ = false;
};

// The jobs the queue knows of, finished ones too: one line each from lpstat.
inline std::string JobsOf(const std::string& queue) {
    std::string out;
    test::RunProgram({"/usr/bin/lpstat", "-W", "all", "-o", queue}, &out);
    return out;
}

}  // namespace vt::printed
