#include "main/TemplatePictures.h"

#include <QImage>
#include <QPainter>
#include <QThread>
#include <QThreadPool>
#include <cmath>

#include "framing/Layouts.h"
#include "main/FontSetUp.h"
#include "ui/PictureImage.h"
#include "ui/Skin.h"

namespace vt {

namespace {

QImage DrawTemplateImage(int templateId) {
    const auto& c = skin::Colors();
    QImage image(kAreaWidth, kAreaHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 0, kAreaHeight);
    bg.setColorAt(0, c.area.lighter(101));
    bg.setColorAt(1, c.area.darker(102));
    p.fillRect(image.rect(), bg);
    const std::vector<ScreenRect>& layoutSlots = TemplateSlots(templateId);
    for (const ScreenRect& s : layoutSlots) {
        const QRectF r(s.left - kAreaLeft, s.top - kAreaTop, s.Width(), s.Height());
        // Shadow first: once a slot is filled, only the shadow in the gap is left of the card.
        p.setPen(Qt::NoPen);
        QColor shadow = c.shadow;
        shadow.setAlpha(22);
        p.setBrush(shadow);
        p.drawRoundedRect(r.adjusted(-0.5, 0.5, 0.5, 1.5), 4.5, 4.5);
        const QRectF card = r.adjusted(0.5, 0.5, -0.5, -0.5);
        QLinearGradient fill(card.topLeft(), card.bottomLeft());
        fill.setColorAt(0, c.panel);
        fill.setColorAt(1, c.cardBottom);
        p.setBrush(fill);
        p.setPen(QPen(c.cardBorder, 1));
        p.drawRoundedRect(card, 4, 4);
        const qreal side = std::round(std::min(r.width(), r.height()) * 0.36);
        const QRectF mark(std::round(r.center().x() - side * 0.6), std::round(r.center().y() - side / 2),
                          side * 1.2, side);
        skin::PaintPhotoMark(p, mark, c.cardMark);
    }
    // The numbers last: the cards need no font, and at start-up they are drawn while fontconfig
    // is still being set up (without that wait, Qt would set it up a second time). A thread of
    // Qt's pool that waits lets the pool start another meanwhile.
    QThreadPool* pool = QThreadPool::globalInstance();
    const bool pooled = pool->contains(QThread::currentThread());
    if (pooled) pool->releaseThread();
    WaitForFontSetUp();
    if (pooled) pool->reserveThread();
    QFont number = skin::Font(skin::FontRole::Page);
    number.setWeight(QFont::DemiBold);
    p.setFont(number);
    p.setPen(c.cardNumber);
    for (size_t n = 0; n < layoutSlots.size(); ++n) {
        const ScreenRect& s = layoutSlots[n];
        const QRectF r(s.left - kAreaLeft, s.top - kAreaTop, s.Width(), s.Height());
        p.drawText(r.adjusted(6, 3, -6, -3), Qt::AlignLeft | Qt::AlignTop, QString::number(n + 1));
    }
    p.end();
    return image;
}

// Template 0..11 as drawn, once. Start-up draws the first one on a second thread while the window
// is built.
DrawnImages& Drawn() {
    static DrawnImages drawn(DrawTemplateImage);
    return drawn;
}

}  // namespace

const DeviceBitmap& TemplatePicture(int templateId) {
    static const DeviceBitmap none;
    if (templateId < 0 || templateId >= kTemplateCount) return none;
    return Drawn().Picture(templateId);
}

QImage TemplateImage(int templateId) {
    if (templateId < 0 || templateId >= kTemplateCount) return {};
    return Drawn().Image(templateId);
}

}  // namespace vt
