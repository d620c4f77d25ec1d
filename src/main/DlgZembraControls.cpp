#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QIntValidator>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include "app/IniFile.h"
#include "app/ZembraApp.h"
#include "capture/CaptureVideo.h"
#include "editor/DlgMix.h"
#include "framing/Layouts.h"
#include "main/AboutDlg.h"
#include "main/DlgCombination.h"
#include "main/DlgZembra.h"
#include "main/SlotCommands.h"
#include "main/SlotViews.h"
#include "main/ThumbnailPages.h"
#include "main/ZembraControls.h"
#include "output/DlgPrint.h"
#include "ui/FileDialogs.h"
#include "ui/PictureImage.h"
#include "ui/Resources.h"
#include "ui/SkinControls.h"

namespace vt {

using namespace zembra;

namespace {

using skin::ButtonStyle;
using skin::Glyph;

struct ToolInfo {
    int id;
    const char* text;
    Glyph glyph;
    int x, y;
};
constexpr ToolInfo kOperationButtons[8] = {{kIdShoot, "Shoot", Glyph::Shoot, 337, 392},
                                           {kIdOpenPhoto, "Open Photo", Glyph::OpenPhoto, 70, 392},
                                           {kIdOpenFrame, "Open Frame", Glyph::OpenFrame, 200, 392},
                                           {kIdPrint, "Print Photo", Glyph::Print, 70, 480},
                                           {kIdDeleteSlot, "Delete", Glyph::Delete, 200, 480},
                                           {kIdClearSlots, "Clear All", Glyph::Clear, 337, 480},
                                           {kIdSaveProject, "Save Project", Glyph::SaveProject, 474, 480},
                                           {kIdOpenProject, "Open Project", Glyph::OpenProject, 474, 392}};

// Draws the photo tracker over every other control; it takes no mouse input itself.
class TrackerOverlay : public QWidget {
public:
    TrackerOverlay(QWidget* parent, const PhotoTracker& tracker, const bool& visible)
        : QWidget(parent), tracker_(tracker), visible_(visible) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!visible_) return;
        QPainter p(this);
        skin::PaintTracker(p, ToQRect(tracker_.rect()), true);
    }

private:
    const PhotoTracker& tracker_;
    const bool& visible_;
};

// The option label holds two captions apart with a run of blanks: the first stands beside the
// auto-next box, the second ends at the delay field. Both keep the label's font while they fit.
class OptionLabel : public SkinLabel {
public:
    using SkinLabel::SkinLabel;

protected:
    void paintEvent(QPaintEvent*) override {
        const QStringList parts = text().split(QRegularExpression(" {2,}"));
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setPen(color());
        QFont f = font();
        const auto widthOf = [&] {
            const QFontMetrics fm(f);
            int w = 12 * int(parts.size() - 1);
            for (const QString& part : parts) w += fm.horizontalAdvance(part);
            return w;
        };
        while (widthOf() > width() && f.pixelSize() > 8) f.setPixelSize(f.pixelSize() - 1);
        p.setFont(f);
        if (parts.size() == 2) {
            p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, parts[0]);
            p.drawText(rect(), Qt::AlignRight | Qt::AlignVCenter, parts[1]);
        } else {
            p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
        }
    }
};

}  // namespace

ZembraServices ZembraServices::Desktop() {
    ZembraServices s;
    s.openFile = AskOpenFileName;
    s.openFiles = AskOpenFileNames;
    s.saveFile = AskSaveFileName;
    s.openAddress = [](const QString& address) { QDesktopServices::openUrl(QUrl(address)); };
    s.printPhoto = [](QWidget* parent, const DeviceBitmap& picture, const AppSettings& settings) {
        DlgPrint window(picture, settings.backgroundFolder, settings.currentPath, OutputServices::Desktop(),
                        parent);
        window.exec();
    };
    s.addFunnyFace = RunFunnyFace;
    s.camera = [] { return std::make_unique<CCaptureVideo>(); };
    return s;
}

template <class T>
T* DlgZembra::Add(T* widget, int id, int x, int y, int w, int h) {
    widget->setGeometry(x, y, w, h);
    controls_.insert(id, widget);
    return widget;
}

