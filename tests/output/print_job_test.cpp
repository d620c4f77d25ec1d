// Real print jobs through the CUPS queue "PDF" (cups-pdf) that the test command sets up: the pages
// that land, their texts and the printed size of the picture.

#include <gtest/gtest.h>

#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

#include "PrintedJobs.h"
#include "TestSupport.h"
#include "output/PrintBitmap.h"

namespace vt {
namespace {

using namespace printed;

DeviceBitmap Gradient(uint32_t w, uint32_t h) {
    Picture p;
    p.Create(w, h, 24);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) p.SetPixelColor(x, y, MakeRgb(uint8_t(x), uint8_t(y), 140));
    return MakeDeviceBitmap(std::move(p));
}

struct PrintJob : ::testing::Test {
    void SetUp() override {
        folder = OutputFolder();
        if (folder.empty() || QPrinterInfo::defaultPrinter().printerName() != "PDF")
            GTEST_SKIP()
                << "no CUPS queue \"PDF\" as the default printer (the test command sets one up as root)";
        services.askPrint = [this](QWidget*, QPrinter& printer, int pages) {
            offered.push_back(pages);
            printer.setFromTo(1, pages);
            return true;
        };
        services.message = [this](QWidget*, const QString& text) { messages.push_back(text); };
    }
    std::string folder;
    PrintServices services;
    std::vector<int> offered;
    std::vector<QString> messages;
};

TEST_F(PrintJob, OnePageAtTheScreenScale) {
    const auto before = PdfsIn(folder);
    ASSERT_EQ(PrintBitmap(nullptr, Gradient(361, 278), services), PrintResult::Printed);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(offered, std::vector<int>{1});
    const std::string pdf = NewPdf(folder, before);
    ASSERT_FALSE(pdf.empty()) << "no PDF landed in " << folder;
    EXPECT_EQ(PageCount(pdf), 1);
    // The page text at the bottom right of the printable area.
    test::TempDir dir;
    EXPECT_GT(Count(Ink(RenderPage(pdf, 1, dir), 0.88, 0.97)), 10u);
    // 361 screen pixels at 96 per inch print 3.76 inches wide: the image stands at 96 pixels an inch.
    std::string list;
    test::RunProgram({"/usr/bin/pdfimages", "-list", pdf}, &list);
    EXPECT_NE(list.find(" 361 "), std::string::npos) << list;
    EXPECT_NE(list.find(" 96 "), std::string::npos) << list;
}

TEST_F(PrintJob, TwoPagesEachWithItsText) {
    const auto before = PdfsIn(folder);
    // Wider than the printable width of an A4 page at the screen scale (about 790 pixels).
    ASSERT_EQ(PrintBitmap(nullptr, Gradient(1000, 200), services), PrintResult::Printed);
    EXPECT_EQ(offered, std::vector<int>{2});
    const std::string pdf = NewPdf(folder, before);
    ASSERT_FALSE(pdf.empty()) << "no PDF landed in " << folder;
    EXPECT_EQ(PageCount(pdf), 2);
    // Each page carries its own text at the bottom right ("Page:1 of 2", "Page:2 of 2").
    test::TempDir dir;
    const Picture first = RenderPage(pdf, 1, dir), second = RenderPage(pdf, 2, dir);
    const std::vector<bool> label1 = Ink(first, 0.88, 0.97), label2 = Ink(second, 0.88, 0.97);
    EXPECT_GT(Count(label1), 10u);
    EXPECT_GT(Count(label2), 10u);
    EXPECT_NE(label1, label2);
    // The first page is covered by its slice across its width; the second holds the narrow rest.
    EXPECT_GT(Count(Ink(first, 0.8, 0.0)), Count(Ink(second, 0.8, 0.0)) + 100);
    // A cancelled dialog prints nothing.
    services.askPrint = [](QWidget*, QPrinter&, int) { return false; };
    EXPECT_EQ(PrintBitmap(nullptr, Gradient(50, 50), services), PrintResult::Cancelled);
    EXPECT_EQ(PrintBitmap(nullptr, nullptr, services), PrintResult::NoPicture);
}

// The command line prints through the same page plan, as a PDF document of its own.
TEST_F(PrintJob, CommandLinePrintsEveryPageOnce) {
    test::TempDir dir;
    Picture narrow, wide;
    FromDeviceBitmap(Gradient(361, 278), narrow);
    FromDeviceBitmap(Gradient(1000, 200), wide);
    ASSERT_TRUE(narrow.Save(dir.file("narrow.png"), kTypePng));
    ASSERT_TRUE(wide.Save(dir.file("wide.png"), kTypePng));
    struct Case {
        const char* file;
        int pages;
    } cases[] = {{"narrow.png", 1}, {"wide.png", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto before = PdfsIn(folder);
        std::string said;
        ASSERT_EQ(test::RunProgram({VT_TESSALY, "print", dir.file(c.file), "--printer", "PDF"}, &said), 0)
            << said;
        const std::string pdf = NewPdf(folder, before);
        ASSERT_FALSE(pdf.empty()) << "no PDF landed in " << folder;
        EXPECT_EQ(PageCount(pdf), c.pages);
        // Its text stays text: each page says which it is.
        for (int page = 1; page <= c.pages; ++page) {
            std::string text;
            const std::string n = std::to_string(page);
            test::RunProgram({"/usr/bin/pdftotext", "-f", n, "-l", n, pdf, "-"}, &text);
            EXPECT_NE(text.find(PageLabel(page - 1, c.pages)), std::string::npos) << text;
        }
        std::string list;
        test::RunProgram({"/usr/bin/pdfimages", "-list", pdf}, &list);
        EXPECT_NE(list.find(" 96 "), std::string::npos) << list;
    }
}

TEST(PrintCommand, NoPrinterAndNoPictureAreOneLineErrors) {
    test::TempDir dir;
    test::WriteFileText(dir.file("notes.png"), "not a picture");
    Picture p;
    p.Create(10, 10, 24);
    ASSERT_TRUE(p.Save(dir.file("small.png"), kTypePng));
    // What the command says on its error stream.
    auto run = [](std::vector<std::string> words, std::string& said) {
        words.insert(words.begin(), {"/bin/sh", "-c", "\"$0\" \"$@\" 2>&1", VT_TESSALY});
        return test::RunProgram(words, &said);
    };
    std::string said;
    EXPECT_EQ(run({"print", dir.file("small.png"), "--printer", "No Such Queue"}, said), 1);
    EXPECT_EQ(said, "tessaly: Can not find printer. Please check installed/default printers.\n");
    said.clear();
    EXPECT_EQ(run({"print", dir.file("notes.png")}, said), 1);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

}  // namespace
}  // namespace vt
