#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <cstring>

#include "MainWindowFixture.h"
#include "canvas/Composition.h"
#include "editor/DlgFilter.h"
#include "framing/Layouts.h"
#include "main/SlotCommands.h"
#include "main/ZembraControls.h"
#include "ui/MessageBoxDlg.h"
#include "ui/SkinControls.h"

namespace vt {
namespace {

using namespace zembra;

struct SlotsOnScreen : test::MainWindowFixture {
    DlgZembra* w = nullptr;

    // Template 2 (four large slots) with pictures of three different photos in slots 0..2.
    void SetUp() override {
        MainWindowFixture::SetUp();
        MakeLibrary(1, 3);
        settings.frameTranslucency = 255;
        w = &Open();
        Click(kIdAssembleTab);
        Click(kTemplateCheckBoxIds[2]);
        Click(kIdOperationTab);
        for (int i = 0; i < 3; ++i) {
            Click(kIdGenerate);
            Click(kIdNextPhoto);
        }
    }
    QWidget* Slot(int i) { return Control(kSlotControlIdBase + i); }
    const ComData& Record(int i) { return w->composition().slotArray()[size_t(i)]; }
    QPoint CentreOf(QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); }

    // A left press on one slot and the release wherever the pointer is then: the pressed picture
    // keeps the mouse, so the release comes to it with the pointer's place.
    void PressAndRelease(int pressed, QPoint releaseGlobal) {
        QWidget* from = Slot(pressed);
        QTest::mousePress(from, Qt::LeftButton, {}, from->rect().center());
        QTest::mouseRelease(from, Qt::LeftButton, {}, from->mapFromGlobal(releaseGlobal));
    }

