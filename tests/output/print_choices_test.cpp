// Print jobs whose dialog chooses another paper, orientation, printer or page range, a queue that
// refuses jobs, and the command line's pages beside the window's. Through real cups-pdf queues: the
// default "PDF" (A4) and one of A5 paper and one that rejects jobs, which each test adds and removes.

#include <gtest/gtest.h>

#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>
#include <functional>
#include <memory>

#include "PrintedJobs.h"
#include "TestSupport.h"
#include "output/PrintBitmap.h"

namespace vt {
namespace {

using namespace printed;

// 2000 × 300 screen pixels, dark enough to count as ink everywhere.
constexpr int kWidth = 2000, kHeight = 300;
Picture Dark() {
    Picture p;
    p.Create(kWidth, kHeight, 24);
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x) p.SetPixelColor(x, y, MakeRgb(20, 60, 140));
    return p;
}

// Screen pixels (96 an inch) as pixels of a page rendered at 50 an inch.
int Rendered(double screenPixels) { return int(std::lround(screenPixels * 50 / 96)); }

constexpr std::pair<int, int> kA4{595, 842}, kA5{421, 595};  // as the queue's paper list has them

struct PrintChoices : ::testing::Test {
    void SetUp() override {
        folder = OutputFolder();
        if (folder.empty() || QPrinterInfo::defaultPrinter().printerName() != "PDF")
            GTEST_SKIP()
                << "no CUPS queue \"PDF\" as the default printer (the test command sets one up as root)";
        a5 = std::make_unique<ExtraQueue>("a5", std::vector<std::string>{"PageSize=A5"});
        if (!a5->added()) GTEST_SKIP() << "cannot add a print queue (lpadmin takes root): " << a5->error();
        services.message = [this](QWidget*, const QString& text) { messages.push_back(text); };
    }

    // Prints the picture from the window, the dialog's choices made by choose; the PDF that landed.
    std::string PrintFromWindow(const std::function<void(QPrinter&)>& choose) {
        services.askPrint = [&](QWidget*, QPrinter& printer, int pages) {
            offered.push_back(pages);
            if (choose) choose(printer);
            return true;
        };
        const auto before = PdfsIn(folder);
        const PrintResult result = PrintBitmap(nullptr, MakeDeviceBitmap(Dark()), services);
        EXPECT_EQ(result, PrintResult::Printed);
        EXPECT_TRUE(messages.empty()) << messages.front().toStdString();
        return result == PrintResult::Printed ? NewPdf(folder, before) : std::string();
    }

    // The same picture through the command line on queue.
    std::string PrintFromCommandLine(const std::string& queue) {
        test::TempDir dir;
        Picture picture = Dark();
        EXPECT_TRUE(picture.Save(dir.file("wide.png"), kTypePng));
        const auto before = PdfsIn(folder);
        std::string said;
        EXPECT_EQ(test::RunProgram({VT_TESSALY, "print", dir.file("wide.png"), "--printer", queue}, &said), 0)
            << said;
        return NewPdf(folder, before);
    }

