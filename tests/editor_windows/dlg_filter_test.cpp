// The photo editor driven as a user drives it, headless.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <memory>

#include "ClickControl.h"
#include "Pictures.h"
#include "ShotChecks.h"
#include "TestSupport.h"
#include "editor/DlgFilter.h"
#include "ui/Skin.h"
#include "ui/SkinControls.h"

namespace vt {
namespace {

// The sizes, the depth and ImageSize() are compared first because memcmp reads a.ImageSize() bytes
// from both pictures; with a smaller b it would run past the end of b's data. Only what lies in
// Bits() is compared.
bool SamePixels(const Picture& a, const Picture& b) {
    return a.Width() == b.Width() && a.Height() == b.Height() && a.Bpp() == b.Bpp() &&
           a.ImageSize() == b.ImageSize() && std::memcmp(a.Bits(), b.Bits(), a.ImageSize()) == 0;
}

// The photo as the editor sees it: true colour, nothing see-through.
Picture AsEdited(const Picture& photo) {
    // Works on a copy, so a test can still hand the untouched photo to the window and use this
    // result as the expected first history entry.
    Picture p(photo);
    if (p.Bpp() < 24) p.IncreaseBpp24();
    p.AlphaDelete();
    p.SetKeyIndex(-1);
    return p;
}

// Owns one editor window and stands in for the services around it. The service lambdas capture
// this, so an Editor must stay where it was built: a moved one would leave them pointing at the
// old object. The window is the last member, so it is destroyed before the two members its lambdas
// use.
struct Editor {
    std::vector<DeviceBitmap> printed;
    // Set by a test before it clicks the funny-face button; while it is empty the service answers
    // as if the user had left without OK.
    std::optional<Picture> funnyFaceAnswer;
    std::unique_ptr<DlgFilter> window;

