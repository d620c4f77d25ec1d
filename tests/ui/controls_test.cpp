/*
 * Drives the skinned controls with synthetic events and checks the signals they send, the state
 * bits they paint from and the pixels they draw. The slider tests share one fixture, and a log
 * that keeps both signals in a single list, so their order can be checked as well as their number.
 * The painting tests grab a widget, or the parent behind it, into an image and compare single
 * pixels with colours chosen to be told apart. The last tests show real windows to try their drag
 * strips, and paint the nine-piece frames straight into an image at two pixel ratios.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <functional>

#include "DragStrip.h"
#include "ui/MessageBoxDlg.h"
#include "ui/Resources.h"
#include "ui/SkinControls.h"
#include "ui/SkinWindow.h"

namespace vt {
namespace {

using skin::ButtonStyle;

// sendEvent delivers the event before it returns, so the hover state can be checked on the next
// line, without moving the real pointer or showing the widget.
void Enter(QWidget* w) {
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(w, &enter);
}

void Leave(QWidget* w) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w, &leave);
}

// Records the slider's signals in the order they come, as "moving:id" / "moved:id".
struct SliderLog {
    // The lambdas hold the address of this log and have no context object, so the connections
    // outlast it. A test that makes a new log on the same slider has to disconnect the slider
    // before the old log goes away.
    explicit SliderLog(SkinSlider& slider) {
        QObject::connect(&slider, &SkinSlider::moving, [this, &slider](int id) {
            events.push_back("moving:" + std::to_string(id));
            // Read inside the handler, which shows that the slider already has its new position
            // when moving is sent.
            positions.push_back(slider.position());
        });
        QObject::connect(&slider, &SkinSlider::moved,
                         [this](int id) { events.push_back("moved:" + std::to_string(id)); });
    }
    int count(const std::string& name) const { return int(std::count(events.begin(), events.end(), name)); }
    std::vector<std::string> events;
    std::vector<int> positions;
};

// The slider as the main window has it: 170 × 15, 0..255.
class SliderTest : public ::testing::Test {
protected:
    void SetUp() override {
        slider.setGeometry(0, 0, 170, 15);
        slider.setRange(0, 255);
    }
    // Centre x of the thumb at a position.
    int ThumbX(int position) const {
        // The division by 255.0 gives the fraction of the way along and is right only for the
        // range 0..255 from SetUp; after another setRange the result would be off.
        const QRect t = skin::SliderThumbRect(slider.rect(), position / 255.0);
        return t.left() + t.width() / 2;
    }
    // The first argument is the id that both signals carry, hence "moving:1329" in the logs. Each
    // test gets a fresh slider with its fixture.
    SkinSlider slider{1329, nullptr};
};

TEST_F(SliderTest, DraggingTheThumbEmitsMovingPerChangeAndMovedOnceOnRelease) {
    slider.setPosition(0);
    SliderLog log(slider);
    const int y = 7;
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(ThumbX(0), y));
    EXPECT_TRUE(log.events.empty()) << "a press on the thumb does not move it";
    QTest::mouseMove(&slider, QPoint(ThumbX(0) + 40, y));
    QTest::mouseMove(&slider, QPoint(ThumbX(0) + 40, y));  // no change, no signal
    QTest::mouseMove(&slider, QPoint(ThumbX(0) + 80, y));
    QTest::mouseMove(&slider, QPoint(500, y));  // far past the end
    // Four mouse moves make three changes: +40, +80 and the jump to the end. The move to x = 500
    // lies outside the 170 pixels and is held at 255.
    EXPECT_EQ(log.count("moving:1329"), 3);
    EXPECT_EQ(log.count("moved:1329"), 0);
    EXPECT_EQ(slider.position(), 255);
    ASSERT_EQ(log.positions.size(), 3u);
    EXPECT_LT(log.positions[0], log.positions[1]);
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(500, y));
    EXPECT_EQ(log.count("moved:1329"), 1);
    EXPECT_EQ(log.events.back(), "moved:1329");

    // Moves after the release are not a drag.
    QTest::mouseMove(&slider, QPoint(10, y));
    EXPECT_EQ(slider.position(), 255);
    // Three times moving and one moved; the move after the release added nothing.
    EXPECT_EQ(log.events.size(), 4u);
}

TEST_F(SliderTest, PressOnTheTrackJumpsThereAndKeepsDragging) {
    slider.setPosition(0);
    SliderLog log(slider);
    // The thumb stands at 0, so this point is on the bare track. Fewer than 170 pixels of travel
    // stand for 256 positions, so a pixel is worth more than one position and the result may be
    // one off.
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(ThumbX(200), 7));
    EXPECT_NEAR(slider.position(), 200, 1);
    EXPECT_EQ(log.events, std::vector<std::string>{"moving:1329"});
    // The same press goes on as a drag, and a pointer left of the slider is held at the minimum.
    QTest::mouseMove(&slider, QPoint(-30, 7));
    EXPECT_EQ(slider.position(), 0);
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(-30, 7));
    EXPECT_EQ(log.events, (std::vector<std::string>{"moving:1329", "moving:1329", "moved:1329"}));
}

TEST_F(SliderTest, ReleaseWithoutAChangeStillReportsMovedOnce) {
    slider.setPosition(100);
    SliderLog log(slider);
    // Three pixels are worth at least four positions here, so a slider that centred its thumb
    // under the pointer would leave 100 and send moving.
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(ThumbX(100) + 3, 7));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(ThumbX(100) + 3, 7));
    EXPECT_EQ(slider.position(), 100) << "grabbing the thumb off-centre must not shift it";
    EXPECT_EQ(log.events, std::vector<std::string>{"moved:1329"});
    // A right press is no drag at all.
    QTest::mousePress(&slider, Qt::RightButton, {}, QPoint(160, 7));
    QTest::mouseRelease(&slider, Qt::RightButton, {}, QPoint(160, 7));
    EXPECT_EQ(slider.position(), 100);
    EXPECT_EQ(log.events.size(), 1u);
}

TEST_F(SliderTest, KeysStepOrJumpAndReportMovingThenMoved) {
    // The last two cases start at an end of the range: Right at 255 and Left at 0 change nothing,
    // yet moving and moved are still reported. A drag to the same place stays silent.
    const struct {
        int key;
        int start, expected;
    } cases[] = {{Qt::Key_Right, 10, 11}, {Qt::Key_Left, 10, 9},     {Qt::Key_Home, 10, 0},
                 {Qt::Key_End, 10, 255},  {Qt::Key_Right, 255, 255}, {Qt::Key_Left, 0, 0}};
    for (const auto& c : cases) {
        slider.setPosition(c.start);
        SliderLog log(slider);
        QTest::keyClick(&slider, Qt::Key(c.key));
        EXPECT_EQ(slider.position(), c.expected) << "key " << c.key << " from " << c.start;
        EXPECT_EQ(log.events, std::vector<std::string>{"moving:1329"});
        // Moved follows once the key has been let go for a moment.
        ASSERT_TRUE(QTest::qWaitFor([&] { return log.events.size() == 2; }, 5000));
        EXPECT_EQ(log.events, (std::vector<std::string>{"moving:1329", "moved:1329"}));
        // This round's log is about to be destroyed while the lambdas still point to it; without
        // this the next key click would write into a dead object.
        slider.disconnect();
    }
}

// A run of key presses is one move, as one drag is: moved once, at the last position. A drag, a
// focus change or settle() end a run that is still waiting at once.
TEST_F(SliderTest, ARunOfKeyPressesIsReportedMovedOnce) {
    // The ways a run can end. The first does nothing and leaves it to the slider's own delay; the
    // others end it early.
    const struct {
        const char* name;
        std::function<void(SkinSlider&)> end;
    } ends[] = {
        {"the pause", [](SkinSlider&) {}},
        {"settle", [](SkinSlider& s) { s.settle(); }},
        {"a press on the track",
         [](SkinSlider& s) { QTest::mousePress(&s, Qt::LeftButton, {}, QPoint(2, 7)); }},
        {"hiding", [](SkinSlider& s) { s.hide(); }},
    };
    for (const auto& e : ends) {
        SCOPED_TRACE(e.name);
        // The last case needs a visible slider: hiding one that isn't shown sends it no hide
        // event, and the case would then only test the pause again.
        slider.show();
        slider.setPosition(10);
        SliderLog log(slider);
        for (int i = 0; i < 5; ++i) QTest::keyClick(&slider, Qt::Key_Right);
        EXPECT_EQ(slider.position(), 15);
        e.end(slider);
        ASSERT_TRUE(QTest::qWaitFor([&] { return log.count("moved:1329") > 0; }, 5000));
        // Only what came before the first moved is counted, because the press on the track can
        // send a moving of its own after the run has been closed. The five key clicks from 10 to
        // 15 must all stand before it.
        const auto firstMoved = std::find(log.events.begin(), log.events.end(), "moved:1329");
        EXPECT_EQ(std::count(log.events.begin(), firstMoved, "moving:1329"), 5);
        // Longer than the slider's own delay, so a timer left running after an early end would
        // show up as a second moved.
        QTest::qWait(SkinSlider::kKeySettleMs + 100);
        EXPECT_EQ(log.count("moved:1329"), 1);
        // Comes after the count on purpose: letting go of the button pressed in the track case
        // reports a moved of its own.
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(2, 7));
        slider.disconnect();
    }
}

TEST_F(SliderTest, RangeAndPositionClampQuietly) {
    QSignalSpy moving(&slider, &SkinSlider::moving), moved(&slider, &SkinSlider::moved);
    slider.setPosition(300);
    EXPECT_EQ(slider.position(), 255);
    slider.setPosition(-4);
    EXPECT_EQ(slider.position(), 0);
    slider.setPosition(150);
    // The position is pulled into each new range: 150 drops to the maximum 100, then 100 rises to
    // the minimum 120.
    slider.setRange(10, 100);
    EXPECT_EQ(slider.position(), 100);
    slider.setRange(120, 200);
    EXPECT_EQ(slider.position(), 120);
    EXPECT_EQ(slider.minimum(), 120);
    EXPECT_EQ(slider.maximum(), 200);
    // Neither setter sends a signal; these are kept for what the user does.
    EXPECT_EQ(moving.count() + moved.count(), 0);
}

// Grabbing renders the widget even when it isn't shown. The pixel is addressed in widget
// coordinates, which is the centre at a pixel ratio of 1.
QRgb Centre(QWidget& w) { return w.grab().toImage().pixel(w.width() / 2, w.height() / 2); }

QPixmap Filled(QColor c) {
    QPixmap p(10, 10);
    p.fill(c);
    return p;
}

TEST(SkinButton, StateBitsFollowHoverPressCheckAndEnable) {
    SkinCheckButton tab(1259, ButtonStyle::Tab, "Operation", nullptr);
    tab.resize(86, 24);
    EXPECT_TRUE(tab.isCheckable());
    // The Tab key reaches it, a click leaves the focus where it was; the caption strip's boxes
    // take no focus at all.
    EXPECT_EQ(tab.focusPolicy(), Qt::TabFocus);
    EXPECT_EQ(SkinButton(1, ButtonStyle::Caption, QString(), nullptr).focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(tab.paintState(), skin::kNormal);
    Enter(&tab);
    EXPECT_EQ(tab.paintState(), skin::kHover);
    tab.setDown(true);
    // The bits add up: pressing keeps the hover bit instead of replacing it.
    EXPECT_EQ(tab.paintState(), skin::kHover | skin::kPressed);
    tab.setDown(false);
    QTest::mouseClick(&tab, Qt::LeftButton, {}, QPoint(40, 12));
    EXPECT_TRUE(tab.isChecked());
    // The click toggled the tab, and hover is still set because no leave event has come since
    // Enter.
    EXPECT_EQ(tab.paintState(), skin::kHover | skin::kChecked);
    Leave(&tab);
    EXPECT_EQ(tab.paintState(), skin::kChecked);
    tab.setEnabled(false);
    EXPECT_EQ(tab.paintState(), skin::kChecked | skin::kDisabled);

    // Checked and unchecked tabs must not look the same.
    SkinCheckButton other(1260, ButtonStyle::Tab, "Operation", nullptr);
    other.resize(86, 24);
    // Enabled again and no longer hovered, so being checked is the only difference left between
    // two tabs of the same size and caption.
    tab.setEnabled(true);
    EXPECT_NE(Centre(tab), Centre(other));
}

TEST(SkinButton, PicturesShowNormalHoverAndPressedOrChecked) {
    SkinButton thumb(1284, ButtonStyle::Box, QString(), nullptr);
    thumb.resize(92, 67);
    thumb.setCheckable(true);
    // The order is normal, pressed or checked, then hover: the cases below expect green for a
    // button that is down or checked and blue for one that is merely hovered.
    thumb.setPictures(Filled(Qt::red), Filled(Qt::green), Filled(Qt::blue));
    ASSERT_TRUE(thumb.hasPictures());
    // Down and checked win over hover: the last case is both hovered and checked and shows green,
    // not blue.
    const struct {
        bool hover, down, checked;
        QRgb expected;
    } cases[] = {
        {false, false, false, qRgb(255, 0, 0)}, {true, false, false, qRgb(0, 0, 255)},
        {true, true, false, qRgb(0, 255, 0)},   {false, false, true, qRgb(0, 255, 0)},
        {true, false, true, qRgb(0, 255, 0)},
    };
    for (const auto& c : cases) {
        c.hover ? Enter(&thumb) : Leave(&thumb);
        thumb.setDown(c.down);
        thumb.setChecked(c.checked);
        // The small pictures are stretched over the whole button.
        const QImage shot = thumb.grab().toImage();
        EXPECT_EQ(shot.pixel(1, 1), c.expected) << c.hover << c.down << c.checked;
        EXPECT_EQ(shot.pixel(90, 65), c.expected) << c.hover << c.down << c.checked;
    }
    thumb.clearPictures();
    // Back to the plain state, in which the red picture would be shown if it were still there; a
    // centre that isn't red therefore means the pictures are gone.
    thumb.setChecked(false);
    thumb.setDown(false);
    Leave(&thumb);
    EXPECT_FALSE(thumb.hasPictures());
    EXPECT_NE(Centre(thumb), qRgb(255, 0, 0));
}

// A picture with a white key in its centre row (counted from the top), so a bottom-up centre
// would take the wrong colour as the key.
DeviceBitmap KeyedFixture() {
    // The centre pixel is (6 / 2, 4 / 2) = (3, 2). Counted from the top that is white; counted
    // from the bottom it would be in top-down row 1, which is blue.
    Picture p;
    p.Create(6, 4, 24);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 6; ++x) p.SetPixelColor(x, y, MakeRgb(0, 0, 200));
    // Top-down row 2 is bottom-up row 1: white, except its first pixel.
    for (uint32_t x = 1; x < 6; ++x) p.SetPixelColor(x, 1, MakeRgb(255, 255, 255));
    return MakeDeviceBitmap(std::move(p));
}

class RedParent : public ::testing::Test {
protected:
    void SetUp() override {
        parent.resize(20, 10);
        // Red occurs nowhere in the keyed picture, so a red pixel in a grab is the parent showing
        // through.
        QPalette pal;
        pal.setColor(QPalette::Window, Qt::red);
        parent.setPalette(pal);
        parent.setAutoFillBackground(true);
    }
    QWidget parent;
};

TEST_F(RedParent, TransparentPictureLeavesKeyPixelsUnpainted) {
    // The parent owns the control and deletes it together with the fixture.
    auto* frame = new TransparentPicture(1172, &parent);
    frame->setGeometry(0, 0, 20, 10);
    frame->setPicture(KeyedFixture());  // key: the centre pixel, white
    // The parent is grabbed, not the frame, so that unpainted pixels show what lies behind them.
    QImage shot = parent.grab().toImage();
    EXPECT_EQ(shot.pixel(0, 2), qRgb(0, 0, 200)) << "first pixel of the white row keeps its colour";
    EXPECT_EQ(shot.pixel(3, 2), qRgb(255, 0, 0)) << "white key pixels show the parent";
    EXPECT_EQ(shot.pixel(3, 1), qRgb(0, 0, 200));
    EXPECT_EQ(shot.pixel(10, 5), qRgb(255, 0, 0)) << "no picture there: nothing painted";
    EXPECT_EQ(frame->shownImage().size(), QSize(6, 4));

    // An explicit key; blue pixels vanish instead.
    frame->setPicture(KeyedFixture(), MakeRgb(0, 0, 200));
    shot = parent.grab().toImage();
    EXPECT_EQ(shot.pixel(0, 2), qRgb(255, 0, 0));
    EXPECT_EQ(shot.pixel(3, 2), qRgb(255, 255, 255));

    // Half opacity blends with what is behind; nothing for an empty picture.
    frame->setOpacity(128);
    // White over red differs from red in green and blue only, so blue tells the blend: 255 × 128 /
    // 255 + 0 = 128, give or take rounding.
    EXPECT_NEAR(qBlue(parent.grab().toImage().pixel(3, 2)), 128, 2);
    frame->setPicture(DeviceBitmap());
    EXPECT_EQ(parent.grab().toImage().pixel(3, 2), qRgb(255, 0, 0));
}

TEST_F(RedParent, PictureControlDrawsUnscaledAndReportsPresses) {
    auto* slot = new PictureControl(1083, &parent);
    slot->setGeometry(0, 0, 20, 10);
    slot->setPicture(KeyedFixture());
    QImage shot = parent.grab().toImage();
    EXPECT_EQ(shot.pixel(5, 3), qRgb(0, 0, 200));
    // This control has no key colour: the white pixels that the transparent picture leaves out are
    // painted here.
    EXPECT_EQ(shot.pixel(3, 2), qRgb(255, 255, 255));
    EXPECT_EQ(shot.pixel(6, 0), qRgb(255, 0, 0)) << "drawn at its own size";
    slot->setPicture(DeviceBitmap());
    EXPECT_EQ(parent.grab().toImage().pixel(1, 1), qRgb(255, 0, 0));

    QSignalSpy left(slot, &PictureControl::leftPressed), right(slot, &PictureControl::rightPressed),
        released(slot, &PictureControl::leftReleased);
    // Away from the screen's corner, local and global points differ, so a signal that carried the
    // local point would fail the mapToGlobal checks.
    parent.move(200, 100);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    QTest::mousePress(slot, Qt::LeftButton, {}, QPoint(4, 5));
    // Released at another point than the press, to show that the signal carries the place of the
    // release.
    QTest::mouseRelease(slot, Qt::LeftButton, {}, QPoint(7, 6));
    QTest::mousePress(slot, Qt::RightButton, {}, QPoint(2, 3));
    QTest::mouseRelease(slot, Qt::RightButton, {}, QPoint(2, 3));
    ASSERT_EQ(left.count(), 1);
    EXPECT_EQ(left[0][0].toInt(), 1083);
    ASSERT_EQ(released.count(), 1) << "only the left release is reported";
    EXPECT_EQ(released[0][0].toInt(), 1083);
    EXPECT_EQ(released[0][1].toPoint(), slot->mapToGlobal(QPoint(7, 6)));
    ASSERT_EQ(right.count(), 1);
    EXPECT_EQ(right[0][1].toPoint(), slot->mapToGlobal(QPoint(2, 3)));
}

// Each caption-less window of this folder moves by its own strip: the main window's pieces with
// 38 pixels, the message box with 20.
TEST(SkinWindow, PressInTheDragStripMovesTheWindow) {
    // This window is told its strip height by the caller, while the message box below brings its
    // own.
    SkinWindow window(MainWindowPieces(), 38, nullptr);
    window.setGeometry(100, 100, 400, 300);
    MessageBoxDlg box("Drag me", QString(), kBoxOk, nullptr);
    const struct {
        QWidget* window;
        int strip;
    } windows[] = {{&window, 38}, {&box, 20}};
    for (const auto& w : windows) {
        w.window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window));
        SCOPED_TRACE(w.window->metaObject()->className());
        test::ExpectDragStrip(*w.window, w.strip);
    }
}

// Paints the nine pieces over a magenta image: every pixel must be covered, and corners, edges and
// centre must come from their own pieces.
TEST(NinePiece, CoversTheWholeRectFromTheRightPieces) {
    // Serves as the mark for "not painted", which works as long as no piece holds a pixel of
    // exactly this colour.
    const QRgb magenta = qRgb(255, 0, 255);
    for (const NinePiece& pieces : {MainWindowPieces(), MessageBoxPieces()}) {
        for (qreal dpr : {1.0, 2.0}) {
            const QSize size(300, 160);
            // At ratio 2 the same 300 × 160 places are 600 × 320 device pixels.
            QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(dpr);
            image.fill(magenta);
            {
                // The block ends the painter before the image is read.
                QPainter p(&image);
                PaintNinePiece(p, QRect(QPoint(0, 0), size), pieces);
            }
            // Counted in device pixels, so a gap half a unit wide at ratio 2 is found too.
            int uncovered = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) uncovered += image.pixel(x, y) == magenta;
            EXPECT_EQ(uncovered, 0) << "pieces " << pieces.topLeft << " at " << dpr;

            // One device pixel of a piece as it was painted for a place of the given size.
            auto pieceAt = [&](int id, QSize pieceSize, QPoint p) {
                return res::ResourcePixmap(id, pieceSize, dpr).toImage().pixel(p * dpr);
            };
            const QSize tl = res::ResourceSize(pieces.topLeft), br = res::ResourceSize(pieces.bottomRight);
            const int topH = res::ResourceSize(pieces.top).height();
            const int bottomH = res::ResourceSize(pieces.bottom).height();
            const int leftW = res::ResourceSize(pieces.left).width();
            const int rightW = res::ResourceSize(pieces.right).width();
            // The corners keep their own size; the centre is stretched over what the edges leave.
            const QSize centre(size.width() - leftW - rightW, size.height() - topH - bottomH);
            auto at = [&](int x, int y) { return image.pixel(QPoint(x, y) * dpr); };
            EXPECT_EQ(at(0, 0), pieceAt(pieces.topLeft, tl, {0, 0}));
            EXPECT_EQ(at(299, 159), pieceAt(pieces.bottomRight, br, {br.width() - 1, br.height() - 1}));
            // A piece is read from its own corner, so the place where it starts is taken off: the
            // centre starts at (leftW, topH).
            EXPECT_EQ(at(150, 80), pieceAt(pieces.centre, centre, {150 - leftW, 80 - topH}));
            // The width takes the right corner to be as wide as the left one; pieces with unequal
            // top corners would need both widths here.
            EXPECT_EQ(at(150, 1),
                      pieceAt(pieces.top, QSize(300 - 2 * tl.width(), topH), {150 - tl.width(), 1}));
            // The left edge fills the height between its two corners, and y = 80 has to fall
            // inside it.
            const int leftH = 160 - tl.height() - res::ResourceSize(pieces.bottomLeft).height();
            EXPECT_EQ(at(0, 80), pieceAt(pieces.left, QSize(leftW, leftH), {0, 80 - tl.height()}));
            // The strip and the body really differ, so the checks above can tell pieces apart.
            EXPECT_NE(at(150, 1), at(150, 80));
        }
    }
}

}  // namespace
}  // namespace vt
