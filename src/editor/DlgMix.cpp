/*
 * Lets the user stack stickers and text on a photo and shows the composed picture as it changes.
 * The layers, the selection, the undo steps and the composed result live in face_; the window
 * holds the thumbnails, the shown image and the scroll state. An edit goes to face_ first, then
 * thumbnails_ is brought in line with the layers, then ShowLayers rebuilds the list and ShowResult
 * takes the new composition. That order matters, because the list is filled from thumbnails_ but
 * takes its current row from face_. Painting and mouse hits both go through pictureOrigin(), so
 * what is clicked agrees with what is drawn.
 */
#include "editor/DlgMix.h"

#include <QBitmap>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>

#include "app/FileUtil.h"
#include "app/Settings.h"
#include "app/ZembraApp.h"
#include "editor/DlgText.h"
#include "imaging/Compose.h"
#include "imaging/Resize.h"
#include "ui/FileDialogs.h"
#include "ui/MessageBoxDlg.h"
#include "ui/PictureImage.h"
#include "ui/Resources.h"
#include "ui/SkinControls.h"

namespace vt {

namespace {

const QRect kPreview(10, 46, 320, 240);
constexpr int kScrollBar = 18;

// A thumbnail with every pixel of the mask colour left out.
QPixmap Masked(const Picture& picture, QRgb maskColour) {
    // RGB32 gives every pixel full alpha, as qRgb() does for the mask colour, so the two can be
    // compared as whole values. The match is exact: a shade one step away stays visible.
    const QImage image = ToQImage(picture).convertToFormat(QImage::Format_RGB32);
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setMask(QBitmap::fromImage(image.createMaskFromColor(maskColour, Qt::MaskInColor)));
    return pixmap;
}

}  // namespace

MixServices MixServices::Desktop() {
    MixServices s;
    s.openFile = AskOpenFileName;
    // The dialog works on its own copy of the record, which is copied back only when it was
    // accepted, so a cancelled edit leaves the caller's record as it was.
    s.editText = [](QWidget* parent, TextInfo& info) {
        DlgText window(parent);
        window.info = info;
        if (window.exec() != QDialog::Accepted) return false;
        info = window.info;
        return true;
    };
    return s;
}

using namespace layout;
using skin::ButtonStyle;
using skin::Glyph;

// The two scroll bars have empty rectangles here because ShowResult places them. Sticker buttons
// take consecutive ids from kIdFirstSticker: 1284 plus 12 is 1296, the id of the title, so a page
// of more than 12 stickers would need other ids.
const Row DlgMix::kLayout[] = {
    {kIdTitle, kTitle, {20, 10, 130, 18}, "Funny face"},
    {kIdClose, kCloseBox, {412, 5, 25, 25}},
    {kIdScrollX, kOwn, {0, 0, 0, 0}},
    {kIdScrollY, kOwn, {0, 0, 0, 0}},
    {kIdLayers, kOwn, {348, 46, 97, 240}},
    {kIdText, kPush, {11, 296, 60, 23}, "Text"},
    {kIdRemove, kPush, {84, 296, 60, 23}, "Remove"},
    {kIdClear, kPush, {157, 296, 60, 23}, "Clear"},
    {kIdSelectFace, kPush, {230, 296, 120, 23}, "Select funny face"},
    {kIdOk, kPush, {384, 296, 60, 23}, "Ok"},
    {kIdFirstSticker, Check(ButtonStyle::Box), {20, 340, 61, 45}, "", "", {FunnyFace::kPageSize, 6, 71, 52}},
    {kIdFirstPage, Button(ButtonStyle::Page, Glyph::First), {36, 457, 40, 20}, "", "First page"},
    {kIdPriorPage, Button(ButtonStyle::Page, Glyph::Previous), {94, 457, 40, 20}, "", "Prior image"},
    {kIdNextPage, Button(ButtonStyle::Page, Glyph::Next), {233, 457, 40, 20}, "", "Next image"},
    {kIdLastPage, Button(ButtonStyle::Page, Glyph::Last), {290, 457, 40, 20}, "", "Last page"},
    {kIdPageLabel, kPageLabel, {153, 460, 70, 18}},
};

// An empty photo becomes an empty Picture. textInfo is kept as a reference and must outlive the
// window, while browseFolder is copied, so a folder picked here does not reach the caller's
// string.
DlgMix::DlgMix(const DeviceBitmap& photo, const std::string& expressionFolder,
               const std::string& browseFolder, TextInfo& textInfo, MixServices services, QWidget* parent)
    : SkinWindow(MainWindowPieces(), kDragStrip, parent),
      face_(photo ? *photo : Picture(), ListStickerFiles(expressionFolder)),
      browseFolder_(browseFolder),
      textInfo_(textInfo),
      services_(std::move(services)) {
    setObjectName("DlgMix");
    setWindowTitle(tr("Funny face"));
    setWindowIcon(res::ResourceIcon(res::kProgramIcon));
    setFixedSize(kWidth, kHeight);
    // Move events are needed with no button held too, so that the cursor can change over the
    // selected layer.
    setMouseTracking(true);
    setAcceptDrops(true);

    // Whatever is not the layer list becomes a scroll bar here, so another row of the window's own
    // making needs its own branch.
    AddControls(kLayout, [this](const layout::Row& row) -> QWidget* {
        if (row.id == kIdLayers) return new QListWidget(this);
        return new QScrollBar(row.id == kIdScrollX ? Qt::Horizontal : Qt::Vertical, this);
    });
    const auto onClick = [this](int id, auto action) {
        connect(controlAs<QAbstractButton>(id), &QAbstractButton::clicked, this, action);
    };
    onClick(kIdClose, [this] { reject(); });

    // The preview is painted by the window itself (paintContent); only its scroll bars are widgets,
    // placed when a picture needs them.
    scrollX_ = controlAs<QScrollBar>(kIdScrollX);
    scrollY_ = controlAs<QScrollBar>(kIdScrollY);
    for (QScrollBar* bar : {scrollX_, scrollY_}) {
        bar->hide();
        connect(bar, &QScrollBar::valueChanged, this, [this] { update(kPreview); });
    }

    list_ = controlAs<QListWidget>(kIdLayers);
    list_->setIconSize(QSize(kThumbWidth, kThumbHeight));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1 means that the list has no current row, and the model's own selection needs no
        // new composition.
        if (row < 0 || row == face_.selected()) return;
        face_.Select(row);
        ShowResult();
    });

    onClick(kIdText, [this] { OnText(); });
    onClick(kIdRemove, [this] { OnRemove(); });
    onClick(kIdClear, [this] { OnClear(); });
    // The keys of every editor: undo, redo, and Delete for the selected layer.
    const auto key = [this](const QKeySequence& keys, auto action) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, action);
    };
    key(QKeySequence::Undo, [this] { UndoStep(false); });
    key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [this] { UndoStep(true); });
    key(QKeySequence(Qt::CTRL | Qt::Key_Y), [this] { UndoStep(true); });
    key(QKeySequence(Qt::Key_Delete), [this] { OnRemove(); });
    onClick(kIdSelectFace, [this] { OnSelectFace(); });
    onClick(kIdOk, [this] { accept(); });

    for (int i = 0; i < FunnyFace::kPageSize; ++i) {
        // Button i is kept at stickers_[i] and stands for path i of the page, which is what
        // ChooseSticker relies on.
        auto* button = controlAs<SkinButton>(kIdFirstSticker + i);
        onClick(kIdFirstSticker + i, [this, i] { ChooseSticker(i); });
        button->hide();
        stickers_.push_back(button);
    }
    ConnectPageRow({kIdFirstPage, kIdPriorPage, kIdNextPage, kIdLastPage},
                   [this](FunnyFace::PageMove move) { ShowStickerPage(move); });
    pageLabel_ = controlAs<SkinLabel>(kIdPageLabel);

    CentreOnScreen(parent);

    // Layer 0 is there from the start, so its thumbnail has to be in place before ShowLayers makes
    // the first list.
    ShowStickerPage(FunnyFace::PageMove::First);
    thumbnails_.push_back(Thumbnail(face_.layers()[0]));
    ShowLayers();
    ShowResult();
}

