/*
 * Names the file for a shot, counts down, waits for the file and reads it at the framed size. The
 * functions share no state, so the order is the caller's.
 */
#include "main/ShootingMode.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <algorithm>

#include "app/FileUtil.h"
#include "framing/FramingEngine.h"

namespace vt {

std::string ShotFileName(const std::string& folder, std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%y%m%d%H%M%S", &local);
    return folder + "cap_" + stamp + ".bmp";
}

bool ReadShot(const std::string& path, Picture& shot) {
    Picture read;
    if (!read.Load(path, kTypeBmp)) return false;
    if ((read.Width() != kFramedWidth || read.Height() != kFramedHeight) &&
        !read.Resample(kFramedWidth, kFramedHeight))
        return false;
    // The caller's picture is replaced only after loading and resizing succeed; on false it is
    // untouched.
    shot = std::move(read);
    return true;
}

void RunCountdown(int seconds, const std::function<void(int)>& show) {
    seconds = std::max(seconds, 0);
    show(seconds);
    if (seconds == 0) return;
    // A nested loop keeps the window answering; the count follows the clock, not the ticks.
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(10);
    QElapsedTimer clock;
    clock.start();
    int shown = seconds;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        const qint64 elapsed = clock.elapsed();
        // From 3, an elapsed 999 ms still leaves 3 and 1000 ms leaves 2. A late tick can skip
        // numbers, but the cap stops the count at 0.
        const int left = seconds - int(std::min<qint64>(elapsed / 1000, seconds));
        if (left != shown) {
            shown = left;
            show(left);
        }
        if (left == 0) loop.quit();
    });
    tick.start();
    loop.exec();
}

bool WaitForFile(const std::string& path, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!FileExists(path)) {
        // The file is looked for before the clock is read, so one already there succeeds even with
        // a timeout of 0.
        if (clock.elapsed() >= timeoutMs) return false;
        QThread::msleep(10);
    }
    return true;
}

}  // namespace vt
