#include "output/DlgPrint.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

#include "app/IniFile.h"
#include "output/PrintBitmap.h"
#include "ui/FileDialogs.h"
#include "ui/MessageBoxDlg.h"
#include "ui/PictureImage.h"
#include "ui/Resources.h"
#include "ui/SkinControls.h"

namespace vt {

OutputServices OutputServices::Desktop() {
    OutputServices s;
    s.askPictureName = AskSavePictureName;
    s.print = [](QWidget* owner, const DeviceBitmap& picture) {
        PrintBitmap(owner, picture, PrintServices::Desktop());
    };
    return s;
}

DlgPrint::DlgPrint(const DeviceBitmap& picture, const std::string& backgroundFolder,
                   const std::string& currentFolder, OutputServices services, QWidget* parent)
    : SkinWindow(MainWindowPieces(), kDragStrip, parent),
      photo_(picture ? *picture : Picture(), backgroundFolder),
      currentFolder_(currentFolder),
      services_(std::move(services)) {
    setObjectName("DlgPrint");
    setWindowTitle(tr("Print photo"));
    setWindowIcon(res::ResourceIcon(res::kProgramIcon));
    setFixedSize(kWidth, kHeight);

    AddCaption(kIdTitle, tr("Print photo"), 130, kIdClose, 655);

    // The picture at 1:1 from its top-left corner on mid-grey, with scroll bars when it is larger.
    previewArea_ = Add(new QScrollArea(this), kIdPreview, 36, 50, 514, 388);
    previewArea_->setFrameShape(QFrame::Panel);
    previewArea_->setFrameShadow(QFrame::Sunken);
    previewArea_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    previewArea_->setBackgroundRole(QPalette::Dark);
    QPalette grey = previewArea_->palette();
    grey.setColor(QPalette::Dark, QColor(128, 128, 128));
    previewArea_->setPalette(grey);
    previewPicture_ = new QLabel;
    previewPicture_->setObjectName("previewPicture");
    previewArea_->setWidget(previewPicture_);

    const auto addEdit = [this](int labelId, const char* caption, int editId, int y, const char* start) {
        auto* label = Add(new SkinLabel(labelId, tr(caption), this), labelId, 591, y, 43, 17);
        label->setColor(skin::Colors().labelBlue);
        auto* edit = Add(new QLineEdit(QString::fromLatin1(start), this), editId, 644, y, 32, 17);
        edit->setAlignment(Qt::AlignCenter);
        edit->setMaxLength(5);
        return edit;
    };
    widthEdit_ = addEdit(kIdWidthLabel, "Width:", kIdWidth, 64, "361");
    heightEdit_ = addEdit(kIdHeightLabel, "Height:", kIdHeight, 97, "278");

    connect(AddButton(kIdApplySize, tr("Apply size"), 600, 150, 60, 23), &QAbstractButton::clicked, this,
            [this] { BuildOutputPicture(); });
    connect(AddButton(kIdClearBack, tr("Clear Back"), 600, 193, 60, 23), &QAbstractButton::clicked, this,
            [this] {
                photo_.ClearBackground();
                BuildOutputPicture();
            });
    connect(AddButton(kIdSave, tr("Save"), 597, 332, 70, 23), &QAbstractButton::clicked, this,
            &DlgPrint::OnSave);
    SkinButton* print = AddButton(kIdPrint, tr("Print"), 597, 364, 70, 23);
    connect(print, &QAbstractButton::clicked, this, &DlgPrint::OnPrint);
    SetDefaultButton(print);
    connect(AddButton(kIdCancel, tr("Cancel"), 597, 416, 70, 23), &QAbstractButton::clicked, this,
            &QDialog::reject);

    for (int i = 0; i < PrintPhoto::kPageSize; ++i) {
        auto* button = new SkinCheckButton(kIdFirstBackground + i, skin::ButtonStyle::Box, QString(), this);
        Add(button, kIdFirstBackground + i, 20 + 112 * i, 472, 100, 75);
        connect(button, &QAbstractButton::clicked, this, [this, i] { ChooseBackground(i); });
        button->hide();
        backgrounds_.push_back(button);
    }
    pageLabel_ = AddPageRow({{{kIdFirstPage, 144, "First page"},
                              {kIdPreviousPage, 202, "Previous page"},
                              {kIdNextPage, 341, "Next page"},
                              {kIdLastPage, 398, "Last page"}}},
                            568, kIdPageLabel, QRect(257, 570, 70, 18),
                            [this](PageRange::Move move) { ShowBackgroundPage(move); });

    CentreOnScreen(parent);

    if (photo_.sourceImage().IsValid()) BuildOutputPicture();
    ShowBackgroundPage(PrintPhoto::PageMove::First);
}

DlgPrint::~DlgPrint() = default;

void DlgPrint::BuildOutputPicture() {
    // What is typed counts only now; text that is no number counts as 0.
    const PrintPhoto::OutputSize made =
        photo_.BuildOutputPicture(ParseLeadingInt(widthEdit_->text().toStdString()),
                                  ParseLeadingInt(heightEdit_->text().toStdString()));
    const Picture& out = photo_.outputImage();
    previewPicture_->setPixmap(QPixmap::fromImage(ToQImage(out)));
    previewPicture_->resize(int(out.Width()), int(out.Height()));
    previewArea_->horizontalScrollBar()->setValue(0);
    previewArea_->verticalScrollBar()->setValue(0);
    if (!made.refused.empty()) {
        // The boxes show the size that Save and Print will use.
        widthEdit_->setText(QString::number(made.width));
        heightEdit_->setText(QString::number(made.height));
        ShowMessageBox(QString::fromStdString(made.refused), tr("Print photo"), kBoxOk | kBoxIconWarning,
                       this);
    }
}

void DlgPrint::ShowBackgroundPage(PrintPhoto::PageMove move) {
    if (!photo_.ShowBackgroundPage(move)) return;
    for (SkinButton* b : backgrounds_) b->hide();
    const DeviceBitmap& normal = res::ResourcePicture(res::kBackgroundButtonNormal);
    const DeviceBitmap& pressed = res::ResourcePicture(res::kBackgroundButtonPressed);
    const std::vector<std::string> paths = photo_.pagePaths();
    for (size_t i = 0; i < paths.size(); ++i) {
        SkinButton* button = backgrounds_[i];
        BackgroundThumbnail thumb;
        // A picture that cannot be read still takes its button, without a picture.
        if (normal && pressed && MakeBackgroundThumbnail(paths[i], *normal, *pressed, thumb))
            button->setPictures(ToPixmap(thumb.normal), ToPixmap(thumb.pressed), ToPixmap(thumb.hover));
        else
            button->clearPictures();
        button->show();
    }
    pageLabel_->setText(QString::fromStdString(photo_.PageLabel()));
}

void DlgPrint::ChooseBackground(int place) {
    for (size_t i = 0; i < backgrounds_.size(); ++i) backgrounds_[i]->setChecked(int(i) == place);
    if (photo_.ChooseBackground(place)) BuildOutputPicture();
}

void DlgPrint::OnSave() {
    SavePictureAs(this, photo_.outputImage(), currentFolder_, services_.askPictureName);
}

void DlgPrint::OnPrint() {
    if (services_.print && photo_.outputImage().IsValid())
        services_.print(this, MakeDeviceBitmap(photo_.outputImage()));
}

}  // namespace vt
