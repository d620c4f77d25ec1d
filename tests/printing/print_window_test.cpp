// The print-photo window on a real assembly of four framed photos: each output size made again from
// the photo files, the proportions lock, a size too large, a slot whose photo was moved, Save at
// print size, and a one-page print through the cups-pdf queue.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <deque>
#include <filesystem>
#include <memory>
#include <sstream>
#include <thread>

#include "AssemblyFiles.h"
#include "ClickControl.h"
#include "Pictures.h"
#include "PrintedJobs.h"
#include "RenderFiles.h"
#include "TestSupport.h"
#include "framing/Layouts.h"
#include "imaging/Errors.h"
#include "main/PrintSources.h"
#include "output/DlgPrint.h"
#include "ui/MessageBoxDlg.h"
#include "ui/SkinControls.h"

namespace vt {
namespace {

// The layout with four slots.
int FourSlotLayout() {
    // Each try gets a fresh Composition, so no slots carry over from the template before; the
    // first one with exactly four slots wins.
    for (int k = 0; k < kTemplateCount; ++k) {
        Composition c;
        c.ChooseTemplate(k);
        if (c.slotArray().size() == 4) return k;
    }
    // The result goes straight into ChooseTemplate, so these tests depend on a template with four
    // slots being there.
    return -1;
}

// A 4-slot assembly of 1600 × 1200 JPEG photos, framed.
struct Assembly {
    // Declared first because maker is built from it. The photos have to stay in this folder while
    // a test runs: a print size is made again from their paths.
    test::TempDir dir;
    test::SlotMaker maker{dir};
    Composition composition;
    std::vector<SlotRecipe> recipes;
    Assembly() {
        // The template comes before the photos, as it decides which slots there are to fill.
        composition.ChooseTemplate(FourSlotLayout());
        for (unsigned i = 0; i < 4; ++i) {
            const std::string photo = dir.file("photo" + std::to_string(i + 1) + ".jpg");
            EXPECT_TRUE(test::Write(test::DetailedPhoto(1600, 1200, 11 + i), photo));
            // Recipes are kept in slot order, so recipes[1] belongs to the slot that the window's
            // messages call Slot 2.
            recipes.push_back(maker.PlacePhoto(composition, photo, "large.png", 255));
        }
    }
};

// A DlgPrint over an Assembly, with its questions answered from members instead of by dialogs. The
// callbacks capture this, so a Window has to stay where it was built, and the assembly has to
// outlive it. The dialog is the last member and so is destroyed first, while the answers and
// messages its callbacks use still exist.
struct Window {
    Assembly& assembly;
    test::TempDir dir;
    std::deque<QString> answers;
    std::vector<QString> messages;
    // Millimetres, upright. The full-page case turns it wide: 200 mm of height at 300 dpi is 2362
    // pixels, and 2362 × 361 / 278 gives 3067 across.
    Paper printable{200, 287};
    std::unique_ptr<DlgPrint> window;

