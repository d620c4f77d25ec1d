// Draws the picture library that ships with the program: frames, photos, backgrounds and
// stickers, written into "<program folder>/Picture Library". Same pictures on every run.

#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "Art.h"

namespace {

// Qt complains that a build machine has no runtime folder; nothing here needs one.
void QuietHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtWarningMsg && message.startsWith("QStandardPaths:")) return;
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s <program folder> [folder of system photographs]\n", argv[0]);
        return 2;
    }
    // Text is drawn with real fonts, which needs an application; no screen is needed for that.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler(QuietHandler);
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);

    art::Library library(argv[1]);
    if (!library.prepare()) return 1;
    art::MakeFrames(library);
    art::MakeSeasonalFrames(library);
    const std::string photos = argc == 3 ? argv[2] : "";
    art::MakePhotos(library, photos);
    art::MakeBackgrounds(library, photos);
    art::MakeStickers(library);
    // Pictures are drawn on every core: the build waits for them.
    library.run(std::max(1u, std::thread::hardware_concurrency()));
    std::printf("Picture Library: %d written, %d unchanged, %d failed, %d former files removed\n",
                library.written(), library.unchanged(), library.failed(), library.retired());
    return library.failed() == 0 ? 0 : 1;
}
