#pragma once
// Caption-less windows are moved by a drag in their top strip, and only there.

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

namespace vt::test {

// Drags the shown window 30 across and 25 down from its top row, the strip's last row, the row
// under it and near its bottom: only the first two move it, and a move after the release does not.
inline void ExpectDragStrip(QWidget& window, int strip) {
    ASSERT_TRUE(window.isVisible());
    const struct {
        int y;
        bool moves;
    } presses[] = {{0, true}, {strip, true}, {strip + 1, false}, {window.height() - 10, false}};
    for (const auto& p : presses) {
        const QPoint start = window.pos();
        QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(60, p.y));
        QTest::mouseMove(&window, QPoint(90, p.y + 25));
        QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(90, p.y + 25));
        EXPECT_EQ(window.pos(), p.moves ? start + QPoint(30, 25) : start) << "press at y " << p.y;
        const QPoint after = window.pos();
        QTest::mouseMove(&window, QPoint(10, 10));
        EXPECT_EQ(window.pos(), after) << "moved after the release, press at y " << p.y;
    }
}

}  // namespace vt::test