    explicit Window(Assembly& a) : assembly(a) {
        std::filesystem::create_directories(dir.path() + "/Background");
        OutputServices s;
        // Hands out the queued names in order; with none queued it returns an empty string, so a
        // test that saves has to push its name before the click.
        s.askPictureName = [this](QWidget*, const QString&, const QString&, const QString&) {
            if (answers.empty()) return QString();
            QString a = answers.front();
            answers.pop_front();
            return a;
        };
        s.printableArea = [this] { return printable; };
        // Starts from the desktop's own printing and replaces just the print question and the
        // message box, so that a print in these tests still goes out as a real job.
        s.pagePrint = PrintServices::Desktop();
        s.pagePrint.askPrint = [](QWidget*, QPrinter&, int) { return true; };
        s.pagePrint.message = [this](QWidget*, const QString& text) { messages.push_back(text); };
        // The source gets both the small picture on show, used for the as-shown choice, and the
        // composition, from which the other sizes are made again.
        const Picture shown = assembly.composition.RenderAssembly();
        window =
            std::make_unique<DlgPrint>(AssemblyPrintSource(MakeDeviceBitmap(shown), assembly.composition),
                                       dir.path() + "/Background", dir.path() + "/", s);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    QWidget* Control(int id) { return window->control(id); }
    QLineEdit* Edit(int id) { return static_cast<QLineEdit*>(Control(id)); }
    void Click(int id) { test::ClickControl(Control(id), id); }
    // Selecting first makes the keys replace the old text. The typed size takes effect with a
    // click on kIdApplySize, not here.
    void Type(int id, const QString& text) {
        Edit(id)->selectAll();
        QTest::keyClicks(Edit(id), text);
    }
    // Chooses an output size as a user does, and waits until it is shown.
    void Choose(OutputChoice choice) {
        // setCurrentIndex() does not emit activated(), which Qt keeps for a user's own choice, so
        // it is emitted by hand. The enum's value serves as the row in the box.
        auto* box = static_cast<QComboBox*>(Control(DlgPrint::kIdOutput));
        box->setCurrentIndex(int(choice));
        emit box->activated(int(choice));
        Settle();
    }
    // Runs the event loop until the window reports no rendering. After 60 s it records a failure,
    // but the test goes on with whatever is shown then.
    void Settle() {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !window->rendering(); }, 60000));
    }
    const Picture& Output() { return window->photo().outputImage(); }
    // Joins the three boxes into one text such as "132 x 102 @ 300", so a single comparison covers
    // width, height and resolution.
    std::string Boxes() {
        return Edit(DlgPrint::kIdWidth)->text().toStdString() + " x " +
               Edit(DlgPrint::kIdHeight)->text().toStdString() + " @ " +
               Edit(DlgPrint::kIdDpi)->text().toStdString();
    }
    // The texts of the next message box, answered as soon as it shows.
    std::shared_ptr<QStringList> AnswerNextMessageBox() {
        // Call this before the click that opens the box: a modal box runs its own event loop
        // inside that click, and only a timer already running can answer it. The texts are shared
        // with the timer's callback, and the list stays empty if no box appears.
        auto texts = std::make_shared<QStringList>();
        auto* poll = new QTimer(window.get());
        QObject::connect(poll, &QTimer::timeout, [poll, texts] {
            auto* box = qobject_cast<MessageBoxDlg*>(QApplication::activeModalWidget());
            if (!box) return;
            // Stopped so that a later box is not answered too. The labels are read before reject()
            // closes the box.
            poll->stop();
            for (const SkinLabel* l : box->findChildren<SkinLabel*>()) *texts << l->text();
            box->reject();
        });
        poll->start(10);
        return texts;
    }
    void Shot(const std::string& name) {
        ASSERT_TRUE(window->grab().toImage().save(QString::fromStdString(test::ArtifactsDir() + "/" + name)));
    }
};