    // Opens the slot menu with a right press and picks the entry at this path of texts.
    void RunMenu(int slot, QStringList path) {
        bool found = false;
        QTimer::singleShot(0, [&] { found = Pick(path); });
        QTest::mousePress(Slot(slot), Qt::RightButton, {}, Slot(slot)->rect().center());
        // Qt's QTRY_ macros report to Qt's test log, not to GoogleTest: waited for by hand.
        ASSERT_TRUE(QTest::qWaitFor([&] { return found; }, 5000));
    }
    // Runs "&Edit photo" on the slot; in the editor it opens, applies Negative and presses endButton.
    void EditSlot(int slot, int endButton) {
        bool driven = false;
        std::function<void()> drive = [&] {
            auto* editor = qobject_cast<DlgFilter*>(QApplication::activeModalWidget());
            if (!editor) {
                QTimer::singleShot(10, drive);
                return;
            }
            for (int id : {int(DlgFilter::kIdNegative), endButton}) {
                QWidget* b = editor->control(id);
                QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
            }
            driven = true;
        };
        QTimer::singleShot(0, drive);
        RunMenu(slot, {"&Edit photo"});
        ASSERT_TRUE(QTest::qWaitFor([&] { return driven; }, 5000));
    }
    static bool Pick(QStringList path) {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return false;
        for (QAction* a : menu->actions()) {
            if (a->text() != path.front()) continue;
            if (path.size() > 1 && a->menu()) {
                path.pop_front();
                const QList<QAction*> inner = a->menu()->actions();
                for (QAction* b : inner)
                    if (b->text() == path.front()) {
                        menu->close();
                        b->trigger();
                        return true;
                    }
                return false;
            }
            menu->close();
            a->trigger();
            return true;
        }
        return false;
    }
};

TEST_F(SlotsOnScreen, DraggingOneSlotOntoAnotherSwapsThem) {
    const DeviceBitmap a = Record(0).framedBitmap, b = Record(1).framedBitmap;
    ASSERT_NE(a, b);

    PressAndRelease(0, CentreOf(Slot(1)));
    EXPECT_EQ(Record(0).framedBitmap->PixelColor(160, 120), b->PixelColor(160, 120));
    EXPECT_EQ(Record(1).framedBitmap->PixelColor(160, 120), a->PixelColor(160, 120));
    EXPECT_FALSE(w->composition().swapPending());
    // Each slot keeps its place and shows the other's picture.
    EXPECT_EQ(Slot(0)->geometry().topLeft(), QPoint(429, 67));
    EXPECT_EQ(static_cast<PictureControl*>(Slot(1))->picture(), Record(1).shown);

    // Releasing over the same slot changes nothing.
    const DeviceBitmap before = Record(2).framedBitmap;
    PressAndRelease(2, CentreOf(Slot(2)));
    EXPECT_EQ(Record(2).framedBitmap, before);
    EXPECT_FALSE(w->composition().swapPending());

    // A release outside every slot keeps the swap pending, with the pick cursor, until the next
    // release over a slot.
    PressAndRelease(2, w->mapToGlobal(QPoint(150, 150)));
    EXPECT_TRUE(w->composition().swapPending());
    EXPECT_EQ(Slot(3)->cursor().shape(), Qt::BitmapCursor);
    PressAndRelease(3, CentreOf(Slot(3)));
    EXPECT_FALSE(w->composition().swapPending());
    EXPECT_EQ(Record(3).used, 1);
    EXPECT_EQ(Record(2).used, 0);
    EXPECT_NE(Slot(3)->cursor().shape(), Qt::BitmapCursor);

    // On screen: each slot shows its photo inside the frame's border (30, 220, 60), the emptied
    // one neither.
    const QImage shot = Screenshot("slots-swapped.png");
    const QColor border(30, 220, 60);
    for (auto [slot, picture] : {std::pair{0, b}, {1, a}, {3, before}}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(ShownAt(shot, Slot(slot), Slot(slot)->rect().center()),
                  test::ToColor(picture->PixelColor(160, 120)));
        EXPECT_EQ(ShownAt(shot, Slot(slot), {4, 4}), border);
        EXPECT_EQ(ShownAt(shot, Slot(slot), {166, 124}), border);
    }
    for (const DeviceBitmap& picture : {a, b, before})
        EXPECT_NE(ShownAt(shot, Slot(2), Slot(2)->rect().center()),
                  test::ToColor(picture->PixelColor(160, 120)));
    EXPECT_NE(ShownAt(shot, Slot(2), {4, 4}), border);
}

TEST_F(SlotsOnScreen, TheSlotMenuActsOnTheSlotPressed) {
    // The menu's entries and the commands they give.
    const std::vector<std::pair<QString, int>> expected = {{"&Edit photo", kCmdEditPhoto},
                                                           {"With frame", kCmdSaveWithFrame},
                                                           {"Without frame", kCmdSaveWithoutFrame},
                                                           {"&Delete", kCmdDelete},
                                                           {"&Clear", kCmdClear},
                                                           {"C&lone", kCmdClone},
                                                           {"&Paste", kCmdPaste},
                                                           {"&Apply same frame", kCmdApplySameFrame}};
    std::vector<std::pair<QString, int>> seen;
    auto* menu = w->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), "Combination");
    for (QAction* a : menu->actions()) {
        if (a->menu()) {
            EXPECT_EQ(a->text(), "Save photo");
            for (QAction* b : a->menu()->actions()) seen.emplace_back(b->text(), b->data().toInt());
        } else if (!a->isSeparator()) {
            seen.emplace_back(a->text(), a->data().toInt());
        }
    }
    EXPECT_EQ(seen, expected);

    RunMenu(1, {"&Delete"});
    EXPECT_EQ(w->slotCommands().pickedSlot(), 1);
    EXPECT_EQ(Record(1).used, 0);
    EXPECT_EQ(Record(0).used, 1);

    // A clone of the emptied slot pasted onto a used one empties it but keeps its place.
    RunMenu(1, {"C&lone"});
    RunMenu(2, {"&Paste"});
    EXPECT_EQ(Record(2).used, 0);
    EXPECT_EQ(Slot(2)->geometry().topLeft(), QPoint(429, 203));

    // A used slot's picture pasted into the last, never used slot.
    RunMenu(0, {"C&lone"});
    RunMenu(3, {"&Paste"});
    EXPECT_EQ(Record(3).used, 1);
    EXPECT_EQ(Record(3).unframedBitmap, Record(0).unframedBitmap);

    // "Delete" empties the slot last pressed with the right button, "Clear All" every slot.
    RunMenu(3, {"C&lone"});
    Click(kIdDeleteSlot);
    EXPECT_EQ(Record(3).used, 0);
    EXPECT_EQ(Record(0).used, 1);
    Click(kIdClearSlots);
    EXPECT_EQ(Record(0).used, 0);
}

