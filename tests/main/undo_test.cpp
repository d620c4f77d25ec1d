// Undo and redo in the main window, and the question before a changed assembly is closed.

#include "MainWindowFixture.h"
#include "app/FileUtil.h"
#include "framing/Layouts.h"
#include "main/SlotCommands.h"
#include "main/ZembraControls.h"

namespace vt {
namespace {

using test::MainWindowFixture;
using namespace zembra;

// Adds up the slots' used fields, 1 for a filled slot and 0 for an emptied one, so two generated
// photos give 2.
int Used(DlgZembra& w) {
    int n = 0;
    for (const ComData& slot : w.composition().slotArray()) n += slot.used;
    return n;
}

// Answers the close question with the button of the given result, and keeps its text.
class CloseAnswer : public QObject {
public:
    // Must be created before close() is called: the question runs modally inside that call, and
    // its event loop delivers the ticks that answer it.
    explicit CloseAnswer(int answer) : answer_(answer) {
        connect(&timer_, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<MessageBoxDlg*>(QApplication::activeModalWidget());
            // Ticks that come before the box is up do nothing and the timer keeps trying; once a
            // box was answered, later ticks leave other modal boxes alone.
            if (!box || asked) return;
            // Set before the click, because click() runs the box's handlers at once and an event
            // loop inside them could tick this timer again.
            asked = true;
            text = box->messageLabel()->text();
            box->grab().save(QString::fromStdString(test::ArtifactsDir() + "/close_question.png"));
            ASSERT_NE(box->discardButton(), nullptr);
            (answer_ == kIdYes  ? box->okButton()
             : answer_ == kIdNo ? box->discardButton()
                                : box->cancelButton())
                ->click();
        });
        timer_.start(5);
    }
    bool asked = false;
    QString text;

private:
    int answer_;
    QTimer timer_;
};

TEST_F(MainWindowFixture, EveryChangeOfTheAssemblyIsUndoneAndRedone) {
    MakeLibrary(2, 3);
    DlgZembra& w = Open();
    EXPECT_FALSE(Control(kIdUndo)->isEnabled());
    Click(kIdAssembleTab);
    Click(kTemplateCheckBoxIds[2]);
    Click(kIdGenerate);
    Click(kIdNextPhoto);
    Click(kIdGenerate);
    ASSERT_EQ(Used(w), 2);
    // Lets the event loop run, so that work queued by the clicks is done before the button's state
    // is read.
    QTest::qWait(1);
    EXPECT_TRUE(Control(kIdUndo)->isEnabled());

    // Each generated photo is a step of its own: undo goes from 2 filled slots to 1, redo back to
    // 2, where nothing is left to redo.
    QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Used(w), 1);
    QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Used(w), 2);
    EXPECT_FALSE(Control(kIdRedo)->isEnabled());

    // "Clear All", a layout switch and free assembly each come back with one undo.
    Click(kIdOperationTab);
    Click(kIdClearSlots);
    EXPECT_EQ(Used(w), 0);
    Click(kIdUndo);
    EXPECT_EQ(Used(w), 2);
    Click(kIdAssembleTab);
    Click(kFreeAssembleCheckBoxId);
    EXPECT_TRUE(w.composition().freeAssembly());
    EXPECT_EQ(Used(w), 0);
    Click(kIdUndo);
    EXPECT_FALSE(w.composition().freeAssembly());
    EXPECT_EQ(w.composition().templateId(), 2);
    EXPECT_EQ(Used(w), 2);
    EXPECT_TRUE(Checked(kTemplateCheckBoxIds[2]));
    // Shown as well as kept: the slot controls show the pictures again.
    auto* slot = static_cast<PictureControl*>(Control(kSlotControlIdBase + 1));
    // Checked first because two null pictures would compare equal on the next line.
    ASSERT_TRUE(slot->picture());
    EXPECT_EQ(slot->picture(), w.composition().slotArray()[1].shown);

    Click(kIdRedo);
    EXPECT_TRUE(w.composition().freeAssembly());
    EXPECT_TRUE(Checked(kFreeAssembleCheckBoxId));
    Screenshot("undo_buttons.png");
}