TEST(PrintWindowSizes, EachChoiceMakesTheAssemblyAgainAtItsSize) {
    Assembly assembly;
    Window w(assembly);
    EXPECT_EQ(w.window->choice(), OutputChoice::kAsShown);
    EXPECT_EQ(w.Output().Width(), 361u);
    w.Shot("print-window-as-shown.png");
    // The assembly is 361 × 278: fitted on each paper turned wide, at 300 dots an inch.
    struct Case {
        OutputChoice choice;
        uint32_t width, height;
        const char* boxes;
        const char* shot;
    };
    // The short side of the paper limits the height: 10x15 counts as 4 inches, so 1200 pixels, and
    // 1200 × 361 / 278 = 1558 across, or 132 mm. For 13x18 it is 5 inches: 1500 and 1948. The
    // custom row has to follow the full page, whose size it takes over.
    const Case cases[] = {
        {OutputChoice::kPhoto10x15, 1558, 1200, "132 x 102 @ 300", "print-window-10x15.png"},
        {OutputChoice::kPhoto13x18, 1948, 1500, "165 x 127 @ 300", "print-window-13x18.png"},
        {OutputChoice::kFullPage, 3067, 2362, "260 x 200 @ 300", "print-window-full-page.png"},
        {OutputChoice::kCustom, 3067, 2362, "260 x 200 @ 300", "print-window-custom.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kOutputChoiceNames[int(c.choice)]);
        w.Choose(c.choice);
        EXPECT_EQ(w.window->choice(), c.choice);
        EXPECT_EQ(w.Output().Width(), c.width);
        EXPECT_EQ(w.Output().Height(), c.height);
        EXPECT_EQ(w.Output().DensityX(), 300);
        EXPECT_EQ(w.Boxes(), c.boxes);
        // The text after << is evaluated only when the check fails, so front() is not reached on
        // an empty list.
        EXPECT_TRUE(w.window->warnings().empty()) << w.window->warnings().front();
        w.Shot(c.shot);
    }
    // Made from the photos, not the picture shown enlarged: the middle of the first slot against
    // its photo brought straight to that size.
    w.Choose(OutputChoice::kPhoto10x15);
    // The comparison picture: the 361-pixel assembly simply stretched about 4.3 times to the same
    // size.
    Picture enlarged = assembly.composition.RenderAssembly();
    ASSERT_TRUE(enlarged.Resample(1558, 1200));
    const test::PrintPlaces::Place at = test::PrintPlaces(assembly.composition, 1558, 1200).At(0);
    Picture truth;
    ASSERT_TRUE(truth.Load(assembly.recipes[0].photo.path, kTypeJpeg));
    const int slotW = int(std::lround(at.right - at.left)), slotH = int(std::lround(at.bottom - at.top));
    ASSERT_TRUE(truth.Resample(uint32_t(slotW), uint32_t(slotH)));
    // Cuts out the central half of a slot, starting a quarter of the way in, so that the slot's
    // edges and the rounding of its position stay out of the comparison.
    const auto middle = [&](const Picture& p, int x0, int y0) {
        Picture part;
        part.Create(uint32_t(slotW / 2), uint32_t(slotH / 2), 24);
        for (int y = 0; y < slotH / 2; ++y)
            for (int x = 0; x < slotW / 2; ++x)
                part.SetPixelColor(uint32_t(x), uint32_t(y),
                                   test::At(p, x0 + slotW / 4 + x, y0 + slotH / 4 + y));
        return part;
    };
    const int left = int(std::lround(at.left)), top = int(std::lround(at.top));
    // The photo was brought to the slot's size alone, so its cut starts at 0, 0; the two
    // assemblies are cut at the slot's place within them.
    const double made = test::Psnr(middle(w.Output(), left, top), middle(truth, 0, 0));
    const double soft = test::Psnr(middle(enlarged, left, top), middle(truth, 0, 0));
    std::printf("against the photo: made again %.1f dB, enlarged %.1f dB\n", made, soft);
    // 6 dB more means about half the root-mean-square error, a gap that a merely enlarged picture
    // could not show against itself.
    EXPECT_GT(made, soft + 6);
    // Back to the picture as shown, at the size typed there.
    w.Choose(OutputChoice::kAsShown);
    EXPECT_EQ(w.Output().Width(), 361u);
    EXPECT_EQ(w.Edit(DlgPrint::kIdWidth)->text(), "361");
    EXPECT_FALSE(w.Control(DlgPrint::kIdDpi)->isEnabled());
}

TEST(PrintWindowSizes, TheLockKeepsProportionsAndATypedSizeIsCustom) {
    Assembly assembly;
    Window w(assembly);
    w.Choose(OutputChoice::kPhoto10x15);
    // One box typed: the other follows the picture's proportions.
    w.Type(DlgPrint::kIdWidth, "100");
    // 100 mm at 300 dpi is 1181 pixels; the height follows as 100 × 278 / 361 = 77 mm, or 910
    // pixels.
    w.Click(DlgPrint::kIdApplySize);
    w.Settle();
    EXPECT_EQ(w.window->choice(), OutputChoice::kCustom);
    EXPECT_EQ(w.Boxes(), "100 x 77 @ 300");
    EXPECT_EQ(w.Output().Width(), 1181u);
    EXPECT_EQ(w.Output().Height(), 910u);
    // In inches, and a resolution of its own.
    auto* unit = static_cast<QComboBox*>(w.Control(DlgPrint::kIdUnit));
    // As in Choose(), the signal has to be emitted by hand. The size stays the same and only its
    // unit changes: 100 mm reads as 3.94 inches.
    unit->setCurrentIndex(1);
    emit unit->activated(1);
    EXPECT_EQ(w.Boxes(), "3.94 x 3.03 @ 300");
    // The side typed last leads: a height of 4 inches gives 4 × 361 / 278 = 5.19 across, and 4 ×
    // 150 = 600 pixels down.
    w.Type(DlgPrint::kIdHeight, "4");
    w.Type(DlgPrint::kIdDpi, "150");
    w.Click(DlgPrint::kIdApplySize);
    w.Settle();
    EXPECT_EQ(w.Boxes(), "5.19 x 4 @ 150");
    EXPECT_EQ(w.Output().Height(), 600u);
    EXPECT_EQ(w.Output().DensityX(), 150);
    // Unlocked, both sides stand as typed.
    w.Click(DlgPrint::kIdKeepProportions);
    // Only the width is typed; the height keeps its 4 inches from the step before, which gives a
    // square that the locked proportions would not allow.
    w.Type(DlgPrint::kIdWidth, "4");
    w.Click(DlgPrint::kIdApplySize);
    w.Settle();
    EXPECT_EQ(w.Boxes(), "4 x 4 @ 150");
    EXPECT_EQ(w.Output().Width(), 600u);
    EXPECT_EQ(w.Output().Height(), 600u);
}

TEST(PrintWindowSizes, ASizeTooLargeIsToldAndTheBoxesShowTheSizeUsed) {
    Assembly assembly;
    Window w(assembly);
    w.Choose(OutputChoice::kPhoto10x15);
    // 900 mm at 2400 dpi is about 85,000 pixels across and, in proportion, 65,000 down: more than
    // five thousand million pixels.
    w.Type(DlgPrint::kIdWidth, "900");
    w.Type(DlgPrint::kIdDpi, "2400");
    // Set up before the click, which may not return until the box is answered.
    const auto texts = w.AnswerNextMessageBox();
    w.Click(DlgPrint::kIdApplySize);
    w.Settle();
    EXPECT_TRUE(texts->join("|").contains(QString::fromLatin1(kErrMaxMemory)))
        << texts->join("|").toStdString();
    // A refused size leaves no trace: choice, boxes and picture all go back to the last size that
    // was made.
    EXPECT_EQ(w.window->choice(), OutputChoice::kPhoto10x15);
    EXPECT_EQ(w.Boxes(), "132 x 102 @ 300");
    EXPECT_EQ(w.Output().Width(), 1558u);
}

TEST(PrintWindowSizes, AMovedPhotoAndASmallOneAreNamedBeforePrinting) {
    Assembly assembly;
    // Renamed after it was placed, so the composition still holds the old path and finds no file
    // there.
    std::filesystem::rename(assembly.recipes[1].photo.path, assembly.dir.file("elsewhere.jpg"));
    // Slot 3's photo replaced by a small one, made again before the print is made.
    const std::string small = assembly.dir.file("small.jpg");
    ASSERT_TRUE(test::Write(test::DetailedPhoto(320, 240, 5), small));
    // Slots count from 0 here and from 1 in the messages, so this is Slot 3. PlacePhoto then fills
    // the slot just freed.
    assembly.composition.EmptySlot(2);
    assembly.maker.PlacePhoto(assembly.composition, small, "large.png", 255);
    Window w(assembly);
    w.Choose(OutputChoice::kPhoto13x18);
    const auto& lines = w.window->warnings();
    // Two lines for four slots: the photos of slots 1 and 4 are in place and large enough, so
    // nothing is said of them.
    ASSERT_EQ(lines.size(), 2u);
    // rfind() from position 0 tests for a beginning. The resolution that follows in the text is
    // left unchecked.
    EXPECT_EQ(lines[0].rfind("Slot 2 prints at ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("its photo \"photo2.jpg\" is gone"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1].rfind("Slot 3 prints at ", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find("its photo \"small.jpg\" is enlarged"), std::string::npos) << lines[1];
    const QString shown = static_cast<QLabel*>(w.Control(DlgPrint::kIdWarnings))->text();
    EXPECT_TRUE(shown.contains("Slot 2 prints at")) << shown.toStdString();
    EXPECT_TRUE(w.Control(DlgPrint::kIdWarnings)->isVisible());
    w.Shot("print-window-warnings.png");
}

TEST(PrintWindowSizes, SaveWritesThePictureMadeAtItsSizeWithItsDensity) {
    Assembly assembly;
    Window w(assembly);
    w.Choose(OutputChoice::kPhoto10x15);
    const std::string file = w.dir.file("print.jpg");
    w.answers.push_back(QString::fromStdString(file));
    w.Click(DlgPrint::kIdSave);
    Picture saved;
    ASSERT_TRUE(saved.Load(file, kTypeJpeg)) << saved.LastError();
    EXPECT_EQ(saved.Width(), 1558u);
    EXPECT_EQ(saved.Height(), 1200u);
    // Read back from the file, so this shows that the density was written into the JPEG and not
    // merely held by the window.
    EXPECT_EQ(saved.DensityX(), 300);
    EXPECT_EQ(saved.DensityY(), 300);
}

// A render that takes long: its progress shows after half a second, and Stop leaves what was
// shown before.
TEST(PrintWindowSizes, ALongRenderShowsItsProgressAndStops) {
    test::TempDir dir;
    std::atomic<bool> started{false};
    // Stands in for a real render: 100 steps of 50 ms take 5 s, long enough for the progress to
    // show and for Stop to come well before the end. It looks at cancel before each step, so it
    // ends within about 50 ms of being told.
    PrintSource slow{MakeDeviceBitmap(test::PhotoLike(320, 240)),
                     [&started](uint32_t w, uint32_t h, int, RenderProgress& progress) {
                         started = true;
                         progress.total = 100;
                         for (int i = 0; i < 100 && !progress.cancel; ++i) {
                             std::this_thread::sleep_for(std::chrono::milliseconds(50));
                             progress.done = i + 1;
                         }
                         SizedPicture made;
                         // Tells the window that the picture below was cut short and is not to be
                         // shown.
                         made.cancelled = progress.cancel;
                         made.picture.Create(w, h, 24);
                         return made;
                     }};
    OutputServices s;
    DlgPrint window(slow, dir.path(), dir.path() + "/", s);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* box = static_cast<QComboBox*>(window.control(DlgPrint::kIdOutput));
    // Choose() would wait for the render to finish, and this test has to look at the window while
    // it is still running.
    box->setCurrentIndex(1);
    emit box->activated(1);
    EXPECT_TRUE(window.rendering());
    // Hidden at first, so that a quick render does not make the bar flash up; saving is already
    // barred, as the new picture is not there yet.
    EXPECT_FALSE(window.control(DlgPrint::kIdProgress)->isVisible());
    EXPECT_FALSE(window.control(DlgPrint::kIdSave)->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.control(DlgPrint::kIdProgress)->isVisible(); }, 3000));
    EXPECT_TRUE(window.control(DlgPrint::kIdStop)->isVisible());
    // The window answers meanwhile.
    QTest::qWait(200);
    // A value above 0 shows that the event loop kept running and picked up the steps done by the
    // render.
    EXPECT_GT(static_cast<QProgressBar*>(window.control(DlgPrint::kIdProgress))->value(), 0);
    ASSERT_TRUE(window.grab().toImage().save(
        QString::fromStdString(test::ArtifactsDir() + "/print-window-progress.png")));
    test::ClickControl(window.control(DlgPrint::kIdStop), DlgPrint::kIdStop);
    // Checked straight after the click, with no waiting: rendering has to be over by the time Stop
    // returns.
    EXPECT_FALSE(window.rendering());
    EXPECT_FALSE(window.control(DlgPrint::kIdProgress)->isVisible());
    EXPECT_EQ(window.choice(), OutputChoice::kAsShown);
    // The picture as shown is 361 pixels wide even though this source is 320, so the width is the
    // window's own.
    EXPECT_EQ(window.photo().outputImage().Width(), 361u);
    EXPECT_TRUE(window.control(DlgPrint::kIdSave)->isEnabled());
    EXPECT_TRUE(window.isVisible());
}

