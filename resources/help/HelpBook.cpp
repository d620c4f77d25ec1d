// Writes the help book that ships in the program folder: one HTML page per window, each with a
// picture of the real window made now, from the program's own code and its shipped library.
//
//   vt_make_help PROGRAM_FOLDER
//
// The pages go to PROGRAM_FOLDER/Help. Run with QT_QPA_PLATFORM=offscreen; it reads the picture
// library in PROGRAM_FOLDER and writes nothing else.

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <cstdio>
#include <memory>
#include <string>

#include "app/IniFile.h"
#include "app/Registry.h"
#include "app/Settings.h"
#include "app/ZembraApp.h"
#include "editor/DlgFilter.h"
#include "editor/DlgMix.h"
#include "framing/Layouts.h"
#include "main/DlgLibrary.h"
#include "main/DlgZembra.h"
#include "main/LibraryGrid.h"
#include "main/ZembraControls.h"
#include "output/DlgPrint.h"

namespace vt {
namespace {

// The common frame of every page: its title, the way back, and the text.
QString Page(const QString& title, const QString& body) {
    // Plain HTML and the little CSS every reader knows, so that the pages read the same in any
    // browser and in Qt's own text browser.
    return QStringLiteral(
               "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n<title>%1 – Varn Tessaly "
               "help</title>\n<style>\nbody{font-family:sans-serif;color:#1f2937;margin:1.5em}\n"
               "h1{color:#1e3a8a}\nh2{color:#1e40af}\nkbd{font-family:monospace;font-weight:bold}\n"
               "</style></head>\n<body>\n<p><a href=\"index.html\">The main window</a> · <a "
               "href=\"library.html\">Library</a> · <a href=\"editor.html\">Photo editor</a> · <a "
               "href=\"funny-face.html\">Funny face</a> · <a href=\"print.html\">Print photo</a> · <a "
               "href=\"about.html\">About and licences</a></p>\n<h1>%1</h1>\n%2\n</body></html>\n")
        .arg(title, body);
}

// Both columns go into the table as HTML, unescaped, so that a row can hold key marks or a link to
// another page; a literal ampersand or angle bracket has to be written as an entity by the caller.
// The text is read as UTF-8, which the arrow signs need.
QString Keys(const std::initializer_list<std::pair<const char*, const char*>>& rows) {
    QString table =
        "<table border=\"1\" cellspacing=\"0\" cellpadding=\"5\"><tr><th>Keys</th><th>What they "
        "do</th></tr>\n";
    for (const auto& [keys, what] : rows)
        table += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>\n")
                     .arg(QString::fromUtf8(keys), QString::fromUtf8(what));
    return table + "</table>\n";
}

// Knows where the output goes and remembers whether anything failed. A failed page or picture
// doesn't stop the others: Run goes on and turns the remembered result into the exit code at the
// end. The Help folder must exist before the first Write or Shoot.
class Book {
public:
    explicit Book(const QString& programFolder) : program_(programFolder), out_(programFolder + "/Help") {}