TEST_F(SlotsOnScreen, EditedPhotoReplacesTheSlotOnOkOnly) {
    const auto same = [](const DeviceBitmap& a, const DeviceBitmap& b) {
        return a && b && a->ImageSize() == b->ImageSize() &&
               std::memcmp(a->Bits(), b->Bits(), a->ImageSize()) == 0;
    };
    const ComData before = Record(0);
    EditSlot(0, DlgFilter::kIdCancel);
    EXPECT_TRUE(same(Record(0).framedBitmap, before.framedBitmap));
    EXPECT_EQ(Record(0).unframedBitmap, before.unframedBitmap);
    EXPECT_EQ(Record(0).frameBitmap, before.frameBitmap);
    EXPECT_EQ(Record(0).edited, 0);

    EditSlot(0, DlgFilter::kIdOk);
    const ComData& after = Record(0);
    ASSERT_TRUE(after.framedBitmap);
    // The white frame is see-through: the slot shows the edited picture as it came back.
    EXPECT_TRUE(same(after.framedBitmap, after.unframedBitmap));
    EXPECT_EQ(after.frameBitmap, w->composition().emptySlotBitmap());
    EXPECT_EQ(after.edited, 1);
    // The slot holds the negative of what it showed.
    for (auto [x, y] : {std::pair{10u, 10u}, {160u, 120u}, {300u, 200u}}) {
        const Rgba was = before.framedBitmap->PixelColor(x, y), now = after.framedBitmap->PixelColor(x, y);
        EXPECT_EQ(now.r, 255 - was.r);
        EXPECT_EQ(now.g, 255 - was.g);
        EXPECT_EQ(now.b, 255 - was.b);
    }
    // On screen the slot shows the negative of its photo inside the negative of the border; the
    // next slot is as it was.
    const QImage shot = Screenshot("slot-after-edit.png");
    const Rgba was = before.framedBitmap->PixelColor(160, 120);
    EXPECT_EQ(ShownAt(shot, Slot(0), Slot(0)->rect().center()),
              QColor(255 - was.r, 255 - was.g, 255 - was.b));
    EXPECT_EQ(ShownAt(shot, Slot(0), {4, 4}), QColor(225, 35, 195));
    EXPECT_EQ(ShownAt(shot, Slot(1), Slot(1)->rect().center()),
              test::ToColor(Record(1).framedBitmap->PixelColor(160, 120)));
    EXPECT_EQ(ShownAt(shot, Slot(1), {4, 4}), QColor(30, 220, 60));
}

TEST_F(SlotsOnScreen, SavingWithoutFrameIsRefusedInShootingMode) {
    w->state().shootingMode = true;
    QString shown;
    QTimer::singleShot(0, [&] {
        // The box runs modally from inside the menu command: look for it from a timer set first.
        QTimer::singleShot(50, [&] {
            if (auto* box = qobject_cast<MessageBoxDlg*>(QApplication::activeModalWidget())) {
                shown = box->messageLabel()->text();
                box->close();
            }
        });
        Pick({"Save photo", "Without frame"});
    });
    QTest::mousePress(Slot(0), Qt::RightButton, {}, Slot(0)->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 5000));
    EXPECT_EQ(shown, QString("The feature is not available in shooting mode"));
}

}  // namespace
}  // namespace vt
