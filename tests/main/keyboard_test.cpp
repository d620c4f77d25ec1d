// The main window by the keyboard: the arrows step, Enter generates, the shortcuts open, save,
// print, delete, choose layouts, open help and the slot menu; Tab walks the skinned buttons, each
// showing the focus and pressed by Space.

#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <set>

#include "MainWindowFixture.h"
#include "framing/Layouts.h"
#include "main/SlotCommands.h"
#include "main/ZembraControls.h"

namespace vt {
namespace {

using test::MainWindowFixture;
using namespace zembra;

// The steps build on each other: the layout chosen last is the one Enter fills, and that filled
// slot is what Delete empties further on. The key helper sends to the window itself, while the
// later part sends to the focused button.
TEST_F(MainWindowFixture, TheWindowAnswersTheKeyboard) {
    MakeLibrary(3, 3);
    DlgZembra& w = Open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const auto key = [&](Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(&w, k, m); };

    // Steps are compared with the starting indexes, so the test does not depend on which frame or
    // photo opens first, as long as neither is the last.
    const int frame = w.state().frameIndex(), photo = w.state().photoIndex();
    key(Qt::Key_Right);
    EXPECT_EQ(w.state().frameIndex(), frame + 1);
    key(Qt::Key_Left);
    EXPECT_EQ(w.state().frameIndex(), frame);
    key(Qt::Key_Down);
    EXPECT_EQ(w.state().photoIndex(), photo + 1);
    key(Qt::Key_Up);
    EXPECT_EQ(w.state().photoIndex(), photo);

    // The key's place in the number row gives the layout, counted from zero: Ctrl+2 gives 1,
    // Ctrl+0 as the tenth key gives 9, and Ctrl+= as the twelfth gives 11.
    key(Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(w.composition().templateId(), 1);
    key(Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(w.composition().templateId(), 11);
    key(Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(w.composition().templateId(), 9);
    key(Qt::Key_3, Qt::ControlModifier);
    ASSERT_EQ(w.composition().templateId(), 2);

    key(Qt::Key_Return);
    EXPECT_EQ(w.composition().slotArray()[0].used, 1);

    // The dialogs the shortcuts open, in order; each is cancelled.
    key(Qt::Key_O, Qt::ControlModifier);
    key(Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    key(Qt::Key_O, Qt::ControlModifier | Qt::AltModifier);
    key(Qt::Key_S, Qt::ControlModifier);
    // Comparing the whole list checks the order too, and a shortcut that opened two dialogs or
    // none would show.
    EXPECT_EQ(dialogCaptions,
              (std::vector<QString>{"Open Photo", "Open Frame", "Open Project", "Save Project"}));
    key(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(printed.size(), 1u);
    key(Qt::Key_F1);
    ASSERT_EQ(addressesOpened.size(), 1u);
    EXPECT_EQ(addressesOpened[0].toStdString(), settings.help);

    // The slot menu opens on the slot picked last; Delete empties that slot.
    w.slotCommands().PickSlot(0);
    key(Qt::Key_F10, Qt::ShiftModifier);
    QMenu* menu = w.slotCommands().slotMenu();
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 5000));
    Screenshot("keyboard_slot_menu.png");
    // An open popup takes keyboard input in Qt, so the menu is put away before Delete is sent.
    menu->hide();
    key(Qt::Key_Delete);
    EXPECT_EQ(w.composition().slotArray()[0].used, 0);

    // Tab reaches the skinned buttons; the one with the focus shows a ring and Space presses it.
    Click(kIdOperationTab);
    auto* openPhoto = static_cast<SkinButton*>(Control(kIdOpenPhoto));
    const QImage before = openPhoto->grab().toImage();
    // The focus is given with the reason a real Tab press would give, and the picture grabbed
    // before it serves as the unfocused look.
    openPhoto->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(openPhoto->hasFocus());
    EXPECT_NE(openPhoto->grab().toImage(), before);
    // The four captions from the shortcuts are dropped, so the list then holds only what Space
    // opens.
    dialogCaptions.clear();
    QTest::keyClick(openPhoto, Qt::Key_Space);
    EXPECT_EQ(dialogCaptions, std::vector<QString>{"Open Photo"});
    QTest::keyClick(openPhoto, Qt::Key_Tab);
    EXPECT_FALSE(openPhoto->hasFocus());
    EXPECT_TRUE(qobject_cast<SkinButton*>(QApplication::focusWidget())) << "Tab goes on to the next button";
    // An arrow with a button focused still steps the frame.
    const int now = w.state().frameIndex();
    // Qt's own buttons use the arrows to move the focus among themselves, so the key is sent to
    // the focused button to prove that it still reaches the frame list.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(w.state().frameIndex(), now + 1);
    Screenshot("keyboard_focus.png");

    // A layout button's tip shows the layout and its keys.
    Click(kIdAssembleTab);
    QWidget* box = Control(kTemplateCheckBoxIds[3]);
    // Sending the help event directly replaces resting the pointer on the button and waiting for
    // the tip delay.
    QHelpEvent help(QEvent::ToolTip, QPoint(10, 10), box->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(box, &help);
    QWidget* tip = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Qt shows a tip in a top-level label with this object name, so it is searched for
            // among all top-level widgets until it is visible.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->objectName() == "qtooltip_label" && top->isVisible()) tip = top;
            return tip != nullptr;
        },
        5000));
    EXPECT_TRUE(static_cast<QLabel*>(tip)->text().contains("(Ctrl+4)"));
    const QImage shown = tip->grab().toImage();
    EXPECT_TRUE(shown.save(QString::fromStdString(test::ArtifactsDir() + "/layout_tip.png")));
    EXPECT_GE(shown.width(), 240);
    EXPECT_GT(test::DistinctColours(shown), 20);
}

// Only reachability is checked, not the order in which Tab visits the buttons.
TEST_F(MainWindowFixture, TabWalksEveryButtonShownOnEachTab) {
    MakeLibrary(3, 3);
    DlgZembra& w = Open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    for (const int tab : {kIdOperationTab, kIdApplyPhotoTab, kIdAssembleTab, kIdSettingTab, kIdAboutTab}) {
        SCOPED_TRACE(tab);
        Click(tab);
        w.WaitForThumbnails();
        std::set<QWidget*> expected;
        // The expected set is taken from the live window after the tab is shown, so a new button
        // is covered without changing the test.
        for (SkinButton* b : w.findChildren<SkinButton*>())
            if (b->isVisible() && b->isEnabled() && b->focusPolicy() != Qt::NoFocus) expected.insert(b);
        ASSERT_FALSE(expected.empty());
        // The set is ordered by pointer, so the starting button is arbitrary. That is harmless
        // because Tab goes round in a ring.
        static_cast<QWidget*>(*expected.begin())->setFocus(Qt::TabFocusReason);
        std::set<QWidget*> visited;
        // The limit of 200 presses ends the walk if a button can never be reached. Other widgets
        // that take the focus on the way are passed over without being counted.
        for (int i = 0; i < 200 && visited.size() < expected.size(); ++i) {
            if (QWidget* f = QApplication::focusWidget(); expected.count(f)) visited.insert(f);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        // Checking the buttons one by one names each one missed, which comparing the two sets
        // would not.
        for (QWidget* b : expected)
            EXPECT_TRUE(visited.count(b)) << static_cast<SkinButton*>(b)->text().toStdString() << " id "
                                          << static_cast<SkinButton*>(b)->id();
    }
}

TEST(MessageBoxKeys, EnterAndSpacePressTheButton) {
    for (const Qt::Key k : {Qt::Key_Return, Qt::Key_Space}) {
        MessageBoxDlg box("Insert or re-detect?", "Tip", kBoxYesNo | kBoxIconQuestion, nullptr);
        // show() returns at once, unlike exec(), so the test can go on to send the key itself.
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
        // With no focused widget the key goes to the box, so either way Yes must be what an
        // untouched box answers.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &box, k);
        EXPECT_EQ(box.result(), kIdYes) << k;
        EXPECT_FALSE(box.isVisible());
    }
}

}  // namespace
}  // namespace vt
