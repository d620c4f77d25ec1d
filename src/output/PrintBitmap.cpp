#include "output/PrintBitmap.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "app/ZembraApp.h"
#include "output/PrintPlan.h"
#include "output/PrinterQueue.h"
#include "ui/MessageBoxDlg.h"
#include "ui/PictureImage.h"

namespace vt {

namespace {

// The print system measures paper in hundredths of a millimetre, each length rounded from points;
// the printable area is counted the same way here, so that the command line, which asks the print
// system, plans the same pages.
int Hundredths(double points) { return int((points * 2540.0 + 36.0) / 72.0); }

// Sets the printer up for the paper, orientation and printer chosen and reads its metrics: the
// printable area is the printer's own (its least margins), at the queue's own resolution. accepting
// tells whether the queue takes jobs now; a printer that is no print-system queue (a file) does.
PrintMetrics FitPrinter(QPrinter& printer, const QWidget* owner, bool& accepting) {
    accepting = true;
    PrinterQueue queue;
    if (printer.outputFormat() == QPrinter::NativeFormat &&
        FindPrinterQueue(printer.printerName().toStdString(), queue)) {
        accepting = queue.accepting;
        if (queue.metrics.printerDpiX > 0) printer.setResolution(queue.metrics.printerDpiX);
    }
    printer.setFullPage(false);
    const QPageLayout shape = printer.pageLayout();
    printer.setPageMargins(shape.minimumMargins(), shape.units());
    const QPageLayout layout = printer.pageLayout();
    const QRectF paper = layout.fullRect(QPageLayout::Point);
    const QMarginsF margins = layout.marginsPoints();

    const QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    PrintMetrics m;
    m.widthMm = (Hundredths(paper.width()) - Hundredths(margins.left()) - Hundredths(margins.right())) / 100;
    m.heightMm =
        (Hundredths(paper.height()) - Hundredths(margins.top()) - Hundredths(margins.bottom())) / 100;
    m.printerDpiX = printer.logicalDpiX();
    m.printerDpiY = printer.logicalDpiY();
    if (screen) {
        m.screenDpiX = int(screen->logicalDotsPerInchX());
        m.screenDpiY = int(screen->logicalDotsPerInchY());
    }
    return m;
}

}  // namespace

void PaintPages(QPainter& painter, QPagedPaintDevice& device, const QImage& image, const PrintPlan& plan,
                int first, int end) {
    const int count = int(plan.pages.size());
    for (int i = first; i < end && i < count; ++i) {
        if (i > first) device.newPage();
        const PageSlice& page = plan.pages[size_t(i)];
        // Past the picture's right edge the page stays blank: only the columns it has are drawn.
        const int columns = std::min(page.srcWidth, image.width() - page.srcX);
        if (columns > 0) {
            const int width = page.srcWidth > 0 ? int(double(page.destWidth) * columns / page.srcWidth) : 0;
            painter.drawImage(QRect(0, 0, width, page.destHeight), image,
                              QRect(page.srcX, 0, columns, image.height()));
        }
        painter.drawText(QRect(plan.labelX, plan.labelY, plan.pageWidth, plan.pageHeight),
                         Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(PageLabel(i, count)));
    }
}

PrintServices PrintServices::Desktop() {
    PrintServices s;
    s.askPrint = [](QWidget* owner, QPrinter& printer, int pages) {
        QPrintDialog dialog(&printer, owner);
        dialog.setMinMax(1, pages);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        return dialog.exec() == QDialog::Accepted;
    };
    s.message = [](QWidget* owner, const QString& text) {
        ShowMessageBox(text, QString::fromLatin1(kProductName), kBoxOk | kBoxIconWarning, owner);
    };
    return s;
}

namespace {

// Qt hands a job over when the painter ends and does not say whether the queue took it: a refusing
// queue is caught before, and after it the queue's newest job of this title must be new.
class JobCheck {
public:
    explicit JobCheck(const QPrinter& printer)
        : queue_(printer.printerName().toStdString()),
          before_(printer.outputFormat() == QPrinter::NativeFormat ? NewestJob(queue_, kProductName) : -1) {}
    bool Taken() const { return before_ < 0 || NewestJob(queue_, kProductName) > before_; }

private:
    std::string queue_;
    int before_;
};

}  // namespace

QSize PagePrint::PictureSize() const {
    if (!printer || dpi <= 0) return {};
    const double k = double(dpi) / printer->resolution();
    return {std::max(1, int(std::lround(target.width() * k))),
            std::max(1, int(std::lround(target.height() * k)))};
}

PrintResult PreparePagePrint(QWidget* owner, double widthMm, double heightMm, const PrintServices& services,
                             PagePrint& page) {
    const auto tell = [&](const char* text) {
        if (services.message) services.message(owner, QString::fromLatin1(text));
    };
    if (!(widthMm > 0) || !(heightMm > 0)) return PrintResult::NoPicture;
    const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
    if (defaultPrinter.isNull()) {
        tell(kNoPrinterMessage);
        return PrintResult::NoPrinter;
    }
    page.printer = std::make_unique<QPrinter>(defaultPrinter, QPrinter::HighResolution);
    QPrinter& printer = *page.printer;
    printer.setPageSize(defaultPrinter.defaultPageSize());
    printer.setPageOrientation(widthMm > heightMm ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setDocName(QString::fromLatin1(kProductName));
    printer.setPrintRange(QPrinter::AllPages);
    if (!services.askPrint || !services.askPrint(owner, printer, 1)) return PrintResult::Cancelled;

    bool accepting = true;
    FitPrinter(printer, owner, accepting);
    const int dpi = printer.resolution();
    const QRect area = printer.pageLayout().paintRectPixels(dpi);
    if (!accepting || dpi <= 0 || area.width() <= 0 || area.height() <= 0) {
        tell(kStartFailedMessage);
        return PrintResult::StartFailed;
    }
    // The size asked at the printer's resolution, made smaller where the printable area is.
    double w = widthMm / 25.4 * dpi, h = heightMm / 25.4 * dpi;
    const double fit = std::min({1.0, area.width() / w, area.height() / h});
    w = std::max(1.0, std::floor(w * fit));
    h = std::max(1.0, std::floor(h * fit));
    page.target = QRect(int((area.width() - w) / 2), int((area.height() - h) / 2), int(w), int(h));
    // A picture of that many pixels must stay within what a picture may hold: the printer then
    // enlarges a picture of half, a third, ... its resolution by a whole factor.
    page.dpi = dpi;
    for (int part = 2; !FitsPictureLimit(uint64_t(std::ceil(w * page.dpi / dpi)),
                                         uint64_t(std::ceil(h * page.dpi / dpi))) &&
                       part <= dpi;
         ++part)
        page.dpi = dpi / part;
    return PrintResult::Printed;
}

PrintResult PrintPage(QWidget* owner, PagePrint& page, const Picture& picture,
                      const PrintServices& services) {
    const auto tell = [&](const char* text) {
        if (services.message) services.message(owner, QString::fromLatin1(text));
    };
    if (!page.printer || !picture.IsValid()) return PrintResult::NoPicture;
    const QImage image = ToQImage(picture);
    if (image.isNull()) {
        tell(kNoResourceMessage);
        return PrintResult::NoResource;
    }
    const JobCheck check(*page.printer);
    QPainter painter;
    if (!painter.begin(page.printer.get())) {
        tell(kStartFailedMessage);
        return PrintResult::StartFailed;
    }
    // One picture pixel on one printer pixel: the printer driver enlarges nothing.
    painter.drawImage(page.target, image);
    painter.end();
    if (!check.Taken()) {
        tell(kStartFailedMessage);
        return PrintResult::StartFailed;
    }
    return PrintResult::Printed;
}

PrintResult PrintBitmap(QWidget* owner, const DeviceBitmap& picture, const PrintServices& services) {
    const auto tell = [&](const char* text) {
        if (services.message) services.message(owner, QString::fromLatin1(text));
    };
    if (!picture || !picture->IsValid()) return PrintResult::NoPicture;
    const QImage image = ToQImage(*picture);
    if (image.isNull()) {
        tell(kNoResourceMessage);
        return PrintResult::NoResource;
    }
    const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
    if (defaultPrinter.isNull()) {
        tell(kNoPrinterMessage);
        return PrintResult::NoPrinter;
    }
    // The default printer's own paper, as the dialog shows it.
    QPrinter printer(defaultPrinter, QPrinter::HighResolution);
    printer.setPageSize(defaultPrinter.defaultPageSize());
    printer.setDocName(QString::fromLatin1(kProductName));
    bool accepting = true;
    PrintPlan plan = PlanPrint(image.width(), image.height(), FitPrinter(printer, owner, accepting));
    if (plan.pages.empty()) {
        tell(kNoPrinterMessage);
        return PrintResult::NoPrinter;
    }
    const int planned = int(plan.pages.size());
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(1, planned);
    if (!services.askPrint || !services.askPrint(owner, printer, planned)) return PrintResult::Cancelled;

    // The printer, paper and orientation chosen in the dialog print, at their own metrics. The
    // preset range stands for "every page": the new plan may have more or fewer.
    plan = PlanPrint(image.width(), image.height(), FitPrinter(printer, owner, accepting));
    const int count = int(plan.pages.size());
    if (count == 0 || !accepting) {
        tell(kStartFailedMessage);
        return PrintResult::StartFailed;
    }
    int from = 1, to = count;
    const bool rangeChosen = printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0 &&
                             (printer.fromPage() != 1 || printer.toPage() != planned);
    if (rangeChosen) {
        from = std::clamp(printer.fromPage(), 1, count);
        to = std::clamp(printer.toPage() > 0 ? printer.toPage() : count, from, count);
    }
    const JobCheck check(printer);
    QPainter painter;
    if (!painter.begin(&printer)) {
        tell(kStartFailedMessage);
        return PrintResult::StartFailed;
    }
    // Pages are laid out in printer pixels from the printable area's top-left corner.
    PaintPages(painter, printer, image, plan, from - 1, to);
    painter.end();
    if (!check.Taken()) {
        tell(kStartFailedMessage);
        return PrintResult::StartFailed;
    }
    return PrintResult::Printed;
}

}  // namespace vt