// The pictures of a printed document as pdfimages lists them: pixels across and pixels per inch.
struct PrintedImage {
    int width = 0, ppi = 0;
};
// Reads the table that pdfimages prints, one picture a line. Counted from 0, column 2 is the type,
// 3 the width and 12 the horizontal ppi. The heading, the dashed rule and masks fail the test for
// "image" and are left out.
std::vector<PrintedImage> ImagesOf(const std::string& pdf) {
    std::string list;
    EXPECT_EQ(test::RunProgram({"/usr/bin/pdfimages", "-list", pdf}, &list), 0);
    std::printf("%s", list.c_str());
    std::vector<PrintedImage> images;
    std::istringstream lines(list);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream f(line);
        std::vector<std::string> words;
        for (std::string word; f >> word;) words.push_back(word);
        if (words.size() >= 14 && words[2] == "image")
            images.push_back({std::stoi(words[3]), std::stoi(words[12])});
    }
    return images;
}

constexpr int kQueueDpi = 300;  // the cups-pdf queue's resolution

struct OnePagePrint : ::testing::Test {
    // GTEST_SKIP in SetUp keeps the test body from running. The queue has to be the default
    // printer because the window's print question is answered without choosing one.
    void SetUp() override {
        folder = printed::OutputFolder();
        if (folder.empty() || QPrinterInfo::defaultPrinter().printerName() != "PDF")
            GTEST_SKIP()
                << "no CUPS queue \"PDF\" as the default printer (the test command sets one up as root)";
    }
    std::string folder;
};