    explicit Editor(const DeviceBitmap& photo) {
        EditorServices s;
        // Keeps the bitmap handed over and ignores the recipe steps, so a test can check what was
        // sent to print.
        s.printPhoto = [this](QWidget*, const DeviceBitmap& p, const std::optional<std::vector<RecipeStep>>&) {
            printed.push_back(p);
        };
        s.addFunnyFace = [this](QWidget*, const DeviceBitmap&) -> std::optional<FunnyFaceOutcome> {
            if (!funnyFaceAnswer) return std::nullopt;
            return FunnyFaceOutcome{*funnyFaceAnswer, std::vector<RecipeLayer>{}};
        };
        window = std::make_unique<DlgFilter>(photo, std::move(s));
        window->show();
        // Clicks, visibility checks and grabs need a window that is really on screen. EXPECT is
        // used because gtest's ASSERT macros cannot return from a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    QWidget* Control(int id) { return window->control(id); }
    void Click(int id) { test::ClickControl(Control(id), id); }
    // The cast is unchecked: id must be that of a slider.
    SkinSlider* Slider(int id) { return static_cast<SkinSlider*>(Control(id)); }
    // Puts the thumb at position and lets it go there, as a drag that ends there does.
    void ReleaseAt(int id, int position) {
        SkinSlider* s = Slider(id);
        // A failed ASSERT in this helper leaves only the helper; the calling test goes on.
        ASSERT_TRUE(s->isVisible()) << id;
        // The position is set first so that the press below lands on the thumb where it already
        // stands, and the release is what applies the adjustment.
        s->setPosition(position);
        // The share of the track left of the thumb: position 150 in 0..200 gives 0.75, and -100 in
        // -128..128 gives 28 / 256, about 0.11.
        const double fraction = double(position - s->minimum()) / double(s->maximum() - s->minimum());
        const QPoint thumb = skin::SliderThumbRect(s->rect(), fraction).center();
        QTest::mousePress(s, Qt::LeftButton, {}, thumb);
        QTest::mouseRelease(s, Qt::LeftButton, {}, thumb);
        // Pressing the thumb at its centre must not shift it by a rounding step, or the expected
        // colours of the callers would be off.
        ASSERT_EQ(s->position(), position);
    }
    QString Text(int id) { return static_cast<SkinLabel*>(Control(id))->text(); }
    const PhotoEdit& edit() { return window->edit(); }
    // Needs a photo: photoBitmap() is null in an editor opened without one. The reference is to
    // the picture shown now, so fetch it again after each command.
    const Picture& Shown() { return *window->photoBitmap(); }
    // Rebuilt from red, green and blue alone, so that the fourth component cannot make a
    // comparison with MakeRgb fail.
    Rgba ShownColour(uint32_t x, uint32_t y) {
        const Rgba c = Shown().PixelColor(x, y);
        return MakeRgb(c.r, c.g, c.b);
    }
    // Saves the window for a person to look at, and checks what must show there: the skin, and the
    // photo as it is now in its preview box, compared pixel for pixel at its corners and inside.
    QImage Screenshot(const char* name) {
        SCOPED_TRACE(name);
        const QImage shot = window->grab().toImage();
        EXPECT_TRUE(shot.save(QString::fromStdString(test::ArtifactsDir() + "/" + name)));
        test::ExpectSkinnedWindow(shot);
        // The checks below expect the photo unscaled with its top-left corner at the box's own, so
        // this suits photos that fit the preview, such as 320 x 240.
        const QPoint preview = Control(DlgFilter::kIdPreview)->mapTo(window.get(), QPoint(0, 0));
        const int w = int(Shown().Width()), h = int(Shown().Height());
        for (const QPoint at : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1),
                                QPoint(w / 2, h / 2), QPoint(w / 3 + 1, h / 4 + 2)}) {
            // Picture rows count from the bottom and window rows from the top. In a 240-row photo,
            // window row 0 is picture row 239, and the inner point (107, 62) reads row 177.
            const Rgba c = ShownColour(uint32_t(at.x()), uint32_t(h - 1 - at.y()));
            EXPECT_TRUE(test::ColourAt(shot, preview + at, QColor(c.r, c.g, c.b)))
                << "photo at " << at.x() << "," << at.y();
        }
        return shot;
    }
};

// Runs the filter on a copy without any window, which gives the expected picture to hold against
// what a button click produced.
Picture Filtered(const Picture& in, FilterCommand c) {
    Picture p(in);
    EffectRandom random;
    EXPECT_TRUE(RunFilter(p, c, random));
    return p;
}

TEST(PhotoEditor, UndoAfterTwoEffectsThenAThirdKeepsTheOlderStatesForRedo) {
    // Exactly the preview size: a larger photo would be scaled down at the first change and would
    // no longer match the pictures computed here.
    const Picture photo = test::PhotoLike(320, 240);
    Editor e(MakeDeviceBitmap(photo));
    const Picture opened = AsEdited(photo);
    const Picture negative = Filtered(opened, FilterCommand::kNegative);
    const Picture negativeBlur = Filtered(negative, FilterCommand::kBlur);
    // Made from the opened photo, not from the blurred one, because emboss is clicked after undo
    // has gone back to entry 0.
    const Picture emboss = Filtered(opened, FilterCommand::kEmboss);

    e.Click(DlgFilter::kIdNegative);
    e.Click(DlgFilter::kIdBlur);
    // The opened photo counts as an entry: opened, negative, negative with blur, with the last one
    // shown.
    ASSERT_EQ(e.edit().HistorySize(), 3u);
    EXPECT_TRUE(SamePixels(e.Shown(), negativeBlur));

    // Ctrl+Z is the Undo button.
    QTest::keyClick(QApplication::activeWindow(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(e.edit().HistoryPos(), 1);
    e.Click(DlgFilter::kIdUndo);
    EXPECT_EQ(e.edit().HistoryPos(), 0);
    EXPECT_TRUE(SamePixels(e.Shown(), opened));
    // Undo at the first entry shows the photo as opened again.
    e.Click(DlgFilter::kIdUndo);
    EXPECT_EQ(e.edit().HistoryPos(), 0);
    EXPECT_TRUE(SamePixels(e.Shown(), opened));

    // The new state goes right after the one shown; the two older ones move up.
    e.Click(DlgFilter::kIdEmboss);
    ASSERT_EQ(e.edit().HistorySize(), 4u);
    EXPECT_EQ(e.edit().HistoryPos(), 1);
    // The history was opened, negative, negativeBlur with entry 0 shown, so the embossed picture
    // goes in at index 1 and nothing is cut off.
    const Picture* expected[] = {&opened, &emboss, &negative, &negativeBlur};
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(SamePixels(e.edit().HistoryEntry(i), *expected[i])) << i;
    EXPECT_TRUE(SamePixels(e.Shown(), emboss));

    e.Click(DlgFilter::kIdRedo);
    // Redo walks the list by position: it goes from emboss to negative, although negative was made
    // from the opened photo and not from the embossed one.
    EXPECT_EQ(e.edit().HistoryPos(), 2);
    EXPECT_TRUE(SamePixels(e.Shown(), negative));
    e.Click(DlgFilter::kIdRedo);
    e.Click(DlgFilter::kIdRedo);  // at the end: the last entry again
    EXPECT_EQ(e.edit().HistoryPos(), 3);
    EXPECT_TRUE(SamePixels(e.Shown(), negativeBlur));

    // Resume shows the photo as opened and keeps every entry for redo.
    e.Click(DlgFilter::kIdResume);
    EXPECT_EQ(e.edit().HistoryPos(), 0);
    EXPECT_EQ(e.edit().HistorySize(), 4u);
    EXPECT_TRUE(SamePixels(e.Shown(), opened));
    e.Click(DlgFilter::kIdResume);  // at 0: nothing
    EXPECT_EQ(e.edit().HistorySize(), 4u);
    // From entry 0 redo leads to entry 1, the embossed picture, and not to the entry that was
    // shown before Resume.
    e.Click(DlgFilter::kIdRedo);
    EXPECT_TRUE(SamePixels(e.Shown(), emboss));
}

TEST(PhotoEditor, WorksAtThePreviewSizeAndFitsATurnedPhotoIntoIt) {
    {
        Editor e(MakeDeviceBitmap(test::PhotoLike(640, 480)));
        EXPECT_EQ(e.Shown().Width(), 640u);  // unchanged until the first change
        e.Click(DlgFilter::kIdMirror);
        EXPECT_EQ(e.Shown().Width(), 320u);
        EXPECT_EQ(e.Shown().Height(), 240u);
        // Only the working picture was scaled down; entry 0 keeps the photo at its full size.
        EXPECT_EQ(e.edit().HistoryEntry(0).Width(), 640u);
    }
    {
        Editor e(MakeDeviceBitmap(test::PhotoLike(200, 150)));
        e.Click(DlgFilter::kIdSharpen);
        // A photo smaller than the preview is not enlarged by a filter.
        EXPECT_EQ(e.Shown().Width(), 200u);
        e.Click(DlgFilter::kIdRotateRight);
        // Turned, 200 x 150 becomes 150 x 200. The largest factor that fits 320 x 240 is 240 / 200
        // = 1.2, which gives 180 x 240.
        EXPECT_EQ(e.Shown().Width(), 180u);
        EXPECT_EQ(e.Shown().Height(), 240u);
        EXPECT_EQ(e.edit().HistorySize(), 3u);
        e.Click(DlgFilter::kIdFlip);
        EXPECT_EQ(e.Shown().Width(), 180u);
        EXPECT_EQ(e.edit().HistorySize(), 4u);
    }
}

// Every effect of the catalogue that the editor offers has its button where the catalogue puts
// it, and the button records that effect's step (a slider panel's, once a slider is let go).
TEST(PhotoEditor, EveryCatalogueButtonRunsItsEffect) {
    // One editor serves the whole loop, so steps pile up and each check counts from the number
    // noted before its click.
    Editor e(MakeDeviceBitmap(test::PhotoLike(320, 240)));
    size_t buttons = 0;
    // Must be a reference: the checks below compare the address of this entry with the one a step
    // holds, and a copy would have another address.
    for (const Effect& effect : Effects()) {
        // An id of 0 marks an effect that has no button in the editor.
        if (effect.button.id == 0) continue;
        SCOPED_TRACE(effect.name);
        ++buttons;
        const auto* button = qobject_cast<QAbstractButton*>(e.Control(effect.button.id));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->geometry(), QRect(effect.button.x, effect.button.y, effect.button.width, 23));
        EXPECT_EQ(button->text(), QString(effect.button.caption));
        const size_t before = e.edit().Steps().size();
        e.Click(effect.button.id);
        if (effect.run == EditorRun::kSliders) {
            EXPECT_EQ(e.window->sliderMode(), effect.panel);
            // Opening a slider panel changes nothing yet; the step comes with the release.
            ASSERT_EQ(e.edit().Steps().size(), before);
            // One past the start, so the slider really leaves its resting value: 100 becomes 101
            // for brightness, 2 becomes 3 for the mosaic.
            e.ReleaseAt(DlgFilter::kIdSlider1, effect.values[0].slider.start + 1);
            // A release may record more than one step, so only the first new one, at index before,
            // is held against the effect.
            ASSERT_GT(e.edit().Steps().size(), before);
            EXPECT_EQ(e.edit().Steps()[before].effect, &effect);
        } else {
            ASSERT_EQ(e.edit().Steps().size(), before + 1);
            EXPECT_EQ(e.edit().Steps().back().effect, &effect);
        }
    }
    // Guards the loop itself: a button dropped from the catalogue would otherwise just be skipped
    // by the id check.
    EXPECT_EQ(buttons, 19u);  // twelve filters, a flip, two turns, four slider panels
}

TEST(PhotoEditor, SliderModesShowTheirRows) {
    // labelY places the whole row, even one without a label: the value stands at the same height
    // and the slider one pixel lower, so 485 puts the mosaic slider at 486.
    struct Row {
        int labelY;
        const char* label;  // nullptr: no label
        int low, high, start;
    };
    struct Mode {
        int button;
        SliderMode mode;
        std::vector<Row> rows;
        const char* screenshot;
    } modes[] = {
        {DlgFilter::kIdMosaic, SliderMode::kMosaic, {{485, nullptr, 2, 100, 2}}, "editor-mosaic.png"},
        {DlgFilter::kIdBrightnessContrast,
         SliderMode::kBrightnessContrast,
         {{472, "Bright", 0, 200, 100}, {511, "Contrast", 0, 200, 100}},
         "editor-brightness.png"},
        {DlgFilter::kIdHueSaturation,
         SliderMode::kHueSaturation,
         {{472, "Hue", 0, 200, 100}, {511, "Saturation", 0, 200, 100}},
         "editor-hue.png"},
        {DlgFilter::kIdColorBalance,
         SliderMode::kColorBalance,
         {{458, "Red", -128, 128, 0}, {485, "Green", -128, 128, 0}, {511, "Blue", -128, 128, 0}},
         "editor-balance.png"},
    };
    // The three arrays run in parallel: index i is the same row in each.
    const int labels[] = {DlgFilter::kIdLabel1, DlgFilter::kIdLabel2, DlgFilter::kIdLabel3};
    const int sliders[] = {DlgFilter::kIdSlider1, DlgFilter::kIdSlider2, DlgFilter::kIdSlider3};
    const int values[] = {DlgFilter::kIdValue1, DlgFilter::kIdValue2, DlgFilter::kIdValue3};
    // The modes follow one another in the same window, so each one must also replace the texts,
    // ranges and positions the one before it left.
    Editor e(MakeDeviceBitmap(test::PhotoLike(320, 240)));
    for (const Mode& m : modes) {
        e.Click(m.button);
        EXPECT_EQ(e.window->sliderMode(), m.mode);
        for (size_t i = 0; i < 3; ++i) {
            const bool used = i < m.rows.size();
            EXPECT_EQ(e.Control(sliders[i])->isVisible(), used) << m.screenshot << " row " << i;
            EXPECT_EQ(e.Control(values[i])->isVisible(), used) << m.screenshot << " row " << i;
            // used is tested first because m.rows[i] does not exist for an unused row, such as row
            // 1 of the mosaic.
            EXPECT_EQ(e.Control(labels[i])->isVisible(), used && m.rows[i].label)
                << m.screenshot << " row " << i;
            if (!used) continue;
            const Row& r = m.rows[i];
            if (r.label) {
                EXPECT_EQ(e.Control(labels[i])->geometry(), QRect(14, r.labelY, 60, 17));
                EXPECT_EQ(e.Text(labels[i]), r.label);
            }
            EXPECT_EQ(e.Control(sliders[i])->geometry(), QRect(67, r.labelY + 1, 170, 15));
            EXPECT_EQ(e.Control(values[i])->geometry(), QRect(241, r.labelY, 29, 17));
            EXPECT_EQ(e.Slider(sliders[i])->minimum(), r.low);
            EXPECT_EQ(e.Slider(sliders[i])->maximum(), r.high);
            EXPECT_EQ(e.Slider(sliders[i])->position(), r.start);
            EXPECT_EQ(e.Text(values[i]), QString::number(r.start));
        }
        // Each row's slider shows its accent-coloured thumb.
        const QImage shot = e.Screenshot(m.screenshot);
        // The slider is 170 x 15 = 2550 pixels, so more than 51 of them must be near the accent
        // colour. geometry() is relative to the parent, which has to be the window itself for the
        // rectangle to fit the shot.
        for (size_t i = 0; i < m.rows.size(); ++i)
            EXPECT_GT(test::ShareOf(shot, e.Control(sliders[i])->geometry(), skin::Colors().accent, 30), 0.02)
                << m.screenshot << " row " << i;
    }
    // A filter puts the sliders away.
    e.Click(DlgFilter::kIdBlur);
    EXPECT_EQ(e.window->sliderMode(), SliderMode::kNone);
    for (int id : sliders) EXPECT_FALSE(e.Control(id)->isVisible());
}

TEST(PhotoEditor, EachSliderReleaseWorksOnThePictureAsItIsThen) {
    Picture grey = test::Solid(320, 240, MakeRgb(40, 60, 80));
    Editor e(MakeDeviceBitmap(grey));
    e.Click(DlgFilter::kIdBrightnessContrast);
    e.ReleaseAt(DlgFilter::kIdSlider1, 150);
    // k = 192: 40 → 60, 60 → 90, 80 → 120; contrast stays at 100.
    EXPECT_EQ(e.ShownColour(5, 5), MakeRgb(60, 90, 120));
    EXPECT_EQ(e.Text(DlgFilter::kIdValue1), "150");
    e.ReleaseAt(DlgFilter::kIdSlider1, 150);
    // The same position again multiplies the picture already brightened by 1.5 once more: 60
    // becomes 90, 90 becomes 135, 120 becomes 180. Working from the opened photo would have left
    // the colour unchanged.
    EXPECT_EQ(e.ShownColour(5, 5), MakeRgb(90, 135, 180));
    EXPECT_EQ(e.edit().HistorySize(), 3u);

    e.Click(DlgFilter::kIdColorBalance);
    e.ReleaseAt(DlgFilter::kIdSlider3, -100);
    EXPECT_EQ(e.Text(DlgFilter::kIdValue3), "-100");
    // Only blue moves: 180 - 100 = 80.
    EXPECT_EQ(e.ShownColour(5, 5), MakeRgb(90, 135, 80));

    // The mosaic's lowest position is 2: a plain picture stays as it is, and it is a step.
    e.Click(DlgFilter::kIdMosaic);
    e.ReleaseAt(DlgFilter::kIdSlider1, 2);
    // The opened photo, two brightness steps, one colour balance and one mosaic.
    EXPECT_EQ(e.edit().HistorySize(), 5u);
    EXPECT_EQ(e.ShownColour(5, 5), MakeRgb(90, 135, 80));
}

// The keys move a slider as a drag does: the adjustment runs once, at the last position, when the
// keys have been let go; a command given before that pause applies it first.
TEST(PhotoEditor, KeysMoveASliderAndItsAdjustmentRunsOnceWhenLetGo) {
    Editor e(MakeDeviceBitmap(test::Solid(320, 240, MakeRgb(40, 60, 80))));
    e.Click(DlgFilter::kIdColorBalance);
    SkinSlider* red = e.Slider(DlgFilter::kIdSlider1);
    red->setFocus();
    for (int i = 0; i < 5; ++i) QTest::keyClick(red, Qt::Key_Right);
    // The thumb follows each key at once, while the picture waits for the pause.
    EXPECT_EQ(red->position(), 5);
    // Waits for the first new entry only; whether a second one follows is checked after the longer
    // wait below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return e.edit().HistorySize() > 1; }, 5000));
    EXPECT_EQ(e.edit().HistorySize(), 2u);
    EXPECT_EQ(e.ShownColour(5, 5), MakeRgb(45, 60, 80));
    EXPECT_EQ(e.Text(DlgFilter::kIdValue1), "5");
    // Longer than the settle time, so a second run still pending would show up as a third entry.
    QTest::qWait(SkinSlider::kKeySettleMs + 100);
    EXPECT_EQ(e.edit().HistorySize(), 2u);

    for (int i = 0; i < 3; ++i) QTest::keyClick(red, Qt::Key_Right);
    // Clicked without a wait, so the three key presses are still pending and must be applied
    // before the panel changes.
    e.Click(DlgFilter::kIdHueSaturation);
    EXPECT_EQ(e.edit().HistorySize(), 3u);
    // The thumb went on from 5 to 8, and the adjustment adds the whole position to the picture as
    // it is then: 45 + 8 = 53, not 48.
    EXPECT_EQ(e.ShownColour(5, 5), MakeRgb(53, 60, 80));
    EXPECT_EQ(e.window->sliderMode(), SliderMode::kHueSaturation);
    // The pending adjustment was used up by the click and must not run again when its time is
    // over.
    QTest::qWait(SkinSlider::kKeySettleMs + 100);
    EXPECT_EQ(e.edit().HistorySize(), 3u);
}

TEST(PhotoEditor, NoSecondOperationStartsWhileOneRuns) {
    // Large enough that the median is still running when the first queued event arrives.
    Editor e(MakeDeviceBitmap(test::PhotoLike(3000, 2000)));
    bool sawBusy = false;
    // Queued before the median is clicked: it runs from the event loop while that click has not
    // returned yet, which is the only moment the window is busy.
    QTimer::singleShot(0, [&] {
        // Noted before the clicks, so the test can tell ignored commands from ones that came too
        // late.
        sawBusy = e.window->busy();
        e.Click(DlgFilter::kIdNegative);
        e.Click(DlgFilter::kIdUndo);
        e.Click(DlgFilter::kIdFlip);
        e.Click(DlgFilter::kIdOk);
        QTest::keyClick(e.window.get(), Qt::Key_Escape);
    });
    e.Click(DlgFilter::kIdMedian);
    ASSERT_TRUE(sawBusy) << "the filter ended before the window answered";
    EXPECT_TRUE(e.window->isVisible());
    // The opened photo and the median; none of the commands given meanwhile was run or kept for
    // later.
    EXPECT_EQ(e.edit().HistorySize(), 2u);
    EXPECT_FALSE(e.window->busy());
    // Now the window takes commands again.
    e.Click(DlgFilter::kIdNegative);
    EXPECT_EQ(e.edit().HistorySize(), 3u);
}

TEST(PhotoEditor, FunnyFaceAndPrintGetThePhotoAsShown) {
    Editor e(MakeDeviceBitmap(test::PhotoLike(320, 240)));
    e.Click(DlgFilter::kIdNegative);
    e.Click(DlgFilter::kIdSavePrint);
    ASSERT_EQ(e.printed.size(), 1u);
    // Compares the bitmap handles, not the pixels: the print service gets the very bitmap the
    // window shows.
    EXPECT_EQ(e.printed[0], e.window->photoBitmap());

    e.Click(DlgFilter::kIdFunnyFace);  // closed without OK
    // Still the opened photo and the negative: printing and a cancelled funny face add no entry.
    EXPECT_EQ(e.edit().HistorySize(), 2u);
    e.funnyFaceAnswer = test::Solid(320, 240, MakeRgb(1, 2, 3));
    e.Click(DlgFilter::kIdFunnyFace);
    EXPECT_EQ(e.edit().HistorySize(), 3u);
    EXPECT_EQ(e.ShownColour(0, 0), MakeRgb(1, 2, 3));
    e.Click(DlgFilter::kIdUndo);
    EXPECT_FALSE(SamePixels(e.Shown(), *e.funnyFaceAnswer));
}

TEST(PhotoEditor, WithoutAPhotoNothingChanges) {
    // A null photo is allowed; Shown(), ShownColour() and Screenshot() must not be used on this
    // editor.
    Editor e(nullptr);
    for (int id : {DlgFilter::kIdBlur, DlgFilter::kIdFlip, DlgFilter::kIdRotateLeft, DlgFilter::kIdUndo,
                   DlgFilter::kIdRedo, DlgFilter::kIdResume, DlgFilter::kIdBrightnessContrast,
                   DlgFilter::kIdFunnyFace, DlgFilter::kIdSavePrint})
        e.Click(id);
    // Not even an entry for the opened photo, so undo, redo and Resume meet an empty history.
    EXPECT_EQ(e.edit().HistorySize(), 0u);
    EXPECT_EQ(e.window->photoBitmap(), nullptr);
    EXPECT_EQ(e.window->sliderMode(), SliderMode::kNone);
    EXPECT_TRUE(e.printed.empty());
}

TEST(PhotoEditor, OkCancelCloseAndEscapeEndTheWindow) {
    struct Case {
        const char* name;
        std::function<void(Editor&)> end;
        int result;
    } cases[] = {
        {"OK", [](Editor& e) { e.Click(DlgFilter::kIdOk); }, QDialog::Accepted},
        {"Enter", [](Editor& e) { QTest::keyClick(e.window.get(), Qt::Key_Return); }, QDialog::Accepted},
        {"Cancel", [](Editor& e) { e.Click(DlgFilter::kIdCancel); }, QDialog::Rejected},
        {"close", [](Editor& e) { e.Click(DlgFilter::kIdClose); }, QDialog::Rejected},
        {"Escape", [](Editor& e) { QTest::keyClick(e.window.get(), Qt::Key_Escape); }, QDialog::Rejected},
    };
    for (const Case& c : cases) {
        Editor e(MakeDeviceBitmap(test::PhotoLike(320, 240)));
        // A change is made first, so every way out is tried with an edited photo.
        e.Click(DlgFilter::kIdEmboss);
        c.end(e);
        // Needed beside the result: Rejected is also what a QDialog holds before it has ended, so
        // the result alone would not show that the window closed. Editor owns the window, so it
        // can still be asked after closing.
        EXPECT_FALSE(e.window->isVisible()) << c.name;
        EXPECT_EQ(e.window->result(), c.result) << c.name;
    }
}

TEST(PhotoEditor, LooksLikeTheProgramsOtherWindows) {
    Editor e(MakeDeviceBitmap(test::PhotoLike(320, 240)));
    EXPECT_EQ(e.window->size(), QSize(500, 550));
    EXPECT_EQ(e.Control(DlgFilter::kIdPreview)->geometry(), QRect(50, 50, 320, 240));
    EXPECT_EQ(e.Control(DlgFilter::kIdUndo)->geometry(), QRect(396, 153, 80, 23));
    EXPECT_EQ(e.Control(DlgFilter::kIdBrightnessContrast)->geometry(), QRect(39, 407, 100, 23));
    EXPECT_EQ(e.Control(DlgFilter::kIdCancel)->geometry(), QRect(378, 506, 100, 23));
    e.Click(DlgFilter::kIdEmboss);
    const QImage shot = e.Screenshot("editor-emboss.png");
    // The preview shows the embossed photo (mostly mid-grey), the skin is around it.
    const QColor middle = shot.pixelColor(50 + 160, 50 + 120);
    // The point is the centre of the preview, 160 and 120 pixels in from its corner at 50, 50; red
    // may lie between 87 and 167.
    EXPECT_NEAR(middle.red(), 127, 40);
    // x = 5 is left of the preview, which begins at 50, so this pixel belongs to the skin.
    EXPECT_NE(shot.pixelColor(5, 300), middle);
}

}  // namespace
}  // namespace vt