    // Puts the body into the common page frame and replaces any earlier page of that name. The
    // bytes are UTF-8 because the page head declares that charset. The file is closed when the
    // function returns.
    bool Write(const QString& name, const QString& title, const QString& body) {
        QFile file(out_ + "/" + name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return Fail(file.fileName());
        file.write(Page(title, body).toUtf8());
        return true;
    }
    // The window as it looks now, saved beside the pages.
    bool Shoot(QWidget* window, const QString& name) {
        // Lets layout and paint events still in the queue run first, so that the picture shows the
        // result of the latest clicks and tab changes.
        QCoreApplication::processEvents();
        const QImage shot = window->grab().toImage();
        // The ending of the name chooses the picture format, so it has to be one that Qt can
        // write. A window that yields no picture counts as a failure too.
        if (shot.isNull() || !shot.save(out_ + "/" + name)) return Fail(name);
        return true;
    }
    // Returns false so that a caller can report and leave in one statement. Run also calls it
    // directly for windows that don't appear in time, which makes the whole run fail even if their
    // pictures could be saved.
    bool Fail(const QString& what) {
        std::fprintf(stderr, "vt_make_help: cannot write %s\n", qPrintable(what));
        ok = false;
        return false;
    }
    const QString& out() const { return out_; }
    // Starts true and is only ever set to false, so a later success can't hide an earlier failure.
    bool ok = true;

private:
    QString program_, out_;
};

// Drives the real windows one after another, photographs them and writes the page for each. The
// main window comes first because the pictures for the later ones are taken from it. Gives the
// process exit code: 0 if everything was written, otherwise 1.
int Run(const QString& programFolder) {
    Book book(programFolder);
    // The comma makes this report the failure and then return 1, not the false that Fail gives.
    if (!QDir().mkpath(book.out())) return book.Fail(book.out()), 1;
    const std::string program = programFolder.toStdString() + "/";
    // The process id keeps two runs at the same time apart: process 4711 works in "vt-help-4711"
    // under the system's temporary folder. Settings and registry files go there and stay out of
    // the program folder.
    const QString scratch =
        QDir::tempPath() + "/vt-help-" + QString::number(QCoreApplication::applicationPid());
    QDir().mkpath(scratch);

    AppSettings settings;
    // File names are appended directly to these folders, as the settings file below shows, so each
    // path must end in a slash.
    settings.appFolder = settings.dataFolder = program;
    settings.tempFolder = scratch.toStdString() + "/";
    settings.settingsFile = settings.tempFolder + "Varn_Tessaly.ini";
    // Each key holds pointers to two members of the settings, and both receive the same default
    // folder. The program folder has to be set before this, because the settings are handed to the
    // function that works out the default.
    for (const LibraryFolderKey& key : kLibraryFolderKeys)
        settings.*key.field = settings.*key.own = DefaultLibraryFolder(settings, key.kind);
    // The window reads its folders back from the settings file when it shows.
    for (const LibraryFolderKey& key : kLibraryFolderKeys)
        WriteIniString(settings.settingsFile, kSettingSection, key.key, settings.*key.field);
    settings.currentPath = program;
    settings.frameTranslucency = kDefaultFrameTranslucency;
    CZembraApp app;
    app.title = "Varn Tessaly";
    // A store of its own in the scratch folder, so the entry written next doesn't depend on what
    // an earlier run of the program left behind.
    RegistryStore registry(settings.tempFolder + "registry.ini");
    registry.Write(RegistryRoot::LocalMachine, kRegistryKey, "IfFirstRun", "1");

    // The main window with a layout of four filled slots.
    auto window = std::make_unique<DlgZembra>(app, settings, registry, ZembraServices{});
    window->show();
    // If the window isn't exposed in time, the failure is noted and the run continues, so the
    // remaining pages still get written. The later windows are handled the same way.
    if (!QTest::qWaitForWindowExposed(window.get())) book.Fail(QStringLiteral("a window that never showed"));
    // The cast is unchecked, so only ids of buttons may be passed. The click takes effect as if a
    // user had pressed the button, so the steps below must stand in the order a user would take
    // them.
    const auto click = [&](int id) { static_cast<QAbstractButton*>(window->control(id))->click(); };
    click(kTemplateCheckBoxIds[2]);
    // Generate comes before the step to the next photo: the starting photo goes into the first
    // empty slot, the following one into the second, and so on until four are filled.
    for (int i = 0; i < 4; ++i) {
        click(zembra::kIdGenerate);
        click(zembra::kIdNextPhoto);
    }
    // Leaves the tab used for choosing the layout, so that the first picture shows the window as a
    // user works in it.
    click(zembra::kIdOperationTab);
    book.Shoot(window.get(), "main-window.png");
    window->ShowMode(kModeAssemble);
    book.Shoot(window.get(), "main-window-layouts.png");
    window->ShowMode(kModeApplyFrame);
    // The thumbnails arrive after the tab has opened; without the wait the picture could show a
    // page still half empty.
    window->WaitForThumbnails();
    book.Shoot(window.get(), "main-window-frames.png");
    window->ShowMode(kModeOperation);
    // Relies on the loop above having filled the first slot. This picture goes to the photo editor
    // and the funny-face window, the whole assembly to the print window.
    const DeviceBitmap framed = window->composition().slotArray()[0].framedBitmap;
    const DeviceBitmap assembly = MakeDeviceBitmap(window->composition().RenderAssembly());

    // The picture names in the text must match those given to Shoot, which saves beside the pages,
    // so bare names are enough. The same holds for the links: a renamed page must also be changed
    // in the link row at the top of every page.
    book.Write("index.html", "The main window",
               QStringLiteral(R"(
<p>Varn Tessaly lays decorative frames over your photos, collects the framed pictures in the slots
of one of twelve layouts (or places them freely on a canvas), and saves or prints the result. This
book describes each window; press <kbd>F1</kbd> in the main window to open it.</p>
<p><img src="main-window.png" alt="The main window"></p>
<h2>Framing a photo</h2>
<p>The framing area at the top left shows the current photo under the current frame. Step through
the frames with the left and right round buttons and through the photos with the up and down ones,
or choose them on the <b>Apply Photo</b> and <b>Apply Frame</b> tabs. Drag the photo to move it,
drag its handles to size it, and set the frame's opacity with the slider. <b>Generate Photo</b>
(the round button in the middle) puts the framed photo into the first empty slot.</p>
<p><img src="main-window-frames.png" alt="The Apply Frame tab"></p>
<h2>Layouts</h2>
<p>The <b>Assemble photo</b> tab chooses one of twelve layouts, or <b>Free Assemble</b>, where the
pictures can be moved and sized freely. A right click on a slot opens its menu: edit the photo,
save it, delete, clear, clone and paste, swap (drag one slot onto another), and apply the same frame
to every slot. Every change of the assembly can be undone.</p>
<p><img src="main-window-layouts.png" alt="The layouts"></p>
<h2>Files</h2>
<p><b>Open Photo</b> and <b>Open Frame</b> take any picture file; files can also be dropped on the
window from a file manager: a picture on the framing area becomes the photo, pictures on a thumbnail
page go into the library, and a project file opens. <b>Save Project</b> keeps the assembly in a
<code>.varnPrj</code> file that <b>Open Project</b> opens again. <b>Print Photo</b> opens the
<a href="print.html">print-photo window</a> on the assembly. Closing a changed assembly asks whether
to save it first.</p>
<h2>Shooting</h2>
<p>With a webcam, <b>Shooting mode</b> shows the live picture under the frame; <b>Generate Photo</b>
or <b>Shoot</b> takes the shot, after the delay set on the <b>Setting</b> tab.</p>
<h2>Keys</h2>
)") + Keys({{"<kbd>←</kbd> <kbd>→</kbd>", "the previous or next frame"},
            {"<kbd>↑</kbd> <kbd>↓</kbd>", "the previous or next photo"},
            {"<kbd>Enter</kbd>", "Generate Photo (a shot in shooting mode)"},
            {"<kbd>Ctrl</kbd>+<kbd>O</kbd>", "Open Photo"},
            {"<kbd>Ctrl</kbd>+<kbd>Shift</kbd>+<kbd>O</kbd>", "Open Frame"},
            {"<kbd>Ctrl</kbd>+<kbd>Alt</kbd>+<kbd>O</kbd>", "Open Project"},
            {"<kbd>Ctrl</kbd>+<kbd>S</kbd>", "Save Project"},
            {"<kbd>Ctrl</kbd>+<kbd>P</kbd>", "Print Photo"},
            {"<kbd>Delete</kbd>", "empty the slot picked last"},
            {"<kbd>Menu</kbd> or <kbd>Shift</kbd>+<kbd>F10</kbd>", "the menu of the slot picked last"},
            {"<kbd>Ctrl</kbd>+<kbd>1</kbd> … <kbd>9</kbd>, <kbd>0</kbd>, <kbd>-</kbd>, <kbd>=</kbd>",
             "layouts 1 to 12"},
            {"<kbd>Ctrl</kbd>+<kbd>Z</kbd>", "undo a change of the assembly"},
            {"<kbd>Ctrl</kbd>+<kbd>Shift</kbd>+<kbd>Z</kbd> or <kbd>Ctrl</kbd>+<kbd>Y</kbd>", "redo it"},
            {"<kbd>Ctrl</kbd>+<kbd>L</kbd>", "the <a href=\"library.html\">library window</a>"},
            {"<kbd>F1</kbd>", "this help"},
            {"<kbd>Tab</kbd>, <kbd>Space</kbd>",
             "move between the buttons, press the one with the focus ring"}}));