TEST_F(OnePagePrint, FromTheWindowAtThePrintersResolution) {
    Assembly assembly;
    Window w(assembly);
    w.Choose(OutputChoice::kPhoto10x15);
    // Listed before printing, so that the new PDF can be told from those already in the folder.
    const auto before = printed::PdfsIn(folder);
    w.Click(DlgPrint::kIdPrint);
    w.Settle();
    EXPECT_TRUE(w.messages.empty()) << w.messages.front().toStdString();
    const std::string pdf = printed::NewPdf(folder, before);
    ASSERT_FALSE(pdf.empty());
    EXPECT_EQ(printed::PageCount(pdf), 1);
    const std::vector<PrintedImage> images = ImagesOf(pdf);
    ASSERT_EQ(images.size(), 1u);
    // Allows 1 %, which is 3 ppi here, for rounding on the way through the print system.
    EXPECT_NEAR(images[0].ppi, kQueueDpi, kQueueDpi * 0.01);
    // Pixels × 25.4 / ppi gives millimetres on paper: 1558 pixels at 300 ppi are 131.9 mm.
    const double mm = w.window->outputSize().widthMm;
    EXPECT_NEAR(images[0].width * 25.4 / images[0].ppi, mm, mm * 0.01);
    // The page as it printed, to look at.
    test::RunProgram({"/usr/bin/pdftoppm", "-r", "300", "-singlefile", "-png", pdf,
                      test::ArtifactsDir() + "/print-window-10x15-page"});
}

