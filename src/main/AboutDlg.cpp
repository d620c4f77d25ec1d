/*
 * Builds the fixed-size About window from a table of rows and paints the program icon into the gap
 * the table leaves. The constructor supplies the name label through a callback, then connects the
 * OK button to accept and the close box to reject.
 */
#include "main/AboutDlg.h"

#include <QPainter>

#include "ui/Resources.h"
#include "ui/Skin.h"
#include "ui/SkinControls.h"

namespace vt {

namespace {

using namespace layout;

// The name row ends at 75 + 18 = 93 and the first note starts at 192; paintContent draws the icon
// between them, from 106 to 178.
constexpr Row kLayout[] = {
    {0, kTitle, {18, 10, 150, 20}, "About"},
    {0, kOwn, {0, 75, 430, 18}},  // the product name and version
    {0, kNote, {0, 192, 434, 18}, "Frames, layouts and prints for your photos."},
    {0, kNote, {0, 214, 434, 18}, "Free software, made with Qt and the libraries of the Debian project."},
    {0,
     kNote,
     {0, 236, 434, 18},
     "Photographs from Debian's mate-backgrounds (GPL-2+); licences in the help."},
    {AboutDlg::kIdOk, kPush, {125, 278, 80, 23}, "OK"},
    {AboutDlg::kIdClose, kCloseBox, {389, 6, 25, 25}},
};

}  // namespace

AboutDlg::AboutDlg(const QString& title, QWidget* parent) : SkinWindow(MainWindowPieces(), 38, parent) {
    setObjectName("AboutDlg");
    setWindowTitle(tr("About"));
    setFixedSize(kWidth, kHeight);
    if (parent) {
        const QPoint centre = parent->mapToGlobal(parent->rect().center());
        move(centre.x() - kWidth / 2, centre.y() - kHeight / 2);
    }

    // The table has a single kOwn row, so the callback need not look at the row it is given.
    AddControls(kLayout, [this, &title](const Row&) {
        auto* name = new SkinLabel(0, title, this);
        name->setObjectName("aboutTitle");
        name->setFont(skin::Font(skin::FontRole::Title));
        name->setAlignment(Qt::AlignCenter);
        return name;
    });
    QWidget* ok = control(kIdOk);
    ok->setObjectName("okButton");
    connect(static_cast<QAbstractButton*>(ok), &QAbstractButton::clicked, this, &QDialog::accept);
    QWidget* close = control(kIdClose);
    close->setObjectName("closeButton");
    connect(static_cast<QAbstractButton*>(close), &QAbstractButton::clicked, this, &QDialog::reject);
}

void AboutDlg::paintContent(QPainter& painter) {
    // The pixmap is asked for with the screen's pixel ratio, so the icon stays sharp on dense
    // displays.
    const QPixmap icon = res::ResourceIcon(res::kProgramIcon).pixmap(QSize(72, 72), devicePixelRatioF());
    painter.drawPixmap(QRect((kWidth - 72) / 2, 106, 72, 72), icon);
}

}  // namespace vt
