/*
 * Builds one window from a table of rows and checks that each kind of row gives the right control,
 * in the right place and order. The window's constructor passes the table to AddControls along
 * with a callback for the rows whose controls the window makes itself. The tests then find the
 * controls by id, read the window's child list for their order, and click the page buttons to see
 * which moves are reported.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <vector>

#include "ClickControl.h"
#include "ui/SkinControls.h"
#include "ui/SkinWindow.h"

namespace vt {
namespace {

using namespace layout;
using skin::ButtonStyle;
using skin::Glyph;

// Two runs of ids are counted on from their first: the page buttons take 30..33 and the block of
// thumbs 40..44. The callback uses 50 as well, so a new id must keep clear of all three.
enum : int {
    kIdTitle = 10,
    kIdClose,
    kIdGo,
    kIdBox,
    kIdWidth,
    kIdEdit,
    kIdSlider,
    kIdPicture,
    kIdOwn,
    kIdPage,
    kIdFirst = 30,  // first, previous, next and last page buttons: 30..33
    kIdFirstThumb = 40,
};

// The last braces of the thumb row describe a block: five controls, three to a line, 60 pixels
// apart across and 45 down. Number i goes to (10 + i % 3 × 60, 200 + i / 3 × 45), so number 4 is
// at (70, 245). Its id is the row's id plus i.
const Row kTable[] = {
    {kIdTitle, kTitle, {20, 10, 150, 18}, "Window"},
    {kIdClose, kCloseBox, {300, 6, 25, 25}, "", "Close"},
    {kIdGo, kPush, {10, 50, 80, 23}, "Go", "Go on"},
    {0, kLabel, {10, 80, 60, 17}, "Unfiled"},
    {kIdBox, Check(ButtonStyle::Box), {100, 50, 100, 23}, "Box"},
    {kIdWidth, kBlueLabel, {10, 100, 40, 17}, "Width:"},
    {kIdEdit, kEdit, {60, 100, 30, 17}},
    {kIdSlider, kSlider, {10, 130, 170, 15}},
    {kIdPicture, kPicture, {200, 100, 64, 48}},
    {0, kOwn, {}},  // the window makes controls of its own here
    {kIdOwn, kOwn, {200, 160, 50, 20}},
    {kIdFirstThumb, Check(ButtonStyle::Box), {10, 200, 50, 40}, "", "", {5, 3, 60, 45}},
    {kIdFirst, Button(ButtonStyle::Page, Glyph::First), {10, 300, 40, 20}},
    {kIdFirst + 1, Button(ButtonStyle::Page, Glyph::Previous), {60, 300, 40, 20}},
    {kIdFirst + 2, Button(ButtonStyle::Page, Glyph::Next), {110, 300, 40, 20}},
    {kIdFirst + 3, Button(ButtonStyle::Page, Glyph::Last), {160, 300, 40, 20}},
    {kIdPage, kPageLabel, {210, 300, 70, 18}},
    {-1, kLabel, {100, 80, 60, 17}, "Keyed"},
};

// Keeps what the tests compare with: the line edit it made itself, and the page moves in the order
// they were reported.
class TableWindow : public SkinWindow {
public:
    TableWindow() : SkinWindow(MainWindowPieces(), 38, nullptr) {
        setFixedSize(340, 340);
        AddControls(kTable, [this](const Row& row) -> QWidget* {
            // Only made here: AddControls gives the returned widget the row's rectangle and files
            // it under the row's id.
            if (row.id == kIdOwn) return own = new QLineEdit(this);
            // Controls laid out from elsewhere are read the same way, in the same place.
            const Row extra[] = {{50, kPush, {250, 50, 60, 23}, "Extra"}};
            // Called while the outer table is still being worked through, so control 50 takes its
            // place between the rows around it. The null returned afterwards means that this row
            // has no control of its own to place.
            AddControls(extra);
            return nullptr;
        });
        // The ids go in as first, previous, next, last; the move a button reports depends on its
        // place in this list.
        ConnectPageRow({kIdFirst, kIdFirst + 1, kIdFirst + 2, kIdFirst + 3},
                       [this](PageRange::Move move) { moves.push_back(move); });
    }
    QWidget* own = nullptr;
    std::vector<PageRange::Move> moves;
};

TEST(LayoutTable, EachRowMakesItsControlAtItsPlaceFiledUnderItsId) {
    TableWindow w;
    const struct {
        int id;
        const char* type;
        QRect rect;
        const char* text;
    } cases[] = {
        {kIdTitle, "vt::SkinLabel", {20, 10, 150, 18}, "Window"},
        {kIdClose, "vt::SkinButton", {300, 6, 25, 25}, ""},
        {kIdGo, "vt::SkinButton", {10, 50, 80, 23}, "Go"},
        {kIdBox, "vt::SkinCheckButton", {100, 50, 100, 23}, "Box"},
        {kIdWidth, "vt::SkinLabel", {10, 100, 40, 17}, "Width:"},
        {kIdEdit, "QLineEdit", {60, 100, 30, 17}, ""},
        {kIdSlider, "vt::SkinSlider", {10, 130, 170, 15}, nullptr},
        {kIdPicture, "vt::PictureControl", {200, 100, 64, 48}, nullptr},
        {50, "vt::SkinButton", {250, 50, 60, 23}, "Extra"},
        {kIdOwn, "QLineEdit", {200, 160, 50, 20}, ""},
        // The block: three to a line, then the next line.
        {kIdFirstThumb, "vt::SkinCheckButton", {10, 200, 50, 40}, ""},
        {kIdFirstThumb + 2, "vt::SkinCheckButton", {130, 200, 50, 40}, ""},
        {kIdFirstThumb + 3, "vt::SkinCheckButton", {10, 245, 50, 40}, ""},
        {kIdFirstThumb + 4, "vt::SkinCheckButton", {70, 245, 50, 40}, ""},
        {kIdPage, "vt::SkinLabel", {210, 300, 70, 18}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        QWidget* control = w.control(c.id);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->parentWidget(), &w);
        // Compares the exact class, since a cast to SkinButton would accept a SkinCheckButton as
        // well.
        EXPECT_STREQ(control->metaObject()->className(), c.type);
        EXPECT_EQ(control->geometry(), c.rect);
        // Null marks the slider and the picture, which have no caption. Line edits pass this point
        // but match neither cast, so text and id are compared for labels and buttons only.
        if (!c.text) continue;
        if (auto* label = qobject_cast<SkinLabel*>(control)) {
            EXPECT_EQ(label->text(), c.text);
            EXPECT_EQ(label->id(), c.id);
        } else if (auto* button = qobject_cast<SkinButton*>(control)) {
            EXPECT_EQ(button->text(), c.text);
            EXPECT_EQ(button->id(), c.id);
        }
    }
    EXPECT_EQ(w.control(kIdOwn), w.own);
    // A part without an id of its own is filed under the window's key; the control keeps id 0.
    auto* keyed = qobject_cast<SkinLabel*>(w.control(-1));
    ASSERT_NE(keyed, nullptr);
    EXPECT_EQ(keyed->text(), "Keyed");
    EXPECT_EQ(keyed->id(), 0);
    // The block ends at 44, and an id without a control gives null. So does 0, although two rows
    // have it: such rows are not filed.
    EXPECT_EQ(w.control(kIdFirstThumb + 5), nullptr);
    EXPECT_EQ(w.control(0), nullptr);
    EXPECT_EQ(w.control(kIdGo)->toolTip(), "Go on");
    EXPECT_EQ(w.control(kIdClose)->toolTip(), "Close");
    EXPECT_EQ(w.controlAs<SkinButton>(kIdClose)->style(), ButtonStyle::Caption);
    EXPECT_EQ(w.controlAs<SkinButton>(kIdFirstThumb + 4)->style(), ButtonStyle::Box);
    EXPECT_TRUE(w.controlAs<SkinButton>(kIdFirstThumb + 4)->isCheckable());
    EXPECT_EQ(w.controlAs<SkinLabel>(kIdWidth)->color(), skin::Colors().labelBlue);
    EXPECT_EQ(w.controlAs<SkinLabel>(kIdTitle)->color(), QColor(Qt::white));
    // The title covers y 10 to 28, inside the 38 pixel drag strip, so presses on it have to reach
    // the window below.
    EXPECT_TRUE(w.control(kIdTitle)->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(w.controlAs<SkinLabel>(kIdPage)->alignment(), Qt::AlignCenter);
}

// The table's order is the order the controls stand in: later rows over earlier ones, and the tab
// key walking them from the first row to the last.
TEST(LayoutTable, ControlsFollowTheTablesOrder) {
    TableWindow w;
    std::vector<QWidget*> shown;
    // Qt keeps children in the order they were made unless one is raised or lowered, so this list
    // gives both stacking and creation order. Children that aren't widgets are left out.
    for (QObject* child : w.children())
        if (auto* widget = qobject_cast<QWidget*>(child)) shown.push_back(widget);
    const std::vector<QWidget*> expected = {w.control(kIdTitle), w.control(kIdClose), w.control(kIdGo)};
    // Guards the range of three and shown[3] below.
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(std::vector<QWidget*>(shown.begin(), shown.begin() + 3), expected);
    auto* unfiled = qobject_cast<SkinLabel*>(shown[3]);
    ASSERT_NE(unfiled, nullptr);
    EXPECT_EQ(unfiled->text(), "Unfiled");
    EXPECT_EQ(unfiled->id(), 0);
    const auto at = [&](int id) {
        return std::find(shown.begin(), shown.end(), w.control(id)) - shown.begin();
    };
    // The control added by the callback stands where its row stands in the table, not at the end.
    EXPECT_LT(at(kIdPicture), at(50));
    EXPECT_LT(at(50), at(kIdOwn));
    EXPECT_LT(at(kIdOwn), at(kIdFirstThumb));
    // The five thumbs come from one row, so the next row's control follows the last of them
    // directly.
    EXPECT_EQ(at(kIdFirstThumb + 4) + 1, at(kIdFirst));
}

TEST(LayoutTable, PageButtonsStepInTheirOrder) {
    TableWindow w;
    w.show();
    // Clicked out of order, so a button wired to its neighbour's move can't go unnoticed: 3, 0, 2,
    // 1 must give last, first, next, previous.
    for (int i : {3, 0, 2, 1}) test::ClickControl(w.control(kIdFirst + i), kIdFirst + i);
    EXPECT_EQ(w.moves, (std::vector<PageRange::Move>{PageRange::Move::Last, PageRange::Move::First,
                                                     PageRange::Move::Next, PageRange::Move::Previous}));
}

}  // namespace
}  // namespace vt
