#pragma once
// The main window: 800 × 600, without a system caption, moved by its top strip.

#include <QPoint>
#include <QWidget>

class QPushButton;

namespace vt {

class DlgZembra : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;
    static constexpr int kDragStrip = 38;  // pressing above this y moves the window

    explicit DlgZembra(const QString& title, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton* minimiseButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    bool dragging_ = false;
    QPoint dragOffset_;
};

}  // namespace vt