DlgMix::~DlgMix() = default;

void DlgMix::ShowStickerPage(FunnyFace::PageMove move) {
    // When the model does not change page, the buttons and their check mark stay as they are.
    if (!face_.ShowPage(move)) return;
    for (SkinButton* b : stickers_) {
        b->hide();
        b->setChecked(false);
    }
    const DeviceBitmap& normal = res::ResourcePicture(res::kStickerFrameNormal);
    const DeviceBitmap& checked = res::ResourcePicture(res::kStickerFrameChecked);
    const std::vector<std::string> paths = face_.pagePaths();
    // A short last page leaves its remaining buttons hidden by the loop above. A skipped file
    // still keeps its place: if paths[1] cannot be read, button 1 stays hidden and button 2 still
    // adds paths[2].
    for (size_t i = 0; i < paths.size(); ++i) {
        ButtonPictures pictures;
        // A file that cannot be read as a picture leaves its button hidden; the sticker is shown whole.
        if (!normal || !checked || !MakeButtonPictures(paths[i], *normal, *checked, KeyFrom::kNone, pictures))
            continue;
        stickers_[i]->setPictures(ToPixmap(pictures.normal), ToPixmap(pictures.pressed),
                                  ToPixmap(pictures.hover));
        stickers_[i]->show();
    }
    pageLabel_->setText(QString::fromStdString(face_.PageLabel()));
}

