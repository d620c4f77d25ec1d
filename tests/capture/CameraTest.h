#pragma once
// Helpers of the camera tests: choosing the cameras by the environment, waiting for pictures.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <cstdlib>
#include <string>

namespace vt::test {

// Chooses the cameras for the life of the object, and restores the choice after it.
class CameraChoice {
public:
    explicit CameraChoice(const std::string& value) {
        if (const char* old = std::getenv("VARN_TESSALY_CAMERA")) old_ = old, hadOld_ = true;
        setenv("VARN_TESSALY_CAMERA", value.c_str(), 1);
    }
    ~CameraChoice() {
        if (hadOld_)
            setenv("VARN_TESSALY_CAMERA", old_.c_str(), 1);
        else
            unsetenv("VARN_TESSALY_CAMERA");
    }

private:
    std::string old_;
    bool hadOld_ = false;
};

// Runs the event loop until done() holds or the time is up; what done() says at the end.
template <class F>
bool WaitFor(F done, int ms = 3000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) QTest::qWait(5);
    return done();
}

}  // namespace vt::test