    // The library window on its photos.
    {
        // The block ends the window's life before the next one opens. The photos tab is chosen
        // before the window shows, and the grid is waited for so that its visible thumbnails are
        // in the picture.
        DlgLibrary library(settings, LibraryServices{}, LibraryHooks{});
        library.ShowTab(LibraryTab::kPhotos);
        library.show();
        if (!QTest::qWaitForWindowExposed(&library)) book.Fail(QStringLiteral("a window that never showed"));
        library.grid(LibraryTab::kPhotos)->WaitForVisible();
        book.Shoot(&library, "library.png");
    }
    book.Write("library.html", "The library window",
               QStringLiteral(R"(
<p>The library holds the frames, photos, backgrounds and stickers the program offers. Open its
window with <b>Library…</b> on the <b>Setting</b> tab or <kbd>Ctrl</kbd>+<kbd>L</kbd>.</p>
<p><img src="library.png" alt="The library window"></p>
<p>Each tab shows one folder as a grid of thumbnails. Double-click a frame or photo (or press
<kbd>Enter</kbd>) to make it the current one in the main window; a background or sticker opens
large. <b>Change folder…</b> chooses another folder for the tab. <b>Import…</b> copies pictures
into the folder (files that are not pictures are named and left out; a name already taken gets a
free one), and so does dropping files on the grid. <b>Remove</b> moves the selected pictures to the
desktop's trash, and <b>Undo</b> brings them back. Files another program adds or removes show within
a second. Thumbnails are shared with the desktop's file managers.</p>
)") + Keys({{"<kbd>Ctrl</kbd>+<kbd>1</kbd> … <kbd>4</kbd>", "the four tabs"},
            {"arrows, <kbd>Home</kbd>, <kbd>End</kbd>, <kbd>Page Up</kbd>, <kbd>Page Down</kbd>",
             "move in the grid"},
            {"<kbd>Shift</kbd>, <kbd>Ctrl</kbd>, <kbd>Space</kbd>, <kbd>Ctrl</kbd>+<kbd>A</kbd>",
             "select several"},
            {"<kbd>Enter</kbd>", "choose, or show large"},
            {"<kbd>Delete</kbd>", "remove to the trash"},
            {"<kbd>Ctrl</kbd>+<kbd>Z</kbd>", "undo the last removal"},
            {"<kbd>Ctrl</kbd>+<kbd>I</kbd>", "Import…"},
            {"<kbd>Esc</kbd>", "close the window"}}));

    // The photo editor on the first slot's picture.
    {
        // Works on the framed picture taken from the first slot, so the help shows the editor with
        // the photo seen in the main window's pictures. The services are left at their defaults.
        DlgFilter editor(framed, EditorServices{});
        editor.show();
        if (!QTest::qWaitForWindowExposed(&editor)) book.Fail(QStringLiteral("a window that never showed"));
        book.Shoot(&editor, "editor.png");
    }
    book.Write("editor.html", "The photo editor",
               QStringLiteral(R"(
<p>"Edit photo" in a slot's menu opens the photo editor on the slot's picture. Its buttons apply
effects (colour, tone, blur and sharpen, artistic effects, turns), the sliders set brightness,
contrast and the effects' strength, <b>Text</b> writes on the photo and <b>Funny face</b> adds
stickers. <b>OK</b> puts the edited picture back into the slot.</p>
<p><img src="editor.png" alt="The photo editor"></p>
)") + Keys({{"<kbd>Ctrl</kbd>+<kbd>Z</kbd>", "Undo"},
            {"<kbd>Ctrl</kbd>+<kbd>Shift</kbd>+<kbd>Z</kbd> or <kbd>Ctrl</kbd>+<kbd>Y</kbd>", "Redo"},
            {"arrows on a slider", "one step; the effect runs once the keys are let go"},
            {"<kbd>Enter</kbd>, <kbd>Esc</kbd>", "OK, Cancel"}}));

    {
        // Declared before the window that receives it, so it is destroyed after it.
        TextInfo text;
        DlgMix mix(framed, settings.expressionFolder, program, text, MixServices{});
        mix.show();
        if (!QTest::qWaitForWindowExposed(&mix)) book.Fail(QStringLiteral("a window that never showed"));
        book.Shoot(&mix, "funny-face.png");
    }
    book.Write("funny-face.html", "Funny face",
               QStringLiteral(R"(
<p>The funny-face window lays stickers and texts over a photo, each a layer of its own. Click a
sticker to add it, drag a layer on the photo to move it, and choose <b>Select funny face</b> for a
picture file of your own (pictures dropped from a file manager work too).</p>
<p><img src="funny-face.png" alt="The funny-face window"></p>
)") + Keys({{"<kbd>Delete</kbd>", "remove the selected layer"},
            {"<kbd>Ctrl</kbd>+<kbd>Z</kbd>", "undo a change of the layers"},
            {"<kbd>Ctrl</kbd>+<kbd>Shift</kbd>+<kbd>Z</kbd> or <kbd>Ctrl</kbd>+<kbd>Y</kbd>", "redo it"}}));

    {
        // The only window here that shows the whole assembly and not the single framed picture.
        DlgPrint print(assembly, settings.backgroundFolder, program, OutputServices{});
        print.show();
        if (!QTest::qWaitForWindowExposed(&print)) book.Fail(QStringLiteral("a window that never showed"));
        book.Shoot(&print, "print.png");
    }
    // No key table follows, so the body is the text alone.
    book.Write("print.html", "Print photo", QStringLiteral(R"(
<p>The print-photo window shows the assembly (or a slot's picture) and fills its see-through parts
with a background chosen below. <b>Apply size</b> sets the size in pixels, <b>Save</b> writes the
picture to a file in any of the program's formats, and <b>Print</b> sends it to a printer.</p>
<p><img src="print.png" alt="The print-photo window"></p>
)"));

    // Plain text without a picture. The licence table is kept by hand: a library added to the
    // program, or one dropped from it, has to be changed here as well.
    book.Write("about.html", "About and licences", QStringLiteral(R"(
<p>Varn Tessaly is free software. The frames, backgrounds and stickers it ships with, and most of its
photos, are drawn by the program's own generator when it is built. Some photos and backgrounds are
photographs from Debian's <code>mate-backgrounds</code> package, under the GNU General Public
License, version 2 or later.</p>
<h2>Libraries</h2>
<table border="1" cellspacing="0" cellpadding="5">
<tr><th>Library</th><th>For</th><th>Licence</th></tr>
<tr><td>Qt 6</td><td>windows, printing</td><td>LGPL-3</td></tr>
<tr><td>libjpeg-turbo</td><td>JPEG</td><td>IJG, BSD-3-Clause, zlib</td></tr>
<tr><td>libpng, zlib</td><td>PNG, compression</td><td>libpng, zlib</td></tr>
<tr><td>libtiff</td><td>TIFF</td><td>libtiff (BSD-like)</td></tr>
<tr><td>OpenJPEG</td><td>JPEG 2000</td><td>BSD-2-Clause</td></tr>
<tr><td>libmng</td><td>MNG, JNG</td><td>libmng (zlib-like)</td></tr>
<tr><td>giflib</td><td>GIF</td><td>MIT</td></tr>
<tr><td>LibRaw</td><td>camera raw files</td><td>LGPL-2.1 or CDDL-1.0</td></tr>
<tr><td>libwmf</td><td>Windows metafiles</td><td>LGPL-2</td></tr>
<tr><td>libheif, libwebp, libjxl</td><td>HEIF and AVIF, WebP, JPEG XL</td><td>LGPL-3, BSD-3-Clause, BSD-3-Clause</td></tr>
<tr><td>Little CMS</td><td>colour profiles</td><td>MIT</td></tr>
<tr><td>FreeType, fontconfig</td><td>text on photos</td><td>FreeType licence or GPL-2, MIT-like</td></tr>
<tr><td>GStreamer</td><td>the webcam</td><td>LGPL-2.1</td></tr>
<tr><td>libcurl</td><td>the update check</td><td>curl (MIT-like)</td></tr>
<tr><td>CUPS</td><td>printing</td><td>Apache-2.0</td></tr>
</table>
)"));

    // Takes the settings and registry files of this run with it. Nothing returns between the
    // making of the folder and this line, so it is reached after failures as well; an early return
    // added above would leave the folder behind.
    QDir(scratch).removeRecursively();
    return book.ok ? 0 : 1;
}

}  // namespace
}  // namespace vt

// Checks the arguments, starts Qt and leaves the work to Run. The windows are all local to Run, so
// they are gone before the application object is destroyed.
int main(int argc, char** argv) {
    // Counts the arguments before Qt has removed its own, so an option such as -platform on the
    // command line ends in the usage message; the platform has to come from the environment.
    if (argc != 2) {
        std::fprintf(stderr, "usage: vt_make_help PROGRAM_FOLDER\n");
        return 2;
    }
    QApplication app(argc, argv);
    // The argument arrives in the system's local encoding, and converting it from that keeps
    // folder names with accented letters intact.
    return vt::Run(QString::fromLocal8Bit(argv[1]));
}
