#include "main/AboutDlg.h"

#include <QPainter>

#include "ui/Resources.h"
#include "ui/Skin.h"
#include "ui/SkinControls.h"

namespace vt {

AboutDlg::AboutDlg(const QString& title, QWidget* parent) : SkinWindow(MainWindowPieces(), 38, parent) {
    setObjectName("AboutDlg");
    setWindowTitle(tr("About"));
    setFixedSize(kWidth, kHeight);
    if (parent) {
        const QPoint centre = parent->mapToGlobal(parent->rect().center());
        move(centre.x() - kWidth / 2, centre.y() - kHeight / 2);
    }

    auto* caption = new SkinLabel(0, tr("About"), this);
    caption->setGeometry(18, 10, 150, 20);
    caption->setColor(Qt::white);
    caption->setFont(skin::Font(skin::FontRole::Title));
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* name = new SkinLabel(0, title, this);
    name->setObjectName("aboutTitle");
    name->setGeometry(0, 75, 430, 18);
    name->setFont(skin::Font(skin::FontRole::Title));
    name->setColor(skin::Colors().text);
    name->setAlignment(Qt::AlignCenter);

    const struct {
        const char* text;
        int y;
    } lines[] = {{"Frames, layouts and prints for your photos.", 192},
                 {"Free software, made with Qt and the libraries of the Debian project.", 214}};
    for (const auto& line : lines) {
        auto* label = new SkinLabel(0, tr(line.text), this);
        label->setGeometry(0, line.y, 434, 18);
        label->setColor(skin::Colors().textMuted);
        label->setAlignment(Qt::AlignCenter);
    }

    auto* ok = new SkinButton(1, skin::ButtonStyle::Push, tr("OK"), this);
    ok->setObjectName("okButton");
    ok->setGeometry(125, 278, 80, 23);
    connect(ok, &QAbstractButton::clicked, this, &QDialog::accept);
    auto* close = new SkinButton(2, skin::ButtonStyle::Caption, QString(), this, skin::Glyph::Close);
    close->setObjectName("closeButton");
    close->setGeometry(389, 6, 25, 25);
    connect(close, &QAbstractButton::clicked, this, &QDialog::reject);
}

void AboutDlg::paintContent(QPainter& painter) {
    const QPixmap icon = res::ResourceIcon(res::kProgramIcon).pixmap(QSize(72, 72), devicePixelRatioF());
    painter.drawPixmap(QRect((kWidth - 72) / 2, 106, 72, 72), icon);
}

}  // namespace vt
