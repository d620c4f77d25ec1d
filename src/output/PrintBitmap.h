#pragma once
// The print job: a picture printed at the size it has on the screen, across as many pages as its
// width needs, each page with its "Page:%d of %d".

#include <QString>
#include <functional>

#include "imaging/Picture.h"
#include "output/PrintPlan.h"

class QImage;
class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QWidget;

namespace vt {

// What the job asks of the desktop; tests put their own answers in place of the dialogs.
struct PrintServices {
    // The standard print dialog for printer, the page range 1..pages preset; false on cancel.
    std::function<bool(QWidget* owner, QPrinter& printer, int pages)> askPrint;
    std::function<void(QWidget* owner, const QString& text)> message;
    static PrintServices Desktop();
};

enum class PrintResult { Printed, NoPicture, NoResource, NoPrinter, Cancelled, StartFailed };

// Paints pages first..end - 1 of the plan on a device the painter is open on, in device pixels from
// its printable area's top-left corner.
void PaintPages(QPainter& painter, QPagedPaintDevice& device, const QImage& image, const PrintPlan& plan, int first,
                int end);

// Prints picture on the default printer, or on the one chosen in the print dialog (the page
// metrics are then those of the chosen printer), the pages of the range chosen there.
PrintResult PrintBitmap(QWidget* owner, const DeviceBitmap& picture, const PrintServices& services);

}  // namespace vt
