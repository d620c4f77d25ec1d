#include "main/Program.h"

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "app/FileUtil.h"
#include "app/ZembraApp.h"
#include "main/DlgZembra.h"
#include "main/FontSetUp.h"
#include "ui/Resources.h"

namespace vt {

namespace {

// The icon the desktop entry names, laid into the user's icon theme folder once.
void InstallDesktopIcon() {
    const std::string folder = UserDataHome() + "icons/hicolor/256x256/apps/";
    const std::string path = folder + "varn-tessaly.png";
    if (FileExists(path) || !EnsureFolder(folder)) return;
    const QPixmap icon = res::ResourceIcon(res::kProgramIcon).pixmap(256, 256);
    const std::string partial = folder + ".varn-tessaly.png.part";
    if (icon.save(QString::fromStdString(partial), "PNG")) std::rename(partial.c_str(), path.c_str());
}

class FirstPaintWatcher : public QObject {
public:
    explicit FirstPaintWatcher(std::function<void()> done) : done_(std::move(done)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // After the paint event is through: the window's pixels are then all drawn.
            QTimer::singleShot(0, qApp, done_);
        }
        return false;
    }

private:
    std::function<void()> done_;
};

}  // namespace

int RunVarnTessaly(int argc, char** argv, const ProgramOptions& options) {
    ProcessUmask();  // read before any thread could start a child process
    TunePictureMemory();
    StartFontSetUp();
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName("varn-tessaly");
    QApplication::setApplicationDisplayName(kProductName);
    QApplication::setDesktopFileName("varn-tessaly");

    // Qt has taken its own options out of argv and argc; what is left is ours, byte for byte (a
    // file name need not be valid UTF-8, and Qt's decoded list would name another file).
    std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);

    CZembraApp& app = App();
    RegistryStore& registry = RegistryStore::User();
    // A project named on the command line is opened by the window's show, once.
    app.InitInstance(arguments, CZembraApp::Environment::FromSystem(), registry);

    int code = 0;
    {
        DlgZembra window(app, Settings(), registry, ZembraServices::Desktop());
        FirstPaintWatcher watcher(options.onFirstPaint);
        if (options.onFirstPaint) window.installEventFilter(&watcher);
        window.show();
        if (!options.onFirstPaint) QTimer::singleShot(0, &window, InstallDesktopIcon);
        code = QApplication::exec();
    }
    app.ExitInstance();
    return code;
}

}  // namespace vt