    std::string folder;
    std::unique_ptr<ExtraQueue> a5;
    PrintServices services;
    std::vector<int> offered;
    std::vector<QString> messages;
};

// The pages follow the paper, orientation and printer chosen in the dialog: every page is printed
// whole with its text, unless the user chose a range.
TEST_F(PrintChoices, TheDialogsChoicesPlanThePages) {
    const std::string a5Queue = a5->name();
    struct Case {
        const char* what;
        std::function<void(QPrinter&)> choose;
        std::pair<int, int> paper;
        int pages;
        double columns;  // of the picture printed, in screen pixels
        bool landscape = false;
    } cases[] = {
        {"as preset: A4, 789 columns a page", nullptr, kA4, 3, kWidth},
        {"A5 paper on the A4 queue: 559 columns a page",
         [](QPrinter& p) { p.setPageSize(QPageSize(QPageSize::A5)); }, kA5, 4, kWidth},
        {"landscape A4: 1122 columns a page",
         [](QPrinter& p) { p.setPageOrientation(QPageLayout::Landscape); }, kA4, 2, kWidth, true},
        // The dialog gives a printer its own default paper when it is chosen.
        {"the A5 queue, the range left as preset",
         [&](QPrinter& p) {
             p.setPrinterName(QString::fromStdString(a5Queue));
             p.setPageSize(QPageSize(QPageSize::A5));
         },
         kA5, 4, kWidth},
        {"the A5 queue, pages 2 to 3 chosen",
         [&](QPrinter& p) {
             p.setPrinterName(QString::fromStdString(a5Queue));
             p.setPageSize(QPageSize(QPageSize::A5));
             p.setFromTo(2, 3);
         },
         kA5, 2, 2 * 559.36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        offered.clear();
        const std::string pdf = PrintFromWindow(c.choose);
        ASSERT_FALSE(pdf.empty()) << "no PDF landed in " << folder;
        // The dialog was preset from the default printer's A4 plan.
        EXPECT_EQ(offered, std::vector<int>{3});
        EXPECT_EQ(PaperPoints(pdf), c.paper);
        const int pages = PageCount(pdf);
        EXPECT_EQ(pages, c.pages);
        test::TempDir dir;
        int printed = 0;
        for (int page = 1; page <= pages; ++page) {
            const Picture rendered =
                c.landscape ? Upright(RenderPage(pdf, page, dir)) : RenderPage(pdf, page, dir);
            EXPECT_TRUE(HasPageText(rendered)) << "page " << page;
            const InkBox box = BoxOfInk(rendered);
            EXPECT_LE(box.left, 1) << "page " << page;
            printed += box.right - box.left + 1;
        }
        // No column lost off the paper's edge and none printed twice.
        EXPECT_NEAR(printed, Rendered(c.columns), 2 * pages);
    }
}

// The window and the command line lay the same picture on the same queue's pages alike: the same
// slices, from the printable area's top-left corner.
TEST_F(PrintChoices, BothRoutesSliceAlike) {
    for (const std::string& queue : {std::string("PDF"), a5->name()}) {
        SCOPED_TRACE(queue);
        const std::string fromWindow = PrintFromWindow([&](QPrinter& p) {
            p.setPrinterName(QString::fromStdString(queue));
            p.setPageSize(QPrinterInfo::printerInfo(QString::fromStdString(queue)).defaultPageSize());
        });
        const std::string fromCommand = PrintFromCommandLine(queue);
        ASSERT_FALSE(fromWindow.empty() || fromCommand.empty()) << "no PDF landed in " << folder;
        EXPECT_EQ(PaperPoints(fromWindow), PaperPoints(fromCommand));
        const int pages = PageCount(fromWindow);
        ASSERT_EQ(pages, PageCount(fromCommand));
        ASSERT_GT(pages, 1);
        test::TempDir dir;
        for (int page = 1; page <= pages; ++page) {
            SCOPED_TRACE(page);
            const InkBox window = BoxOfInk(RenderPage(fromWindow, page, dir));
            const InkBox command = BoxOfInk(RenderPage(fromCommand, page, dir));
            EXPECT_LE(window.left, 1);
            EXPECT_LE(window.top, 1);
            EXPECT_NEAR(window.left, command.left, 1);
            EXPECT_NEAR(window.top, command.top, 1);
            EXPECT_NEAR(window.right, command.right, 1);
            EXPECT_NEAR(window.bottom, command.bottom, 1);
        }
    }
}

// A job the queue does not take: the window says so, and no job is made. A refusing queue is told
// before the job; a queue gone after the dialog is found to have no new job after it.
TEST_F(PrintChoices, AJobTheQueueDoesNotTakeIsTold) {
    const struct {
        const char* purpose;
        bool rejecting;
    } cases[] = {{"reject", true}, {"gone", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.purpose);
        ExtraQueue queue(c.purpose, {}, c.rejecting);
        if (!queue.added()) GTEST_SKIP() << "cannot add a print queue: " << queue.error();
        messages.clear();
        services.askPrint = [&](QWidget*, QPrinter& printer, int) {
            printer.setPrinterName(QString::fromStdString(queue.name()));
            if (!c.rejecting) queue.Remove();
            return true;
        };
        EXPECT_EQ(PrintBitmap(nullptr, MakeDeviceBitmap(Dark()), services), PrintResult::StartFailed);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].toStdString(), kStartFailedMessage);
        EXPECT_EQ(JobsOf(queue.name()), "");
    }
}

// The command line says the same of a refusing queue.
TEST_F(PrintChoices, TheCommandLineTellsARefusingQueue) {
    const ExtraQueue refusing("reject", {}, true);
    if (!refusing.added()) GTEST_SKIP() << "cannot add a print queue: " << refusing.error();
    test::TempDir dir;
    ASSERT_TRUE(Dark().Save(dir.file("wide.png"), kTypePng));
    std::string said;
    EXPECT_EQ(test::RunProgram({"/bin/sh", "-c", "\"$0\" \"$@\" 2>&1", VT_TESSALY, "print",
                                dir.file("wide.png"), "--printer", refusing.name()},
                               &said),
              1);
    EXPECT_EQ(said.rfind(std::string("tessaly: ") + kStartFailedMessage + " (", 0), 0u) << said;
    EXPECT_EQ(JobsOf(refusing.name()), "");
}

}  // namespace
}  // namespace vt