void DlgMix::ChooseSticker(int place) {
    // Checks the chosen button and clears the others. A second click on a checked button would
    // switch it off, so it is set again here, and the sticker is added once more.
    for (size_t i = 0; i < stickers_.size(); ++i) stickers_[i]->setChecked(int(i) == place);
    const std::vector<std::string> paths = face_.pagePaths();
    if (place >= 0 && place < int(paths.size())) AddSticker(paths[size_t(place)]);
}

void DlgMix::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedLocalFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void DlgMix::dropEvent(QDropEvent* event) {
    const QStringList files = DroppedLocalFiles(event->mimeData());
    if (files.isEmpty()) return;
    event->acceptProposedAction();
    // After the file manager's drag has ended: a file that cannot be read is said in a box.
    QTimer::singleShot(0, this, [this, files] {
        // The files are added in the order they were dropped; one that cannot be read gets its own
        // box and does not stop the rest.
        for (const QString& file : files) AddSticker(file.toStdString());
    });
}

void DlgMix::AddSticker(const std::string& path) {
    // A sticker that cannot be read would be an empty layer: it is said and left out instead.
    Picture probe;
    std::string why;
    if (!LoadSticker(path, 1, probe, &why)) {
        ShowMessageBox(tr("\"%1\" cannot be opened: %2.")
                           .arg(QString::fromStdString(GetPathPart(path, PathPart::NameAndExtension)),
                                QString::fromStdString(why)),
                       QString::fromLatin1(kProductName), kBoxOk | kBoxIconError, this);
        return;
    }
    const int row = face_.AddSticker(path);
    // A negative row means that the model took no layer, so the thumbnails must stay untouched.
    if (row < 0) return;
    // Inserted at the model's row, not simply at the end: with a new layer at row 1 of three, the
    // old thumbnails 1 and 2 move on to 2 and 3.
    thumbnails_.insert(thumbnails_.begin() + row, Thumbnail(face_.layers()[size_t(row)]));
    ShowLayers();
    ShowResult();
}

void DlgMix::OnText() {
    if (!services_.editText) return;
    // The edit runs on a copy. Only a confirmed record is written through the reference, and the
    // next text layer then starts from it.
    TextInfo info = textInfo_;
    if (!services_.editText(this, info)) return;
    textInfo_ = info;
    const int row = face_.AddText(info);
    thumbnails_.insert(thumbnails_.begin() + row, Thumbnail(face_.layers()[size_t(row)]));
    ShowLayers();
    ShowResult();
}

void DlgMix::OnSelectFace() {
    if (!services_.openFile) return;
    const QString path =
        services_.openFile(this, tr("Select funny face"), QString::fromStdString(browseFolder_),
                           QtFileFilter(kPictureOpenFilterString));
    if (path.isEmpty()) return;
    // Remembered before the file is tried, so the next dialog opens in this folder even if the
    // picture could not be read.
    browseFolder_ = GetPathPart(path.toStdString(), PathPart::DriveAndFolder);
    AddSticker(path.toStdString());
}

