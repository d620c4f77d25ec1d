#include "main/DlgZembra.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace vt {

namespace {

QPushButton* MakeCaptionButton(QWidget* parent, const QString& text, const QString& tip, int x) {
    auto* b = new QPushButton(text, parent);
    b->setToolTip(tip);
    b->setGeometry(x, 8, 26, 22);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(
        "QPushButton { color: #f4efe6; background: rgba(255,255,255,28); border: 1px solid rgba(255,255,255,60);"
        " border-radius: 5px; font: bold 12px; }"
        "QPushButton:hover { background: rgba(255,255,255,70); }"
        "QPushButton:pressed { background: rgba(0,0,0,60); }");
    return b;
}

}  // namespace

DlgZembra::DlgZembra(const QString& title, QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint | Qt::Window) {
    setWindowTitle(title);
    setFixedSize(kWidth, kHeight);
    setObjectName("DlgZembra");
    minimiseButton_ = MakeCaptionButton(this, QStringLiteral("\u2013"), tr("Minimise"), kWidth - 70);
    closeButton_ = MakeCaptionButton(this, QStringLiteral("\u2715"), tr("Close"), kWidth - 38);
    closeButton_->setObjectName("closeButton");
    minimiseButton_->setObjectName("minimiseButton");
    connect(minimiseButton_, &QPushButton::clicked, this, &QWidget::showMinimized);
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
}

void DlgZembra::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient body(0, 0, 0, height());
    body.setColorAt(0.0, QColor(0x2b, 0x3a, 0x4f));
    body.setColorAt(1.0, QColor(0x16, 0x1e, 0x2a));
    p.fillRect(rect(), body);

    QLinearGradient strip(0, 0, 0, kDragStrip);
    strip.setColorAt(0.0, QColor(0xc9, 0x8b, 0x4e));
    strip.setColorAt(1.0, QColor(0x9a, 0x62, 0x30));
    p.fillRect(QRect(0, 0, width(), kDragStrip), strip);
    p.setPen(QColor(255, 255, 255, 50));
    p.drawLine(0, kDragStrip, width(), kDragStrip);

    p.setPen(QColor(0xf8, 0xf1, 0xe4));
    QFont titleFont("Arial", 11, QFont::Bold);
    p.setFont(titleFont);
    p.drawText(QRect(16, 0, width() - 120, kDragStrip), Qt::AlignVCenter | Qt::AlignLeft, windowTitle());

    // The framing area: a soft card where the photo and its frame will be composed.
    QRectF card(40, 70, 360, 280);
    QPainterPath path;
    path.addRoundedRect(card, 10, 10);
    p.fillPath(path, QColor(255, 255, 253, 235));
    p.setPen(QPen(QColor(0xc9, 0x8b, 0x4e), 2));
    p.drawPath(path);
    p.setPen(QColor(0x6b, 0x5a, 0x48));
    p.setFont(QFont("Arial", 10));
    p.drawText(card, Qt::AlignCenter, tr("Your framed photo appears here"));

    p.setPen(QColor(255, 255, 255, 30));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void DlgZembra::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && event->position().y() < kDragStrip) {
        dragging_ = true;
        dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void DlgZembra::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) {
        move(event->globalPosition().toPoint() - dragOffset_);
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void DlgZembra::mouseReleaseEvent(QMouseEvent* event) {
    dragging_ = false;
    QWidget::mouseReleaseEvent(event);
}

void DlgZembra::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace vt
