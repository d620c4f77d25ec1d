#pragma once
// The print job: a picture printed at the size it has on the screen, across as many pages as its
// width needs, each page with its "Page:%d of %d".

#include <QRect>
#include <QString>
#include <functional>
#include <memory>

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
void PaintPages(QPainter& painter, QPagedPaintDevice& device, const QImage& image, const PrintPlan& plan,
                int first, int end);

// A picture printed whole on one page: the printer chosen in the print dialog, and where the
// picture goes on its page.
struct PagePrint {
    std::unique_ptr<QPrinter> printer;
    // In printer pixels from the printable area's top-left corner: the size asked, made smaller
    // to fit the printable area when it is larger, centred there.
    QRect target;
    // The resolution to make the picture at for target: the printer's own, or a whole fraction of
    // it when a picture of the printer's resolution would be larger than a picture may be.
    int dpi = 0;
    QSize PictureSize() const;
};

// Asks for the printer and its paper (the print dialog, for one page) and plans the page for a
// picture of widthMm × heightMm; the page is turned as the picture lies. Failures are told
// through services.
PrintResult PreparePagePrint(QWidget* owner, double widthMm, double heightMm, const PrintServices& services,
                             PagePrint& page);
// Prints picture, made at page.PictureSize(), as that one page.
PrintResult PrintPage(QWidget* owner, PagePrint& page, const Picture& picture, const PrintServices& services);

// Prints picture on the default printer, or on the one chosen in the print dialog (the page
// metrics are then those of the chosen printer), the pages of the range chosen there.
PrintResult PrintBitmap(QWidget* owner, const DeviceBitmap& picture, const PrintServices& services);

}  // namespace vt
