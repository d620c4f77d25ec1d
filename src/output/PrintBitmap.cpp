#include "output/PrintBitmap.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "app/ZembraApp.h"
#include "output/PrintPlan.h"
#include "ui/MessageBoxDlg.h"
#include "ui/PictureImage.h"

namespace vt {

namespace {

PrintMetrics MetricsOf(QPrinter& printer, const QWidget* owner) {
    const QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    PrintMetrics m;
    m.widthMm = printer.widthMM();
    m.heightMm = printer.heightMM();
    m.printerDpiX = printer.logicalDpiX();
    m.printerDpiY = printer.logicalDpiY();
    if (screen) {
        m.screenDpiX = int(screen->logicalDotsPerInchX());
        m.screenDpiY = int(screen->logicalDotsPerInchY());
    }
    return m;
}

}  // namespace

void PaintPages(QPainter& painter, QPagedPaintDevice& device, const QImage& image, const PrintPlan& plan, int first,
                int end) {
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
    QPrinter printer(defaultPrinter, QPrinter::HighResolution);
    printer.setDocName(QString::fromLatin1(kProductName));
    PrintPlan plan = PlanPrint(image.width(), image.height(), MetricsOf(printer, owner));
    if (plan.pages.empty()) {
        tell(kNoPrinterMessage);
        return PrintResult::NoPrinter;
    }
    const int planned = int(plan.pages.size());
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(1, planned);
    if (!services.askPrint || !services.askPrint(owner, printer, planned)) return PrintResult::Cancelled;

    // The printer chosen in the dialog prints, at its own metrics; the range chosen there applies.
    if (printer.printerName() != defaultPrinter.printerName())
        plan = PlanPrint(image.width(), image.height(), MetricsOf(printer, owner));
    const int count = int(plan.pages.size());
    int from = 1, to = count;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::clamp(printer.fromPage(), 1, count);
        to = std::clamp(printer.toPage() > 0 ? printer.toPage() : count, from, count);
    }
    // Pages are laid out in printer pixels from the printable area's top-left corner.
    QPainter painter;
    if (count == 0 || !painter.begin(&printer)) {
        tell(kStartFailedMessage);
        return PrintResult::StartFailed;
    }
    PaintPages(painter, printer, image, plan, from - 1, to);
    painter.end();
    return PrintResult::Printed;
}

}  // namespace vt