TEST_F(OnePagePrint, FromTheCommandLine) {
    test::TempDir dir;
    ASSERT_TRUE(test::Write(test::DetailedPhoto(800, 600), dir.file("photo.png")));
    struct Case {
        std::vector<std::string> options;
        int ppi;
        double widthMm;  // 4:3 fitted in the paper turned wide
    };
    // An 800 × 600 photo is 4:3 and the paper's short side limits it: 50 mm high gives 66.7 mm
    // across. Without --dpi the picture goes out at the queue's own resolution.
    const Case cases[] = {
        {{"--paper", "10x15cm"}, kQueueDpi, 101.6 * 4 / 3},
        {{"--paper", "13x18cm", "--dpi", "150"}, 150, 127.0 * 4 / 3},
        {{"--paper", "100x50mm"}, kQueueDpi, 50.0 * 4 / 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options[1]);
        // Taken anew for each case, since the case before has left its own PDF in the folder.
        const auto before = printed::PdfsIn(folder);
        std::vector<std::string> words = {VT_TESSALY, "print", dir.file("photo.png")};
        words.insert(words.end(), c.options.begin(), c.options.end());
        std::string said;
        ASSERT_EQ(test::RunProgram(words, &said), 0) << said;
        const std::string pdf = printed::NewPdf(folder, before);
        ASSERT_FALSE(pdf.empty());
        EXPECT_EQ(printed::PageCount(pdf), 1);
        const std::vector<PrintedImage> images = ImagesOf(pdf);
        ASSERT_EQ(images.size(), 1u);
        EXPECT_NEAR(images[0].ppi, c.ppi, c.ppi * 0.01);
        EXPECT_NEAR(images[0].width * 25.4 / images[0].ppi, c.widthMm, c.widthMm * 0.01);
    }
}

TEST(PrintCommandPaper, BadOptionsAreOneLineErrors) {
    test::TempDir dir;
    ASSERT_TRUE(test::Write(test::DetailedPhoto(80, 60), dir.file("photo.png")));
    for (const std::vector<std::string>& options : {std::vector<std::string>{"--paper", "huge"},
                                                    {"--paper", "a4", "--dpi", "5"},
                                                    {"--dpi", "300"},
                                                    {"--paper", "a4", "--screen-dpi", "96"}}) {
        // Its error stream is what it says.
        std::vector<std::string> words = {"/bin/sh", "-c", "\"$0\" \"$@\" 2>&1", VT_TESSALY, "print",
                                          dir.file("photo.png")};
        // The shell gets the program as $0 and the rest as $@, both quoted, so the options
        // appended here reach the program as separate words, and 2>&1 brings its errors into the
        // captured text.
        words.insert(words.end(), options.begin(), options.end());
        std::string said;
        EXPECT_NE(test::RunProgram(words, &said), 0) << options[0];
        // The prefix has to stand at the very start, so nothing may be printed ahead of the error.
        EXPECT_EQ(said.rfind("tessaly: ", 0), 0u) << said;
    }
}

}  // namespace
}  // namespace vt