SkinButton* DlgZembra::AddButton(int id, int style, const QString& text, int glyph, int x, int y, int w,
                                 int h) {
    auto* b = new SkinButton(id, ButtonStyle(style), text, this, Glyph(glyph));
    return Add(b, id, x, y, w, h);
}

void DlgZembra::BuildControls() {
    const QString product = QString::fromLatin1(kProductName);
    auto* title =
        Add(new SkinLabel(kIdTitle, QString::fromStdString(app_.title), this), kIdTitle, 20, 10, 280, 18);
    title->setColor(Qt::white);
    title->setFont(skin::Font(skin::FontRole::Title));
    title->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* countdown = Add(new SkinLabel(kIdCountdown, QString(), this), kIdCountdown, 294, 11, 240, 20);
    countdown->setColor(skin::Colors().countdown);
    countdown->setFont(skin::Font(skin::FontRole::Countdown));
    countdown->hide();

    auto* close =
        AddButton(kIdClose, int(ButtonStyle::Caption), QString(), int(Glyph::Close), 765, 7, 25, 25);
    close->setToolTip(tr("Close"));
    connect(close, &QAbstractButton::clicked, this, [this] {
        QWidget::close();
        QCoreApplication::exit(0);
    });
    auto* minimise =
        AddButton(kIdMinimise, int(ButtonStyle::Caption), QString(), int(Glyph::Minimise), 735, 7, 25, 25);
    minimise->setToolTip(tr("Minimise"));
    connect(minimise, &QAbstractButton::clicked, this, &QWidget::showMinimized);

    // The framing area: background holder, photo, frame preview and the live picture on top of
    // each other. The window itself handles presses there (the photo tracker).
    framingArea_ = new QWidget(this);
    framingArea_->setGeometry(ToQRect(kFramingArea));
    framingArea_->setAttribute(Qt::WA_TransparentForMouseEvents);
    backgroundHolder_ = new PictureControl(kIdBackgroundHolder, framingArea_);
    backgroundHolder_->setGeometry(0, 0, 320, 240);
    backgroundHolder_->setImage(res::ResourceImage(res::kBackgroundHolder));
    controls_.insert(kIdBackgroundHolder, backgroundHolder_);
    photoPicture_ = new PictureControl(kIdPhotoPicture, framingArea_);
    photoPicture_->setGeometry(0, 0, 320, 240);
    controls_.insert(kIdPhotoPicture, photoPicture_);
    framePreview_ = new TransparentPicture(kIdFramePreview, framingArea_);
    framePreview_->setGeometry(0, 0, 320, 240);
    controls_.insert(kIdFramePreview, framePreview_);
    livePicture_ = new PictureControl(kIdLivePicture, framingArea_);
    livePicture_->setGeometry(0, 0, 320, 240);
    livePicture_->hide();
    controls_.insert(kIdLivePicture, livePicture_);
    for (QWidget* w : {static_cast<QWidget*>(backgroundHolder_), static_cast<QWidget*>(photoPicture_),
                       static_cast<QWidget*>(framePreview_), static_cast<QWidget*>(livePicture_)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);

    templatePicture_ = Add(new PictureControl(kIdTemplatePicture, this), kIdTemplatePicture, kAreaLeft,
                           kAreaTop, kAreaWidth, kAreaHeight);
    freeCanvas_ = new DlgCombination(composition(), *slotCommands_, this);
    freeCanvas_->setGeometry(kAreaLeft, kAreaTop, kAreaWidth, kAreaHeight);
    freeCanvas_->hide();

    // Navigation around "Generate Photo".
    auto* generate =
        AddButton(kIdGenerate, int(ButtonStyle::Round), QString(), int(Glyph::Generate), 653, 454, 45, 45);
    generate->setToolTip(tr("Generate Photo"));
    connect(generate, &QAbstractButton::clicked, this, &DlgZembra::OnGenerate);
    const struct {
        int id;
        Glyph glyph;
        int x, y;
        const char* tip;
    } nav[] = {{kIdPriorFrame, Glyph::Left, 595, 454, "Prior Frame"},
               {kIdNextFrame, Glyph::Right, 712, 454, "Next Frame"},
               {kIdPriorPhoto, Glyph::Up, 653, 394, "Prior photo"},
               {kIdNextPhoto, Glyph::Down, 653, 511, "Next photo"}};
    for (const auto& n : nav) {
        auto* b = AddButton(n.id, int(ButtonStyle::Round), QString(), int(n.glyph), n.x, n.y, 44, 44);
        b->setToolTip(tr(n.tip));
        connect(b, &QAbstractButton::clicked, this, [this, id = n.id] {
            bool changed = false;
            switch (id) {
                case kIdPriorFrame:
                    changed = state_.PriorFrame();
                    break;
                case kIdNextFrame:
                    changed = state_.NextFrame();
                    break;
                case kIdPriorPhoto:
                    changed = state_.PriorPhoto();
                    break;
                case kIdNextPhoto:
                    changed = state_.NextPhoto();
                    break;
            }
            if (!changed) return;
            if (id == kIdPriorFrame || id == kIdNextFrame)
                FrameChanged();
            else
                ShowPhoto();
        });
    }
    auto* frameCaption = Add(new SkinLabel(0, tr("Frame"), this), -10, 595, 500, 161, 14);
    frameCaption->setAlignment(Qt::AlignCenter);
    frameCaption->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Mode check buttons.
    auto* shooting = Add(new SkinCheckButton(kIdShootingMode, ButtonStyle::Check, QString(), this),
                         kIdShootingMode, 54, 327, 13, 13);
    auto* normal = Add(new SkinCheckButton(kIdNormalMode, ButtonStyle::Check, QString(), this), kIdNormalMode,
                       205, 327, 13, 13);
    normal->setChecked(true);
    Add(new SkinLabel(0, tr("Shooting mode"), this), -11, 72, 324, 120, 18);
    Add(new SkinLabel(0, tr("Normal mode"), this), -12, 223, 324, 120, 18);
    connect(normal, &QAbstractButton::clicked, this, &DlgZembra::OnNormalMode);
    connect(shooting, &QAbstractButton::clicked, this, &DlgZembra::EnterShootingMode);

    slider_ = Add(new SkinSlider(kIdSlider, this), kIdSlider, 580, 361, 170, 15);
    slider_->setRange(0, 255);
    slider_->setPosition(state_.opacity());
    slider_->setToolTip(tr("Frame translucency"));
    auto* sliderCaption = Add(new SkinLabel(0, tr("Frame opacity"), this), -13, 580, 343, 170, 16);
    sliderCaption->setAttribute(Qt::WA_TransparentForMouseEvents);
    // While the thumb moves the value is stored at most every kOpacityStoreDelay: each store is a
    // whole-file replace with an fsync. The release stores the last value at once.
    opacityStore_ = new QTimer(this);
    opacityStore_->setSingleShot(true);
    opacityStore_->setInterval(kOpacityStoreDelay);
    connect(opacityStore_, &QTimer::timeout, this, [this] { state_.StoreOpacity(); });
    connect(slider_, &SkinSlider::moving, this, [this](int) {
        state_.SetOpacity(slider_->position(), false);
        framePreview_->setOpacity(state_.opacity());
        if (!opacityStore_->isActive()) opacityStore_->start();
    });
    connect(slider_, &SkinSlider::moved, this, [this](int) {
        opacityStore_->stop();
        state_.SetOpacity(slider_->position());
        framePreview_->setOpacity(state_.opacity());
    });
    framePreview_->setOpacity(state_.opacity());

    // Tabs.
    for (int m = 0; m < kModeCount; ++m) {
        auto* tab = Add(new SkinCheckButton(kTabs[m].id, ButtonStyle::Tab, tr(kTabs[m].text), this),
                        kTabs[m].id, kTabs[m].x, kTabY, kTabWidth, kTabHeight);
        connect(tab, &QAbstractButton::clicked, this, [this, m] { ShowMode(ZembraMode(m)); });
        tabs_.push_back(tab);
    }

    // "Operation" tab.
    for (const ToolInfo& t : kOperationButtons)
        AddButton(t.id, int(ButtonStyle::Tool), tr(t.text), int(t.glyph), t.x, t.y, 100, 74);
    connect(static_cast<SkinButton*>(control(kIdOpenPhoto)), &QAbstractButton::clicked, this,
            &DlgZembra::OnOpenPhotoFile);
    connect(static_cast<SkinButton*>(control(kIdOpenFrame)), &QAbstractButton::clicked, this,
            &DlgZembra::OnOpenFrameFile);
    connect(static_cast<SkinButton*>(control(kIdPrint)), &QAbstractButton::clicked, this,
            &DlgZembra::OnPrint);
    connect(static_cast<SkinButton*>(control(kIdShoot)), &QAbstractButton::clicked, this,
            &DlgZembra::TakeShot);
    connect(static_cast<SkinButton*>(control(kIdDeleteSlot)), &QAbstractButton::clicked, this,
            [this] { slotCommands_->RunSlotCommand(kCmdDelete); });
    connect(static_cast<SkinButton*>(control(kIdClearSlots)), &QAbstractButton::clicked, this,
            // Clearing every slot needs no picked slot.
            [this] { composition().EmptyAllSlots(); });
    connect(static_cast<SkinButton*>(control(kIdOpenProject)), &QAbstractButton::clicked, this,
            &DlgZembra::OnOpenProject);
    connect(static_cast<SkinButton*>(control(kIdSaveProject)), &QAbstractButton::clicked, this,
            &DlgZembra::OnSaveProject);

    // "Apply Photo" and "Apply Frame": ten thumbnails, the page buttons and the page label.
    std::vector<SkinButton*> thumbnails;
    for (int i = 0; i < kPageSize; ++i) {
        auto* thumb = new SkinCheckButton(kIdFirstThumbnail + i, ButtonStyle::Box, QString(), this);
        Add(thumb, kIdFirstThumbnail + i, 32 + 106 * (i % 5), 388 + 80 * (i / 5), int(kThumbWidth),
            int(kThumbHeight));
        connect(thumb, &QAbstractButton::clicked, this, [this, i] { ChooseThumbnail(i); });
        thumbnails.push_back(thumb);
    }
    const struct {
        int id;
        Glyph glyph;
        int x;
        PageMove move;
        const char* tip;
    } pages[] = {{kIdFirstPage, Glyph::First, 144, PageMove::First, "First page"},
                 {kIdPreviousPage, Glyph::Previous, 200, PageMove::Previous, "Previous page"},
                 {kIdNextPage, Glyph::Next, 341, PageMove::Next, "Next page"},
                 {kIdLastPage, Glyph::Last, 397, PageMove::Last, "Last page"}};
    for (const auto& p : pages) {
        auto* b = AddButton(p.id, int(ButtonStyle::Page), QString(), int(p.glyph), p.x, 546, 40, 20);
        b->setToolTip(tr(p.tip));
        connect(b, &QAbstractButton::clicked, this,
                [this, move = p.move] { ShowLibraryPage(pageKind_, move); });
    }
    auto* pageLabel = Add(new SkinLabel(kIdPageLabel, QString(), this), kIdPageLabel, 256, 547, 70, 18);
    pageLabel->setColor(skin::Colors().labelBlue);
    pageLabel->setFont(skin::Font(skin::FontRole::Page));
    pageLabel->setAlignment(Qt::AlignCenter);
    thumbnailPages_ = new ThumbnailPages(state_, std::move(thumbnails), pageLabel, this);

    // "Assemble photo": the twelve templates and free assembly.
    for (int k = 0; k < kTemplateCount; ++k) {
        const int id = kTemplateCheckBoxIds[size_t(k)];
        auto* box = new SkinCheckButton(id, ButtonStyle::Box, QString("Assemble Photo %1").arg(k + 1), this);
        Add(box, id, 49 + 120 * (k % 4), k / 4 == 0 ? 398 : k / 4 == 1 ? 440 : 484, 100, 23);
        connect(box, &QAbstractButton::clicked, this, [this, k] { OnTemplateBox(k); });
        templateBoxes_.push_back(box);
    }
    auto* freeBox =
        new SkinCheckButton(kFreeAssembleCheckBoxId, ButtonStyle::Box, QStringLiteral("Free Assemble"), this);
    Add(freeBox, kFreeAssembleCheckBoxId, 410, 531, 100, 23);
    connect(freeBox, &QAbstractButton::clicked, this, [this] { OnTemplateBox(kFreeAssembly); });
    templateBoxes_.push_back(freeBox);

    // "Setting".
    auto* autoNext = Add(new SkinCheckButton(kIdAutoNext, ButtonStyle::Check, QString(), this), kIdAutoNext,
                         66, 408, 13, 13);
    autoNext->setChecked(state_.settings().frameAutoNext == 1);
    connect(autoNext, &QAbstractButton::clicked, this,
            [this, autoNext] { state_.SetAutoNext(autoNext->isChecked()); });
    auto* option =
        Add(new OptionLabel(kIdOptionLabel,
                            QStringLiteral("Apply frame automatically       Auto shot delay(seconds)"), this),
            kIdOptionLabel, 84, 405, 278, 18);
    option->setColor(skin::Colors().labelBlue);
    const struct {
        int id;
        const char* text;
        int x, y;
    } imports[] = {{kIdImportFrame, "Import Frame", 66, 461},
                   {kIdImportPhoto, "Import Photo", 203, 461},
                   {kIdImportExpression, "Import Expression", 66, 514},
                   {kIdImportBackground, "Import Background", 203, 514}};
    for (const auto& im : imports) {
        auto* b =
            AddButton(im.id, int(ButtonStyle::Push), tr(im.text), int(Glyph::None), im.x, im.y, 100, 23);
        connect(b, &QAbstractButton::clicked, this, [this, id = im.id] { OnImport(id); });
    }

    // "About".
    auto* about =
        AddButton(kIdAbout, int(ButtonStyle::Tool), tr("About"), int(Glyph::About), 45, 428, 100, 74);
    connect(about, &QAbstractButton::clicked, this, [this] {
        AboutDlg box(QString::fromStdString(app_.title), this);
        box.exec();
    });
    auto* home = AddButton(kIdHomeLink, int(ButtonStyle::Link), tr("Visit the Varn Tessaly website"),
                           int(Glyph::None), 180, 440, 260, 20);
    connect(home, &QAbstractButton::clicked, this, [this] { OpenAddress(state_.settings().home); });
    auto* help = AddButton(kIdHelpLink, int(ButtonStyle::Link), tr("Read the online help"), int(Glyph::None),
                           180, 470, 260, 20);
    connect(help, &QAbstractButton::clicked, this, [this] { OpenAddress(state_.settings().help); });

    cameraList_ = Add(new QComboBox(this), kIdCameraList, 290, 521, 198, 17);
    cameraList_->hide();

    slotViews_ = new SlotViews(composition(), *slotCommands_, this);
    slotViews_->onSwapStateChanged = [this] { UpdateCursor(); };

    trackerOverlay_ = new TrackerOverlay(this, tracker_, trackerVisible_);
    trackerOverlay_->setGeometry(0, 0, kWidth, kHeight);
    trackerOverlay_->raise();

    ShowMode(kModeOperation);
    SyncLayoutControls();
}

QLineEdit* DlgZembra::DelayEdit() {
    // Made when first needed: the first text field of a program starts the input method, which
    // costs as much as the rest of the window, and the field sits on a tab seldom opened.
    if (delayEdit_) return delayEdit_;
    delayEdit_ = Add(new QLineEdit(this), kIdDelay, 364, 406, 30, 17);
    delayEdit_->setValidator(new QIntValidator(0, 3600, delayEdit_));
    delayEdit_->setAlignment(Qt::AlignCenter);
    delayEdit_->setText(QString::number(state_.settings().captureDelay));
    QPalette palette = delayEdit_->palette();
    palette.setColor(QPalette::Text, skin::Colors().text);
    palette.setColor(QPalette::Base, Qt::white);
    delayEdit_->setPalette(palette);
    connect(delayEdit_, &QLineEdit::textEdited, this,
            [this](const QString& text) { state_.SetCaptureDelay(ParseLeadingInt(text.toStdString())); });
    delayEdit_->setVisible(mode_ == kModeSetting);
    return delayEdit_;
}

QWidget* DlgZembra::control(int id) {
    if (id == kIdDelay) return DelayEdit();
    if (id >= kSlotControlIdBase && id < kSlotControlIdBase + int(slotViews_->count()))
        return slotViews_->picture(id - kSlotControlIdBase);
    return controls_.value(id, nullptr);
}

}  // namespace vt
