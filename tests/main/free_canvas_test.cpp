#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <memory>

#include "RecordingWindows.h"
#include "TestSupport.h"
#include "canvas/Composition.h"
#include "framing/Layouts.h"
#include "main/DlgCombination.h"
#include "main/SlotCommands.h"
#include "support/Pictures.h"
#include "ui/Skin.h"

namespace vt {
namespace {

// Framed and unframed pictures of item n differ, so a command that takes the wrong one shows.
Rgba Framed(int n) { return test::Shade(n, test::kCanvasShades); }
Rgba Unframed(int n) { return MakeRgb(uint8_t(240 - 15 * n), uint8_t(20 + 9 * n), uint8_t(200)); }
QColor ToColor(Rgba c) { return QColor(c.r, c.g, c.b); }

// A free assembly with some pictures placed and the real canvas window over it, driven by mouse
// events as a user sends them.
struct Scene {
    test::RecordingWindows host;
    Composition composition;
    QWidget owner;
    SlotCommands commands{composition, &owner, host.Windows(), [] { return false; }};
    DlgCombination view{composition, commands};

    explicit Scene(int items) {
        composition.ChooseTemplate(kFreeAssembly);
        for (int i = 0; i < items; ++i) Place(i);
        view.setGeometry(0, 0, FreeCanvas::kWidth, FreeCanvas::kHeight);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    void Place(int n) {
        composition.PlaceFramedPicture(test::SolidBitmap(Framed(n)), test::SolidBitmap(Unframed(n)), nullptr,
                                       255);
    }

    void Press(QPoint p, Qt::KeyboardModifiers m = {}) { QTest::mousePress(&view, Qt::LeftButton, m, p); }
    void Release(QPoint p, Qt::KeyboardModifiers m = {}) { QTest::mouseRelease(&view, Qt::LeftButton, m, p); }
    void Click(QPoint p, Qt::KeyboardModifiers m = {}) {
        Press(p, m);
        Release(p, m);
    }
    // QTest's moves carry no buttons; a drag needs the left button held in the event.
    void MoveTo(QPoint p, Qt::MouseButtons held = Qt::LeftButton) {
        QMouseEvent e(QEvent::MouseMove, p, view.mapToGlobal(p), Qt::NoButton, held, Qt::NoModifier);
        QApplication::sendEvent(&view, &e);
    }
    void Drag(QPoint from, QPoint to) {
        Press(from);
        MoveTo((from + to) / 2);
        MoveTo(to);
        Release(to);
    }
    std::vector<bool> Selection() const {
        std::vector<bool> s;
        for (const CanvasItem& i : composition.canvas().items()) s.push_back(i.selected);
        return s;
    }
    ScreenRect ItemRect(size_t i) const { return composition.canvas().items()[i].rect; }
    ScreenRect SlotRect(size_t i) const { return composition.slotArray()[i].rect; }
    QImage Grab() { return view.grab().toImage(); }

    // Right-clicks the canvas and picks an entry of the menu that opens, by its text.
    void ChooseFromMenu(QPoint at, const QString& text) {
        auto found = std::make_shared<bool>(false);
        QTimer::singleShot(0, [found, text] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            for (QAction* a : menu->actions()) {
                if (a->text() != text) continue;
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                *found = true;
                return;
            }
            menu->close();
        });
        QTest::mouseClick(&view, Qt::RightButton, {}, at);
        QApplication::processEvents();
        EXPECT_TRUE(*found) << "no menu entry " << text.toStdString();
    }
};

// Item n of the first row starts at x 7 + 89 n; every item is 82 × 61 at y 7.
QPoint InsideItem(int n) { return {7 + 89 * n + 40, 37}; }
constexpr QPoint kEmpty{300, 200};

TEST(FreeCanvasView, SelectionWithBandShiftAndCtrl) {
    Scene s(3);
    // The band from (2,2) to (180,72) holds items 0 and 1 whole; item 2 starts at x 185.
    s.Drag({2, 2}, {180, 72});
    EXPECT_EQ(s.Selection(), (std::vector<bool>{true, true, false}));

    struct Step {
        QPoint at;
        Qt::KeyboardModifiers mods;
        std::vector<bool> after;
    } steps[] = {
        {InsideItem(0), Qt::ControlModifier, {false, true, false}},
        {InsideItem(0), Qt::ControlModifier, {true, true, false}},
        {InsideItem(2), Qt::ShiftModifier, {true, true, true}},
        {kEmpty, Qt::ShiftModifier, {true, true, true}},
        {kEmpty, Qt::ControlModifier, {true, true, true}},
        {InsideItem(1), {}, {true, true, true}},  // a selected item keeps the others
        {InsideItem(1), Qt::ControlModifier, {true, false, true}},
        {InsideItem(1), {}, {false, true, false}},  // an unselected one takes the selection alone
        {kEmpty, {}, {false, false, false}},
    };
    for (const Step& step : steps) {
        s.Click(step.at, step.mods);
        EXPECT_EQ(s.Selection(), step.after) << "click at " << step.at.x() << "," << step.at.y();
    }
}

TEST(FreeCanvasView, DraggingMovesEverySelectedItemAndItsSlot) {
    Scene s(3);
    s.Click(InsideItem(1));
    s.Click(InsideItem(2), Qt::ShiftModifier);
    s.Drag(InsideItem(1), InsideItem(1) + QPoint(20, 40));
    EXPECT_EQ(s.view.cursor().shape(), Qt::SizeAllCursor);

    const ScreenRect expected[] = {{7, 7, 89, 68}, {116, 47, 198, 108}, {205, 47, 287, 108}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(s.ItemRect(i), expected[i]) << i;
        EXPECT_EQ(s.SlotRect(i), expected[i]) << i;
    }
    const QImage shot = s.Grab();
    EXPECT_EQ(shot.pixelColor(120, 100), ToColor(Framed(1)));
    EXPECT_EQ(shot.pixelColor(210, 100), ToColor(Framed(2)));
}

TEST(FreeCanvasView, HandlesResizeTheItemAndItsPicture) {
    // Item 0 is {7, 7, 89, 68}: its handles sit on the corners and edge middles.
    struct Case {
        QPoint handle, offset;
        ScreenRect after;
        Qt::CursorShape cursor;
    } cases[] = {
        {{89, 68}, {40, 20}, {7, 7, 129, 88}, Qt::SizeFDiagCursor},
        {{7, 68}, {-5, 30}, {2, 7, 89, 98}, Qt::SizeBDiagCursor},
        {{48, 7}, {0, 10}, {7, 17, 89, 68}, Qt::SizeVerCursor},
        {{7, 37}, {30, 0}, {37, 7, 89, 68}, Qt::SizeHorCursor},
        {{89, 68},
         {-200, -200},
         {7, 7, 7 + FreeCanvas::kMinItemSide, 7 + FreeCanvas::kMinItemSide},
         Qt::SizeFDiagCursor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "handle at " << c.handle.x() << "," << c.handle.y());
        Scene s(2);
        s.Press(c.handle);
        s.MoveTo(c.handle + c.offset);
        EXPECT_EQ(s.view.cursor().shape(), c.cursor);  // kept while dragging, wherever the pointer is
        s.Release(c.handle + c.offset);
        EXPECT_EQ(s.ItemRect(0), c.after);
        EXPECT_EQ(s.SlotRect(0), c.after);
        EXPECT_EQ(s.ItemRect(1), (ScreenRect{96, 7, 178, 68}));
        const DeviceBitmap& shown = s.composition.canvas().items()[0].shown;
        EXPECT_EQ(int(shown->Width()), c.after.Width());
        EXPECT_EQ(int(shown->Height()), c.after.Height());
        EXPECT_EQ(s.composition.slotArray()[0].shown, shown);
        s.Click(kEmpty);  // no tracker over the corner
        EXPECT_EQ(s.Grab().pixelColor(c.after.left + 1, c.after.bottom - 1), ToColor(Framed(0)));
    }
}

// A right press while the left button drags: the drag ends where it stood before the menu opens,
// whatever the menu then does to the items, and later moves without a button move nothing.
TEST(FreeCanvasView, RightPressDuringADragEndsItBeforeTheMenu) {
    struct Case {
        QPoint press;   // a handle resizes item 0, its inside moves it
        QString entry;  // chosen from the menu; empty closes it
        size_t itemsAfter;
        ScreenRect item0After;
    } cases[] = {
        {{89, 68}, "Clear", 0, {}},
        {{89, 68}, "Delete", 1, {96, 7, 178, 68}},
        {{89, 68}, "", 2, {7, 7, 109, 78}},
        {InsideItem(0), "", 2, {27, 17, 109, 78}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.press.x() << "," << c.press.y() << " " << c.entry.toStdString());
        Scene s(2);
        s.Press(c.press);
        s.MoveTo(c.press + QPoint(20, 10));
        if (c.entry.isEmpty()) {
            QTimer::singleShot(0, [] {
                if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
            });
            QTest::mouseClick(&s.view, Qt::RightButton, {}, c.press + QPoint(20, 10));
        } else {
            s.ChooseFromMenu(c.press + QPoint(20, 10), c.entry);
        }
        EXPECT_FALSE(s.composition.canvas().tracking());
        // The left button came up over the menu; the pointer goes on moving without it.
        s.MoveTo(c.press + QPoint(60, 50), Qt::NoButton);
        s.MoveTo(c.press + QPoint(90, 70), Qt::NoButton);
        ASSERT_EQ(s.composition.canvas().items().size(), c.itemsAfter);
        if (c.itemsAfter > 0) {
            EXPECT_EQ(s.ItemRect(0), c.item0After);
            EXPECT_EQ(s.SlotRect(0), c.item0After);
            EXPECT_EQ(int(s.composition.canvas().items()[0].shown->Width()), c.item0After.Width());
        }
    }
}

TEST(FreeCanvasView, CursorFollowsWhatIsUnderThePointer) {
    Scene s(1);
    struct Case {
        QPoint at;
        Qt::CursorShape shape;
    } cases[] = {
        {{7, 7}, Qt::SizeFDiagCursor}, {{89, 7}, Qt::SizeBDiagCursor}, {{89, 37}, Qt::SizeHorCursor},
        {{48, 68}, Qt::SizeVerCursor}, {{40, 40}, Qt::SizeAllCursor},  {kEmpty, Qt::ArrowCursor},
    };
    for (const Case& c : cases) {
        s.MoveTo(c.at, Qt::NoButton);
        EXPECT_EQ(s.view.cursor().shape(), c.shape) << c.at.x() << "," << c.at.y();
    }
}

TEST(FreeCanvasView, MenuNeedsASelectionAndDeleteKeepsTheGridCount) {
    Scene s(3);
    s.ChooseFromMenu(kEmpty, "Delete");
    EXPECT_EQ(s.host.messages, std::vector<std::string>{kSelectFirstMessage});
    EXPECT_EQ(s.composition.slotArray().size(), 3u);

    s.Click(InsideItem(1));
    s.ChooseFromMenu(InsideItem(1), "Delete");
    ASSERT_EQ(s.composition.slotArray().size(), 2u);
    ASSERT_EQ(s.composition.canvas().items().size(), 2u);
    const Rgba kept = s.composition.slotArray()[1].framedBitmap->PixelColor(5, 5);
    EXPECT_EQ(ToColor(kept), ToColor(Framed(2)));
    EXPECT_NE(s.Grab().pixelColor(InsideItem(1)), ToColor(Framed(1)));  // gone from the screen too

    // The next picture goes to the cell after the last one ever used, not into the hole.
    s.Place(3);
    EXPECT_EQ(s.SlotRect(2), (ScreenRect{274, 7, 356, 68}));

    s.Click(InsideItem(0));
    s.ChooseFromMenu(InsideItem(0), "Clear");
    EXPECT_TRUE(s.composition.slotArray().empty());
    EXPECT_TRUE(s.composition.canvas().items().empty());
    s.Place(4);
    EXPECT_EQ(s.SlotRect(0), (ScreenRect{7, 75, 89, 136}));
    EXPECT_EQ(s.host.messages.size(), 1u);
}

TEST(FreeCanvasView, MenuCommandsActOnTheSelectedItem) {
    Scene s(2);
    s.Click(InsideItem(1));
    std::unique_ptr<QMenu> menu = SlotCommands::BuildCanvasMenu();
    EXPECT_EQ(menu->title(), "Combination");
    auto find = [](QMenu* in, const QString& text) -> QAction* {
        for (QAction* a : in->actions())
            if (a->text() == text) return a;
        return nullptr;
    };
    QAction* saveEntry = find(menu.get(), "Save Photo");
    ASSERT_NE(saveEntry, nullptr);
    ASSERT_NE(saveEntry->menu(), nullptr);

    const ComData& slot = s.composition.slotArray()[1];
    struct Case {
        QMenu* in;
        QString text;
        DeviceBitmap printed;
    } cases[] = {{saveEntry->menu(), "With frame", slot.framedBitmap},
                 {saveEntry->menu(), "Without frame", slot.unframedBitmap}};
    for (const Case& c : cases) {
        QAction* a = find(c.in, c.text);
        ASSERT_NE(a, nullptr) << c.text.toStdString();
        s.host.printed.clear();
        s.view.RunCommand(a->data().toInt());
        EXPECT_EQ(s.host.printed, std::vector<DeviceBitmap>{c.printed}) << c.text.toStdString();
    }

    // An accepted edit shows at once: the old picture's converted image must not linger.
    EXPECT_EQ(s.Grab().pixelColor(InsideItem(1)), ToColor(Framed(1)));
    const DeviceBitmap before = s.composition.slotArray()[1].framedBitmap;
    s.host.editResult = test::SolidBitmap(Framed(6));
    QAction* edit = find(menu.get(), "&Edit Photo");
    ASSERT_NE(edit, nullptr);
    s.view.RunCommand(edit->data().toInt());
    EXPECT_EQ(s.host.edited, std::vector<DeviceBitmap>{before});
    EXPECT_EQ(s.Grab().pixelColor(InsideItem(1)), ToColor(Framed(6)));
}

TEST(FreeCanvasView, FifthRowLiesBelowTheVisibleCanvas) {
    Scene s(17);
    EXPECT_EQ(s.ItemRect(15).top, 7 + 68 * 3);
    EXPECT_EQ(s.ItemRect(16).top, 279);
    EXPECT_GE(s.ItemRect(16).top, s.view.height());
    // A band over the whole visible canvas takes every item but the hidden one.
    s.Drag({1, 1}, {FreeCanvas::kWidth - 1, FreeCanvas::kHeight - 1});  // QTest reads (0,0) as the centre
    std::vector<bool> expected(17, true);
    expected[16] = false;
    EXPECT_EQ(s.Selection(), expected);
}

bool Near(const ScreenRect& r, int x, int y) {
    const int m = 8;  // the handles stand out of the rectangle
    return x >= r.left - m && x < r.right + m && y >= r.top - m && y < r.bottom + m;
}

TEST(FreeCanvasView, PaintsItemsInOrderWithTrackersOnTheSelection) {
    Scene s(7);
    // A rubber band being dragged shows, and goes on release.
    s.Press({20, 200});
    s.MoveTo({150, 260});
    const QColor accent = skin::Colors().accent;
    auto bandPixels = [&](const QImage& shot) {
        int n = 0;
        for (int x = 20; x < 150; ++x) n += shot.pixelColor(x, 200) == accent;
        return n;
    };
    EXPECT_GT(bandPixels(s.Grab()), 20);
    s.Release({150, 260});
    EXPECT_EQ(bandPixels(s.Grab()), 0);

    // Item 5 moves under item 6, which is later in the list and so covers it; item 6 grows.
    s.Drag({136, 105}, {176, 125});
    s.Drag({267, 136}, {317, 176});
    s.Click(InsideItem(2), Qt::ShiftModifier);
    ASSERT_EQ(s.Selection(), (std::vector<bool>{false, false, true, false, false, false, true}));
    EXPECT_EQ(s.ItemRect(6), (ScreenRect{185, 75, 317, 176}));

    const QImage shot = s.Grab();
    ASSERT_TRUE(shot.save(QString::fromStdString(test::ArtifactsDir() + "/free-canvas.png")));
    EXPECT_EQ(shot.pixelColor(150, 120), ToColor(Framed(5)));
    EXPECT_EQ(shot.pixelColor(200, 120), ToColor(Framed(6)));
    EXPECT_EQ(shot.pixelColor(300, 165), ToColor(Framed(6)));  // the grown part

    // The trackers are all the selection adds: around both selected items and nowhere else.
    s.Click(kEmpty);
    const QImage plain = s.Grab();
    int near[2] = {0, 0}, elsewhere = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            if (shot.pixel(x, y) == plain.pixel(x, y)) continue;
            const bool at2 = Near(s.ItemRect(2), x, y), at6 = Near(s.ItemRect(6), x, y);
            near[0] += at2;
            near[1] += at6;
            elsewhere += !at2 && !at6;
        }
    EXPECT_GT(near[0], 0);
    EXPECT_GT(near[1], 0);
    EXPECT_EQ(elsewhere, 0);
}

}  // namespace
}  // namespace vt
