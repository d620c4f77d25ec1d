// Output on the program's working sizes: the print-photo window's output picture, and a two-page
// print job made ready for the queue, both as the command line writes it and as the window paints it.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <filesystem>

#include "Pictures.h"
#include "output/PrintBitmap.h"
#include "output/PrintPdf.h"
#include "output/PrintPhoto.h"
#include "ui/PictureImage.h"

namespace {

using namespace vt;

// A 361 × 278 assembly whose corners and gaps are white, as the background shows through there.
Picture Assembly() {
    Picture p = test::PhotoLike(361, 278);
    for (uint32_t y = 0; y < 278; ++y)
        for (uint32_t x = 0; x < 361; ++x)
            if (x < 7 || y < 7 || x % 89 < 7) p.SetPixelColor(x, y, MakeRgb(255, 255, 255));
    return p;
}

void BM_BuildOutputPicture(benchmark::State& state) {
    const std::string folder = std::filesystem::temp_directory_path() / "vt-bench-backgrounds";
    std::filesystem::create_directories(folder);
    const Picture background = test::PhotoLike(800, 600);
    Picture(background).Save(folder + "/paper.bmp", kTypeBmp);
    PrintPhoto print(Assembly(), folder);
    print.ShowBackgroundPage(PrintPhoto::PageMove::First);
    if (state.range(0)) print.ChooseBackground(0);
    for (auto _ : state) {
        print.BuildOutputPicture(PrintPhoto::kDefaultWidth, PrintPhoto::kDefaultHeight);
        benchmark::DoNotOptimize(print.outputImage().Bits());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_BuildOutputPicture)->Arg(0)->Arg(1)->ArgName("background")->Unit(benchmark::kMillisecond);

// 1000 × 278 at 96 dpi on a 600 dpi A4 page: two pages.
constexpr PrintMetrics kA4At600{210, 297, 600, 600, 96, 96};

void BM_PrintJobAsPdf(benchmark::State& state) {
    const Picture picture = test::PhotoLike(1000, 278);
    const PrintPlan plan = PlanPrint(1000, 278, kA4At600);
    std::vector<uint8_t> pdf;
    for (auto _ : state) {
        WritePrintPdf(picture, plan, kA4At600, PaperArea{}, pdf);
        benchmark::DoNotOptimize(pdf.data());
    }
    state.counters["pages"] = double(plan.pages.size());
}
BENCHMARK(BM_PrintJobAsPdf)->Unit(benchmark::kMillisecond);

// The window's way: the pages painted by Qt into the PDF a CUPS queue receives.
void BM_PrintJobPainted(benchmark::State& state) {
    static int argc = 1;
    static char name[] = "bench_output";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    const Picture picture = test::PhotoLike(1000, 278);
    const QImage image = ToQImage(picture);
    const std::string out = std::filesystem::temp_directory_path() / "vt-bench-print.pdf";
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(out));
        printer.setResolution(600);
        const PrintMetrics m{
            printer.widthMM(), printer.heightMM(), printer.logicalDpiX(), printer.logicalDpiY(), 96, 96};
        const PrintPlan plan = PlanPrint(image.width(), image.height(), m);
        QPainter painter(&printer);
        PaintPages(painter, printer, image, plan, 0, int(plan.pages.size()));
        painter.end();
        state.counters["pages"] = double(plan.pages.size());
    }
    std::filesystem::remove(out);
}
BENCHMARK(BM_PrintJobPainted)->Unit(benchmark::kMillisecond);

}  // namespace
