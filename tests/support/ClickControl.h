#pragma once
// Pressing a window's control as a user does: a left click at its centre.

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

namespace vt::test {

// The control must be there and on screen: a click on a hidden one would show nothing.
inline void ClickControl(QWidget* control, int id) {
    ASSERT_NE(control, nullptr) << id;
    ASSERT_TRUE(control->isVisible()) << id;
    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
}

}  // namespace vt::test