// The slots' pictures, by identity: undo gives back the very pictures, not copies.
std::vector<const Picture*> Pictures(DlgZembra& w) {
    // Two entries for each slot, slot i at 2i and 2i + 1, null where it holds no picture. The
    // pointers are compared as addresses and never followed.
    std::vector<const Picture*> p;
    for (const ComData& slot : w.composition().slotArray()) {
        p.push_back(slot.framedBitmap.get());
        p.push_back(slot.unframedBitmap.get());
    }
    return p;
}

TEST_F(MainWindowFixture, EachSlotCommandIsOneStepBackAndForth) {
    MakeLibrary(3, 3);
    DlgZembra& w = Open();
    Click(kIdAssembleTab);
    Click(kTemplateCheckBoxIds[2]);
    for (int i = 0; i < 3; ++i) {
        Click(kIdGenerate);
        Click(kIdNextPhoto);
    }
    Click(kIdOperationTab);
    // The file name has to be queued before the click that asks for it. Saving adds the extension:
    // "three" is opened below as three.varnPrj.
    fileAnswers = {QString::fromStdString(dir.file("three"))};
    Click(kIdSaveProject);
    Click(kIdGenerate);  // the fourth slot, not in the project
    QTest::qWait(1);
    SlotCommands& commands = w.slotCommands();
    const auto run = [&](int slot, int command) {
        commands.PickSlot(slot);
        commands.RunSlotCommand(command);
    };
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"delete", [&] { run(1, kCmdDelete); }},
        {"clear", [&] { run(0, kCmdClear); }},
        {"paste", [&] { run(0, kCmdClone), run(3, kCmdPaste); }},
        {"swap", [&] { w.composition().SwapSlots(0, 2); }},
        {"edit", [&] { w.composition().ReplaceWithEdited(1, test::SolidBitmap(MakeRgb(9, 9, 9))); }},
        {"open project",
         [&] {
             fileAnswers = {QString::fromStdString(dir.file("three.varnPrj"))};
             Click(kIdOpenProject);
         }},
    };
    // The cases share one window and each ends redone, so they build on one another: swap runs
    // after slot 1 was deleted and slot 0 cleared. A new order could leave a case with nothing to
    // change.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<const Picture*> before = Pictures(w);
        c.change();
        QTest::qWait(1);
        const std::vector<const Picture*> after = Pictures(w);
        // If nothing had changed, the comparisons below would not test this command's own step.
        ASSERT_NE(after, before) << "the change changed nothing";
        QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Pictures(w), before);
        QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(Pictures(w), after);
    }
}

TEST_F(MainWindowFixture, ClosingAChangedAssemblyAsksToSaveIt) {
    MakeLibrary(2, 2);
    DlgZembra& w = Open();
    // Unchanged: it closes without a word.
    {
        // Should the question come up after all, Cancel answers it, so close() returns false and
        // the test fails instead of hanging.
        CloseAnswer none(kIdCancel);
        EXPECT_TRUE(w.close());
        // Two periods of the 5 ms timer, so that a box opening late is seen too.
        QTest::qWait(10);
        EXPECT_FALSE(none.asked);
    }
    // The closed window is still the same live object, so it is shown again and used on.
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    Click(kIdGenerate);
    {
        CloseAnswer cancel(kIdCancel);
        EXPECT_FALSE(w.close());
        EXPECT_TRUE(cancel.asked);
        EXPECT_EQ(cancel.text.simplified(), "Save the assembly as a project before closing?");
        EXPECT_TRUE(w.isVisible());
    }
    {
        // "Save" asks for the file, saves, and closes; the project holds the assembly.
        CloseAnswer save(kIdYes);
        fileAnswers = {QString::fromStdString(dir.file("kept"))};
        EXPECT_TRUE(w.close());
        EXPECT_TRUE(FileExists(dir.file("kept.varnPrj")));
    }
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // A fresh change after the save; without it this close would pass without a question, as the
    // first one did.
    Click(kIdGenerate);
    {
        CloseAnswer discard(kIdNo);
        EXPECT_TRUE(w.close());
        EXPECT_TRUE(discard.asked);
    }
}

}  // namespace
}  // namespace vt
