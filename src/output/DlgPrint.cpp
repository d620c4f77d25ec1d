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

using namespace layout;
using skin::ButtonStyle;
using skin::Glyph;

const Row DlgPrint::kLayout[] = {
    {kIdTitle, kTitle, {20, 10, 130, 18}, "Print photo"},
    {kIdClose, kCloseBox, {655, 6, 25, 25}},
    {kIdPreview, kOwn, {36, 50, 514, 388}},
    {kIdWidthLabel, kBlueLabel, {591, 64, 43, 17}, "Width:"},
    {kIdWidth, kEdit, {644, 64, 32, 17}},
    {kIdHeightLabel, kBlueLabel, {591, 97, 43, 17}, "Height:"},
    {kIdHeight, kEdit, {644, 97, 32, 17}},
    {kIdApplySize, kPush, {600, 150, 60, 23}, "Apply size"},
    {kIdClearBack, kPush, {600, 193, 60, 23}, "Clear Back"},
    {kIdSave, kPush, {597, 332, 70, 23}, "Save"},
    {kIdPrint, kPush, {597, 364, 70, 23}, "Print"},
    {kIdCancel, kPush, {597, 416, 70, 23}, "Cancel"},
    {kIdFirstBackground,
     Check(ButtonStyle::Box),
     {20, 472, 100, 75},
     "",
     "",
     {PrintPhoto::kPageSize, PrintPhoto::kPageSize, 112, 0}},
    {kIdFirstPage, Button(ButtonStyle::Page, Glyph::First), {144, 568, 40, 20}, "", "First page"},
    {kIdPreviousPage, Button(ButtonStyle::Page, Glyph::Previous), {202, 568, 40, 20}, "", "Previous page"},
    {kIdNextPage, Button(ButtonStyle::Page, Glyph::Next), {341, 568, 40, 20}, "", "Next page"},
    {kIdLastPage, Button(ButtonStyle::Page, Glyph::Last), {398, 568, 40, 20}, "", "Last page"},
    {kIdPageLabel, kPageLabel, {257, 570, 70, 18}},
};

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

    AddControls(kLayout, [this](const layout::Row&) {
        // The picture at 1:1 from its top-left corner on mid-grey, with scroll bars when it is larger.
        previewArea_ = new QScrollArea(this);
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
        return previewArea_;
    });
    connect(controlAs<QAbstractButton>(kIdClose), &QAbstractButton::clicked, this, &QDialog::reject);

    widthEdit_ = controlAs<QLineEdit>(kIdWidth);
    heightEdit_ = controlAs<QLineEdit>(kIdHeight);
    widthEdit_->setText(QStringLiteral("361"));
    heightEdit_->setText(QStringLiteral("278"));
    for (QLineEdit* edit : {widthEdit_, heightEdit_}) {
        edit->setAlignment(Qt::AlignCenter);
        edit->setMaxLength(5);
    }

    const auto onClick = [this](int id, auto action) {
        connect(controlAs<QAbstractButton>(id), &QAbstractButton::clicked, this, action);
    };
    onClick(kIdApplySize, [this] { BuildOutputPicture(); });
    onClick(kIdClearBack, [this] {
        photo_.ClearBackground();
        BuildOutputPicture();
    });
    onClick(kIdSave, [this] { OnSave(); });
    onClick(kIdPrint, [this] { OnPrint(); });
    SetDefaultButton(controlAs<QAbstractButton>(kIdPrint));
    onClick(kIdCancel, [this] { reject(); });

    for (int i = 0; i < PrintPhoto::kPageSize; ++i) {
        auto* button = controlAs<SkinButton>(kIdFirstBackground + i);
        onClick(kIdFirstBackground + i, [this, i] { ChooseBackground(i); });
        button->hide();
        backgrounds_.push_back(button);
    }
    ConnectPageRow({kIdFirstPage, kIdPreviousPage, kIdNextPage, kIdLastPage},
                   [this](PageRange::Move move) { ShowBackgroundPage(move); });
    pageLabel_ = controlAs<SkinLabel>(kIdPageLabel);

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
