// Entry point of the tests that need Qt's application object: it lives for the whole run and
// goes away before the program ends, not among the static objects.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