void DlgMix::OnRemove() {
    // The row is read before Remove(), since the selection may be another one afterwards and the
    // thumbnail to erase is the one of the removed layer.
    const int row = face_.selected();
    if (!face_.Remove()) return;
    thumbnails_.erase(thumbnails_.begin() + row);
    ShowLayers();
    ShowResult();
}

void DlgMix::UndoStep(bool redo) {
    if (!(redo ? face_.Redo() : face_.Undo())) return;
    // A step may add, remove or reorder layers and does not say which, so all the thumbnails are
    // made again instead of one being patched.
    thumbnails_.clear();
    for (const MixLayerData& layer : face_.layers()) thumbnails_.push_back(Thumbnail(layer));
    ShowLayers();
    ShowResult();
}

void DlgMix::OnClear() {
    face_.Clear();
    // Keeps the thumbnail of layer 0, the one layer expected to be left after Clear().
    thumbnails_.resize(1);
    ShowLayers();
    ShowResult();
}

// Text layers share one fixed picture with magenta left out; photo and stickers are shrunk from
// their source. Each path returns a pixmap, if need be a blank one, so thumbnails_ keeps one entry
// per layer.
QPixmap DlgMix::Thumbnail(const MixLayerData& layer) {
    if (layer.bText) {
        const DeviceBitmap& text = res::ResourcePicture(res::kTextLayerThumb);
        return text ? Masked(*text, qRgb(255, 0, 255)) : QPixmap();
    }
    Picture source = layer.bPhoto ? face_.photo() : face_.StickerPicture(layer.strSource);
    Picture thumb;
    if (!source.IsValid() || !StretchSmooth(source, thumb, kThumbWidth, kThumbHeight)) {
        QPixmap blank(kThumbWidth, kThumbHeight);
        blank.fill(Qt::transparent);
        return blank;
    }
    thumb.SetKeyIndex(-1);
    if (layer.bPhoto) return QPixmap::fromImage(ToQImage(thumb));
    // The colour the photo shows through is left out of the row too (white on most stickers).
    const Rgba corner = thumb.PixelColor(0, thumb.Height() - 1);
    // The corner is read from the shrunk picture, not from the source, because scaling can alter
    // colours and Masked drops exact matches only.
    return Masked(thumb, qRgb(corner.r, corner.g, corner.b));
}

void DlgMix::ShowLayers() {
    // The row changes made by clearing and refilling the list are not the user's choice, so they
    // must not reach the handler that selects a layer in the model.
    const QSignalBlocker block(list_);
    list_->clear();
    for (const QPixmap& thumb : thumbnails_) {
        auto* item = new QListWidgetItem(QIcon(thumb), QString(), list_);
        item->setSizeHint(QSize(kThumbWidth + 4, kThumbHeight + 4));
    }
    list_->setCurrentRow(face_.selected());
}

void DlgMix::ShowResult() {
    const Picture& picture = face_.result();
    // An invalid result gives a null image of size 0 by 0: no scroll bars, and view_ covers the
    // whole preview.
    shown_ = picture.IsValid() ? ToQImage(picture) : QImage();
    const int w = shown_.width(), h = shown_.height();
    // A bar along one edge takes room from the other direction too.
    bool across = w > kPreview.width(), down = h > kPreview.height();
    // A 330 by 230 picture is too wide for 320, so a bar goes below and leaves 222 rows; 230 no
    // longer fits and the second bar appears too. view_ is then 302 by 222, with ranges 0 to 28
    // across and 0 to 8 down. One pass is enough, since there are only two bars to add.
    if (across && !down) down = h > kPreview.height() - kScrollBar;
    if (down && !across) across = w > kPreview.width() - kScrollBar;
    view_ = QRect(kPreview.topLeft(), QSize(kPreview.width() - (down ? kScrollBar : 0),
                                            kPreview.height() - (across ? kScrollBar : 0)));
    scrollX_->setVisible(across);
    scrollY_->setVisible(down);
    if (across) {
        scrollX_->setGeometry(view_.left(), view_.bottom() + 1, view_.width(), kScrollBar);
        // setRange pulls the old value into the new range, so the scroll position is kept across
        // edits as far as the picture allows.
        scrollX_->setRange(0, w - view_.width());
        scrollX_->setPageStep(view_.width());
    }
    if (down) {
        scrollY_->setGeometry(view_.right() + 1, view_.top(), kScrollBar, view_.height());
        scrollY_->setRange(0, h - view_.height());
        scrollY_->setPageStep(view_.height());
    }
    update(kPreview);
}

