// A sheet of every skinned control, piece and picture, saved for a person to look at. It also checks
// that nothing painted comes out blank.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QPainter>

#include "ShotChecks.h"
#include "TestSupport.h"
#include "ui/MessageBoxDlg.h"
#include "ui/PictureImage.h"
#include "ui/Resources.h"
#include "ui/SkinControls.h"
#include "ui/SkinWindow.h"

namespace vt {
namespace {

using skin::ButtonStyle;
using skin::Glyph;

// Puts a widget into its hover look without moving the real mouse. No leave event follows, so the
// look lasts until the sheet is grabbed.
void Hover(QWidget* w) {
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(w, &enter);
}

// The sheet paints its panels and pictures itself, over the skinned window body.
class Sheet : public SkinWindow {
public:
    Sheet() : SkinWindow(MainWindowPieces(), 38, nullptr) {}
    // The test fills these three lists and rectangles while it lays out the sheet, and they are
    // read when the sheet is painted. They must therefore be complete before it is grabbed.
    std::vector<QRect> panels;
    std::vector<std::pair<QPoint, QImage>> images;
    QRect tracker;

protected:
    // The order decides what covers what: pictures lie over the panels, and the tracker comes last
    // so that its frame shows over the background picture. A tracker rectangle that was never set
    // is null and is skipped.
    void paintContent(QPainter& p) override {
        for (const QRect& r : panels) skin::PaintPanel(p, r);
        for (const auto& [at, image] : images) p.drawImage(at, image);
        if (!tracker.isNull()) skin::PaintTracker(p, tracker, true);
    }
};

// An id without a picture leaves an empty image, which paints nothing, instead of following a null
// pointer.
QImage Image(const DeviceBitmap& b) { return b ? ToQImage(*b) : QImage(); }

QImage PixmapImage(const QPixmap& pm) { return pm.toImage(); }

TEST(SkinSheet, EveryControlAndPicture) {
    Sheet sheet;
    sheet.resize(1480, 880);
    auto* title = new SkinLabel(1296, "Varn Tessaly", &sheet);
    title->setGeometry(20, 10, 280, 18);
    title->setColor(Qt::white);
    title->setFont(skin::Font(skin::FontRole::Title));
    auto* countdown = new SkinLabel(1186, "3", &sheet);
    countdown->setGeometry(700, 9, 40, 22);
    countdown->setColor(skin::Colors().countdown);
    countdown->setFont(skin::Font(skin::FontRole::Countdown));
    // The caption buttons are placed from right to left, 30 pixels apart, in the order normal,
    // hover, pressed. The close buttons stand at 1435, 1405 and 1375, and after an extra gap of 20
    // the first minimise button is at 1325.
    int cx = 1480 - 45;
    for (Glyph g : {Glyph::Close, Glyph::Minimise}) {
        for (int state = 0; state < 3; ++state) {
            auto* b = new SkinButton(1, ButtonStyle::Caption, QString(), &sheet, g);
            b->setGeometry(cx, 7, 25, 25);
            if (state == 1) Hover(b);
            if (state == 2) b->setDown(true);
            cx -= 30;
        }
        cx -= 20;
    }

    struct Row {
        ButtonStyle style;
        QSize size;
        QString text;
        Glyph glyph;
    };
    // The order and heights of these rows fix the positions that the colour checks at the end rely
    // on. The first row starts at y = 84 and the next one at 84 + 23 + 12 = 119. A row added or
    // resized here moves everything below it.
    const Row rows[] = {
        {ButtonStyle::Push, {100, 23}, "Import Frame", Glyph::None},
        {ButtonStyle::Tab, {86, 24}, "Operation", Glyph::None},
        {ButtonStyle::Box, {100, 23}, "Assemble Photo 1", Glyph::None},
        {ButtonStyle::Check, {13, 13}, QString(), Glyph::None},
        {ButtonStyle::Round, {44, 44}, QString(), Glyph::Left},
        {ButtonStyle::Round, {45, 45}, QString(), Glyph::Generate},
        {ButtonStyle::Tool, {100, 74}, "Open Photo", Glyph::OpenPhoto},
        {ButtonStyle::Link, {120, 20}, "Visit the website", Glyph::None},
        {ButtonStyle::Page, {40, 20}, QString(), Glyph::First},
    };
    // Each name stands over the column with the same index, and the conditions on s in the loop
    // below must keep to this order.
    const char* stateNames[] = {"normal", "hover", "pressed", "checked", "checked+hover", "disabled"};
    int y = 60;
    for (int s = 0; s < 6; ++s) {
        auto* l = new SkinLabel(0, stateNames[s], &sheet);
        l->setGeometry(130 + s * 130, y, 120, 16);
        l->setColor(skin::Colors().textMuted);
    }
    y += 24;
    for (const Row& row : rows) {
        auto* name = new SkinLabel(0, row.text.isEmpty() ? "glyph" : row.text.left(12), &sheet);
        name->setGeometry(20, y, 100, row.size.height());
        for (int s = 0; s < 6; ++s) {
            auto* b = new SkinButton(7, row.style, row.text, &sheet, row.glyph);
            b->setGeometry(130 + s * 130, y, row.size.width(), row.size.height());
            // Has to come before setChecked(), which does nothing on a button that is not
            // checkable.
            b->setCheckable(true);
            // Column 4 combines hover and checked, so it takes part in this condition and in the
            // one for the checked state.
            if (s == 1 || s == 4) Hover(b);
            if (s == 2) b->setDown(true);
            if (s == 3 || s == 4) b->setChecked(true);
            if (s == 5) b->setEnabled(false);
        }
        y += row.size.height() + 12;
    }

    // Every glyph in its usual button.
    int gx = 20;
    for (Glyph g : {Glyph::Left, Glyph::Right, Glyph::Up, Glyph::Down, Glyph::Generate}) {
        auto* b = new SkinButton(1, ButtonStyle::Round, QString(), &sheet, g);
        // The generate button is one pixel larger than the arrows, 45 against 44.
        b->setGeometry(gx, y, g == Glyph::Generate ? 45 : 44, g == Glyph::Generate ? 45 : 44);
        gx += 54;
    }
    for (Glyph g : {Glyph::First, Glyph::Previous, Glyph::Next, Glyph::Last}) {
        auto* b = new SkinButton(1, ButtonStyle::Page, QString(), &sheet, g);
        b->setGeometry(gx, y + 12, 40, 20);
        gx += 48;
    }
    auto* pageLabel = new SkinLabel(1297, "1/12", &sheet);
    pageLabel->setGeometry(gx, y + 12, 70, 18);
    pageLabel->setColor(skin::Colors().labelBlue);
    pageLabel->setFont(skin::Font(skin::FontRole::Page));
    y += 56;
    gx = 20;
    const std::pair<Glyph, const char*> tools[] = {{Glyph::OpenPhoto, "Open Photo"},
                                                   {Glyph::OpenFrame, "Open Frame"},
                                                   {Glyph::Shoot, "Shoot"},
                                                   {Glyph::Print, "Print Photo"},
                                                   {Glyph::Delete, "Delete"},
                                                   {Glyph::Clear, "Clear All"},
                                                   {Glyph::OpenProject, "Open Project"},
                                                   {Glyph::SaveProject, "Save Project"},
                                                   {Glyph::About, "About"}};
    for (const auto& [g, text] : tools) {
        auto* b = new SkinButton(1, ButtonStyle::Tool, text, &sheet, g);
        b->setGeometry(gx, y, 100, 74);
        gx += 110;
    }
    y += 90;

    // Slider, check boxes with labels, tracker, the message box pieces.
    for (int i = 0; i < 3; ++i) {
        auto* slider = new SkinSlider(1329, &sheet);
        slider->setGeometry(20 + i * 190, y, 170, 15);
        slider->setRange(0, 255);
        // The three positions are 0, 127 and 254: the left end, the middle and one step before the
        // right end at 255.
        slider->setPosition(i * 127);
    }
    auto* check = new SkinCheckButton(1, ButtonStyle::Check, QString(), &sheet);
    check->setGeometry(620, y + 1, 13, 13);
    check->setChecked(true);
    auto* checkLabel = new SkinLabel(0, "Apply frame automatically", &sheet);
    checkLabel->setGeometry(638, y - 2, 200, 18);
    checkLabel->setColor(skin::Colors().labelBlue);
    auto* plain = new SkinLabel(0, "Frame opacity", &sheet);
    plain->setGeometry(860, y - 2, 200, 18);
    y += 36;

    // The framing panel with the background holder and a tracker; thumbnails beside it.
    sheet.panels.push_back(QRect(29, y, 320, 240));
    sheet.images.push_back({QPoint(29, y), Image(res::ResourcePicture(res::kBackgroundHolder))});
    // This puts the tracker at (89, 700), 200 × 150, and its left edge is looked up by that
    // position below.
    sheet.tracker = QRect(29 + 60, y + 40, 200, 150);
    int tx = 380;
    for (int id : {res::kThumbDecorationNormal, res::kThumbDecorationPressed}) {
        sheet.images.push_back({QPoint(tx, y), Image(res::ResourcePicture(id))});
        tx += 106;
    }
    int ix = 380;
    for (int id :
         {res::kIconError, res::kIconWarning, res::kIconQuestion, res::kIconInformation, res::kPickCursor}) {
        // The same picture at both ratios, one above the other. The image keeps its pixel ratio,
        // so the second has twice the detail but takes the same space on the sheet.
        sheet.images.push_back({QPoint(ix, y + 90), PixmapImage(res::ResourcePixmap(id, 1.0))});
        sheet.images.push_back({QPoint(ix, y + 130), PixmapImage(res::ResourcePixmap(id, 2.0))});
        ix += 80;
    }
    ix = 900;
    for (int side : {16, 24, 32, 48, 64, 128}) {
        sheet.images.push_back(
            {QPoint(ix, y + 60), res::ResourceIcon(res::kProgramIcon).pixmap(side).toImage()});
        ix += side + 12;
    }
    int bx = 900;
    for (int id : {res::kBoxButtonNormal, res::kBoxButtonHover, res::kBoxButtonPressed, res::kBoxCloseNormal,
                   res::kBoxClosePressed}) {
        sheet.images.push_back({QPoint(bx, y), PixmapImage(res::ResourcePixmap(id, 1.0))});
        bx += 80;
    }

    // The pending events are handled first, so that the window is shown and laid out before it is
    // grabbed.
    sheet.show();
    QApplication::processEvents();
    const QPixmap shot = sheet.grab();
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(shot.save(QString::fromStdString(test::ArtifactsDir() + "/skin-controls.png")));
    // What a person sees where it must be: the caption strip and the body of the window, the
    // framing panel and its tracker, the faces of a plain and of a checked button, the countdown.
    const QImage look = shot.toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(test::DistinctColours(look), 50);
    const skin::Palette& c = skin::Colors();
    // The point is in the middle of the 38 pixel strip and between the title, which ends at 300,
    // and the countdown, which starts at 700.
    EXPECT_TRUE(test::ColourAt(look, {400, 19}, test::Middle(c.strip, c.stripBottom), 8)) << "caption strip";
    // This point is clear of the controls: the state columns end at 900 and the caption buttons
    // are far above.
    EXPECT_TRUE(test::ColourAt(look, {1300, 300}, test::Middle(c.windowTop, c.windowBottom), 8))
        << "window body";
    // At (40, 670) the background picture lies over the panel, so the check holds only while the
    // two have nearly the same colour.
    EXPECT_TRUE(test::ColourAt(look, {40, 670}, c.panel, 4)) << "framing panel";
    // x = 89 is the tracker's left edge, and y = 750 lies between its top at 700 and its bottom at
    // 850.
    EXPECT_TRUE(test::ColourAt(look, {89, 750}, c.tracker, 2)) << "the tracker's left edge";
    // The first button of the first row starts at (130, 84). Five pixels in and four down is past
    // its border and before its text.
    EXPECT_TRUE(test::ColourAt(look, {135, 88}, c.button, 8)) << "a push button's face";
    // The checked tab (fourth column, second row) is filled with the accent colour, shaded.
    EXPECT_GT(test::ShareOf(look, QRect(520 + 4, 119 + 4, 86 - 8, 24 - 8), c.accent, 40), 0.6);
    // The digit fills little of its label: 5 % of 40 × 22 is 44 pixels, enough to show that it was
    // drawn.
    EXPECT_GT(test::ShareOf(look, QRect(700, 9, 40, 22), c.countdown, 0), 0.05) << "the countdown";

    // A second look at twice the pixel ratio: the glyphs must stay sharp.
    QPixmap hi(QSize(700, 200) * 2);
    hi.setDevicePixelRatio(2);
    // A new pixmap has undefined contents, so it is filled before anything is painted on it.
    hi.fill(skin::Colors().windowTop);
    {
        QPainter p(&hi);
        PaintNinePiece(p, QRect(0, 0, 700, 200), MainWindowPieces());
        int x = 20;
        // The controls are painted by the skin functions directly, without widgets, so their state
        // is passed as flags. After the two round buttons x is 140, and the later ones are placed
        // from there. The rectangles checked at the end repeat these positions as plain numbers
        // and must be changed along with them.
        for (Glyph g : {Glyph::Left, Glyph::Generate}) {
            skin::PaintButton(p, QRect(x, 60, 45, 45), ButtonStyle::Round, 0, QString(), g);
            x += 60;
        }
        skin::PaintButton(p, QRect(x, 60, 100, 74), ButtonStyle::Tool, skin::kHover, "Open Frame",
                          Glyph::OpenFrame);
        skin::PaintButton(p, QRect(x + 110, 60, 86, 24), ButtonStyle::Tab, skin::kChecked, "Operation",
                          Glyph::None);
        skin::PaintButton(p, QRect(x + 200, 60, 100, 23), ButtonStyle::Push, 0, "Import Photo", Glyph::None);
        skin::PaintButton(p, QRect(x + 310, 60, 13, 13), ButtonStyle::Check, skin::kChecked, QString(),
                          Glyph::None);
        skin::PaintButton(p, QRect(660, 7, 25, 25), ButtonStyle::Caption, skin::kHover, QString(),
                          Glyph::Close);
        skin::PaintSlider(p, QRect(x + 340, 60, 170, 15), 0.6, false, false);
    }
    ASSERT_TRUE(hi.save(QString::fromStdString(test::ArtifactsDir() + "/skin-controls-2x.png")));
    // Something is painted: against the frame alone, each control's rectangle changed for the most
    // part, and the sheet holds many shades.
    QPixmap frameOnly(hi.size());
    frameOnly.setDevicePixelRatio(2);
    frameOnly.fill(skin::Colors().windowTop);
    {
        QPainter p(&frameOnly);
        PaintNinePiece(p, QRect(0, 0, 700, 200), MainWindowPieces());
    }
    const QImage image = hi.toImage().convertToFormat(QImage::Format_RGB32);
    const QImage bare = frameOnly.toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(test::DistinctColours(image), 50);
    for (const QRect& control : {QRect(20, 60, 45, 45), QRect(140, 60, 100, 74), QRect(250, 60, 86, 24),
                                 QRect(340, 60, 100, 23), QRect(660, 7, 25, 25)}) {
        // The images are read in device pixels, so the logical rectangle is doubled: (20, 60) with
        // 45 × 45 becomes (40, 120) with 90 × 90.
        const QRect area(control.topLeft() * 2, control.size() * 2);
        int changed = 0;
        // bottom() and right() of a QRect are the last row and column inside it, which is why the
        // loops include them.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                changed += image.pixel(x, y) != bare.pixel(x, y);
        // More than a third has to differ. For the round button that is more than 2700 of 8100
        // pixels, which an outline alone would not reach.
        EXPECT_GT(changed, area.width() * area.height() / 3) << control.x() << "," << control.y();
    }
}

}  // namespace
}  // namespace vt
