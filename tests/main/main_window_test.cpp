#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "TestSupport.h"
#include "main/DlgZembra.h"

namespace vt {
namespace {

TEST(DlgZembra, CaptionlessWindowOfFixedSize) {
    DlgZembra window("Varn Tessaly Version 4.3.2");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.size(), QSize(800, 600));
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window.windowTitle(), "Varn Tessaly Version 4.3.2");
    window.grab().save(QString::fromStdString(test::ArtifactsDir() + "/main-window-startup.png"));

    auto* close = window.findChild<QPushButton*>("closeButton");
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
}

TEST(DlgZembra, DraggedByItsTopStripOnly) {
    DlgZembra window("t");
    window.move(100, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPoint start = window.pos();

    struct Case {
        int y;
        bool moves;
    } cases[] = {{37, true}, {38, false}, {300, false}};
    for (const Case& c : cases) {
        window.move(start);
        QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(200, c.y));
        QTest::mouseMove(&window, QPoint(230, c.y + 20));
        QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(230, c.y + 20));
        EXPECT_EQ(window.pos() != start, c.moves) << "press at y " << c.y;
    }
}

}  // namespace
}  // namespace vt