// Each direction is worked out by itself: centred when the picture fits, otherwise shifted by the
// scroll bar. A 200 by 100 picture starts at x = 10 + 120 / 2 = 70 and y = 46 + 140 / 2 = 116; a
// wide one scrolled by 28 starts at x = 10 - 28 = -18.
QPoint DlgMix::pictureOrigin() const {
    const int w = shown_.width(), h = shown_.height();
    const int x =
        w <= view_.width() ? view_.left() + (view_.width() - w) / 2 : view_.left() - scrollX_->value();
    const int y =
        h <= view_.height() ? view_.top() + (view_.height() - h) / 2 : view_.top() - scrollY_->value();
    return {x, y};
}

void DlgMix::paintContent(QPainter& painter) {
    painter.fillRect(kPreview, skin::Colors().area);
    if (shown_.isNull()) return;
    painter.save();
    // A scrolled picture reaches beyond view_, and without the clip it would be painted over the
    // rest of the window.
    painter.setClipRect(view_);
    painter.drawImage(pictureOrigin(), shown_);
    painter.restore();
}

bool DlgMix::OverSelected(const QPoint& p) const {
    // Parts of a layer that are scrolled out of view cannot be hit.
    if (!view_.contains(p)) return false;
    // Layers keep their rectangles as if the picture's top-left were at (11, 48).
    const QPoint at = p - pictureOrigin() + QPoint(FunnyFace::kOriginX, FunnyFace::kOriginY);
    // With the picture's corner at (70, 116), window point (80, 120) is picture pixel (10, 4) and
    // is tested as (21, 52).
    return face_.HitsSelected(at.x(), at.y());
}

void DlgMix::SetLayerCursor(int id) {
    // Mouse moves come in quick succession, so the cursor is set only when it differs from the one
    // shown.
    if (id == cursorId_) return;
    cursorId_ = id;
    if (id == 0)
        unsetCursor();
    else
        setCursor(res::ResourceCursor(id));
}

void DlgMix::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // Only the selected layer can be picked up; another one has to be chosen in the list first.
    // Other presses go on to the base window.
    if (event->button() == Qt::LeftButton && p.y() > kDragStrip && OverSelected(p)) {
        dragging_ = true;
        pressPoint_ = p;
        SetLayerCursor(res::kLayerDragCursor);
        return;
    }
    SkinWindow::mousePressEvent(event);
}

void DlgMix::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // The drag cursor stays even when the pointer leaves the layer, because the layer itself moves
    // only on release.
    if (dragging_)
        SetLayerCursor(res::kLayerDragCursor);
    else
        SetLayerCursor(OverSelected(p) ? res::kLayerCursor : 0);
    SkinWindow::mouseMoveEvent(event);
}

void DlgMix::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_ || event->button() != Qt::LeftButton) {
        SkinWindow::mouseReleaseEvent(event);
        return;
    }
    dragging_ = false;
    const QPoint p = event->position().toPoint();
    // The picture is drawn at its own size, so window pixels are picture pixels: a press at (100,
    // 100) released at (130, 90) moves the layer by (30, -10) in a single Drag call. A click
    // without movement does not reach the model.
    const QPoint d = p - pressPoint_;
    if (!d.isNull() && face_.Drag(d.x(), d.y())) ShowResult();
    // Tested after the move, against the layer's new place.
    SetLayerCursor(OverSelected(p) ? res::kLayerCursor : 0);
}

std::optional<FunnyFaceOutcome> RunFunnyFace(QWidget* parent, const DeviceBitmap& photo) {
    const AppSettings& settings = Settings();
    // The program's text record is passed by reference, so a text confirmed inside the window
    // stays in it even when the window is then cancelled.
    DlgMix window(photo, settings.expressionFolder, settings.currentPath, App().textInfo,
                  MixServices::Desktop(), parent);
    // An accepted window without a valid picture counts as cancelled, so the caller gets either a
    // usable picture or nothing.
    if (window.exec() != QDialog::Accepted || !window.result().IsValid()) return std::nullopt;
    return FunnyFaceOutcome{window.result(), RecipeLayers(window.face())};
}

}  // namespace vt
