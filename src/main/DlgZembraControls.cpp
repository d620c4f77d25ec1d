/*
 * Builds the main window's controls from one table of rows and wires them to the window's state,
 * dialogs and slot commands. BuildControls first makes the controls, calling MakeOwnControl for
 * rows the shared builder cannot make, and only then looks them up by id to set their start values
 * and connect them. Clicks end in window methods that change state_, the composition or the
 * capture device. The delay field is left out of that pass and is made by DelayEdit on demand,
 * which control hides from callers. Slot commands must exist before BuildControls runs, because
 * the free canvas and the slot views are handed them.
 */
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QIntValidator>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QShortcut>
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

// Draws the photo tracker over every other control; it takes no mouse input itself.
class TrackerOverlay : public QWidget {
public:
    // The overlay keeps references, not copies, so each repaint reads the window's tracker and
    // visibility flag as they are at that moment. Changing either does not repaint by itself: the
    // code that does so must call update() on the overlay, as SetView does.
    TrackerOverlay(QWidget* parent, const PhotoTracker& tracker, const bool& visible)
        : QWidget(parent), tracker_(tracker), visible_(visible) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Without a system background Qt does not fill the widget before painting, so the controls
        // beneath stay visible around the tracker.
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!visible_) return;
        QPainter p(this);
        // The tracker's rectangle is used unshifted. That works because BuildControls places the
        // overlay at 0, 0 over the whole window, which makes overlay and window coordinates equal.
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
    // Shrinks the font a pixel at a time until both captions fit on one line, then draws them at
    // opposite edges of the label. The shrinking is done on a local copy, so the label's own font
    // is kept and a wider label would be drawn at full size again.
    void paintEvent(QPaintEvent*) override {
        // Two or more blanks separate the captions, while single blanks inside a caption stay.
        // "Apply frame automatically       Auto shot delay(seconds)" therefore gives exactly two
        // parts.
        const QStringList parts = text().split(QRegularExpression(" {2,}"));
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setPen(color());
        QFont f = font();
        // Captures f by reference, so each call measures the font as shrunk so far. Two captions
        // of 130 and 120 pixels need 130 + 120 + 12 = 262, the 12 being the smallest gap kept
        // between them. The loop below stops at 8 pixels even if the text is still too wide.
        const auto widthOf = [&] {
            const QFontMetrics fm(f);
            int w = 12 * int(parts.size() - 1);
            for (const QString& part : parts) w += fm.horizontalAdvance(part);
            return w;
        };
        while (widthOf() > width() && f.pixelSize() > 8) f.setPixelSize(f.pixelSize() - 1);
        p.setFont(f);
        // Text that does not split into exactly two parts is drawn whole from the left, so a
        // caption without the run of blanks still shows.
        if (parts.size() == 2) {
            p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, parts[0]);
            p.drawText(rect(), Qt::AlignRight | Qt::AlignVCenter, parts[1]);
        } else {
            p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
        }
    }
};

using namespace layout;

// Makes the table row of one mode's tab. The id, x position and text come from kTabs and the tip
// from kTips, both indexed by the mode, so a new or moved mode needs both arrays changed in the
// same order.
constexpr Row TabRow(ZembraMode mode) {
    constexpr const char* kTips[kModeCount] = {
        "Open, shoot, print, save and clear",
        "Choose the photo from the library's pages",
        "Choose the frame from the library's pages",
        "Choose a layout (Ctrl+1 … Ctrl+=) or free assembly",
        "Automatic frames, the shot delay, imports and the library (Ctrl+L)",
        "About the program, the website and the help (F1)"};
    const TabInfo& tab = kTabs[mode];
    return {tab.id, Check(ButtonStyle::Tab), {tab.x, kTabY, kTabWidth, kTabHeight}, tab.text, kTips[mode]};
}

constexpr Row TemplateRow(int k) {
    constexpr const char* kCaptions[kTemplateCount] = {
        "Assemble Photo 1", "Assemble Photo 2",  "Assemble Photo 3",  "Assemble Photo 4",
        "Assemble Photo 5", "Assemble Photo 6",  "Assemble Photo 7",  "Assemble Photo 8",
        "Assemble Photo 9", "Assemble Photo 10", "Assemble Photo 11", "Assemble Photo 12"};
    // The lines are not evenly spaced (42, then 44 pixels), hence a list rather than a formula.
    constexpr int kRowY[] = {398, 440, 484};
    return {kTemplateCheckBoxIds[size_t(k)],
            Check(ButtonStyle::Box),
            {49 + 120 * (k % 4), kRowY[k / 4], 100, 23},
            kCaptions[k]};
}

constexpr Kind kBox = Check(ButtonStyle::Box), kCheckBox = Check(ButtonStyle::Check);

}  // namespace

// Fills the service table with the real file dialogs, browser, printing, camera and library. The
// window reaches the outside through these members, so another table can replace them without a
// change to the window's code.
ZembraServices ZembraServices::Desktop() {
    ZembraServices s;
    s.openFile = AskOpenFileName;
    s.openFiles = AskOpenFileNames;
    s.saveFile = AskSaveFileName;
    s.openAddress = [](const QString& address) { return QDesktopServices::openUrl(QUrl(address)); };
    s.printPhoto = [](QWidget* parent, const PrintSource& source, const AppSettings& settings) {
        // The print window lives on the stack and exec() blocks until it is closed, so the source
        // and settings passed in need to stay valid only for the length of this call.
        DlgPrint window(source, settings.backgroundFolder, settings.currentPath, OutputServices::Desktop(),
                        parent);
        window.exec();
    };
    s.addFunnyFace = RunFunnyFace;
    // This is a factory, not a camera: nothing is opened until EnterShootingMode calls it, and
    // that method calls it only while it holds no capture object.
    s.camera = [] { return std::make_unique<CCaptureVideo>(); };
    s.library = LibraryServices::Desktop();
    return s;
}

// Holds id, kind, rectangle, caption and tip of the controls. The framing area must come before
// the four pictures inside it, because MakeOwnControl gives them framingArea_ as parent and their
// rectangles are relative to it. The single thumbnail row stands for kPageSize buttons with
// consecutive ids, which BuildControls fetches as kIdFirstThumbnail + i.
const Row DlgZembra::kLayout[] = {
    {kIdTitle, kTitle, {20, 10, 280, 18}},
    {kIdCountdown, kLabel, {294, 11, 240, 20}},
    {kIdClose, kCloseBox, {765, 7, 25, 25}, "", "Close"},
    {kIdMinimise, Button(ButtonStyle::Caption, Glyph::Minimise), {735, 7, 25, 25}, "", "Minimise"},
    {kIdUndo, Button(ButtonStyle::Caption, Glyph::Undo), {675, 7, 25, 25}, "", "Undo (Ctrl+Z)"},
    {kIdRedo, Button(ButtonStyle::Caption, Glyph::Redo), {705, 7, 25, 25}, "", "Redo (Ctrl+Shift+Z)"},
    // The framing area: background holder, photo, frame preview and the live picture on top of
    // each other, placed inside it.
    {kKeyFramingArea,
     kOwn,
     {kFramingArea.left, kFramingArea.top, kFramingArea.right - kFramingArea.left,
      kFramingArea.bottom - kFramingArea.top}},
    {kIdBackgroundHolder, kOwn, {0, 0, 320, 240}},
    {kIdPhotoPicture, kOwn, {0, 0, 320, 240}},
    {kIdFramePreview, kOwn, {0, 0, 320, 240}},
    {kIdLivePicture, kOwn, {0, 0, 320, 240}},
    {kIdTemplatePicture, kPicture, {kAreaLeft, kAreaTop, kAreaWidth, kAreaHeight}},
    {kKeyFreeCanvas, kOwn, {kAreaLeft, kAreaTop, kAreaWidth, kAreaHeight}},
    // Navigation around "Generate Photo".
    {kIdGenerate,
     Button(ButtonStyle::Round, Glyph::Generate),
     {653, 454, 45, 45},
     "",
     "Generate Photo (Enter)"},
    {kIdPriorFrame, Button(ButtonStyle::Round, Glyph::Left), {595, 454, 44, 44}, "", "Prior Frame (Left)"},
    {kIdNextFrame, Button(ButtonStyle::Round, Glyph::Right), {712, 454, 44, 44}, "", "Next Frame (Right)"},
    {kIdPriorPhoto, Button(ButtonStyle::Round, Glyph::Up), {653, 394, 44, 44}, "", "Prior photo (Up)"},
    {kIdNextPhoto, Button(ButtonStyle::Round, Glyph::Down), {653, 511, 44, 44}, "", "Next photo (Down)"},
    {kKeyFrameCaption, kLabel, {595, 500, 161, 14}, "Frame"},
    // The modes.
    {kIdShootingMode, kCheckBox, {54, 327, 13, 13}},
    {kIdNormalMode, kCheckBox, {205, 327, 13, 13}},
    {kKeyShootingCaption, kLabel, {72, 324, 120, 18}, "Shooting mode"},
    {kKeyNormalCaption, kLabel, {223, 324, 120, 18}, "Normal mode"},
    {kIdSlider, kSlider, {580, 361, 170, 15}, "", "Frame translucency"},
    {kKeyOpacityCaption, kLabel, {580, 343, 170, 16}, "Frame opacity"},
    TabRow(kModeOperation),
    TabRow(kModeApplyPhoto),
    TabRow(kModeApplyFrame),
    TabRow(kModeAssemble),
    TabRow(kModeSetting),
    TabRow(kModeAbout),
    // "Operation".
    {kIdShoot,
     Button(ButtonStyle::Tool, Glyph::Shoot),
     {337, 392, 100, 74},
     "Shoot",
     "Take a photo with the camera"},
    {kIdOpenPhoto,
     Button(ButtonStyle::Tool, Glyph::OpenPhoto),
     {70, 392, 100, 74},
     "Open Photo",
     "Open a photo file (Ctrl+O)"},
    {kIdOpenFrame,
     Button(ButtonStyle::Tool, Glyph::OpenFrame),
     {200, 392, 100, 74},
     "Open Frame",
     "Open a frame file (Ctrl+Shift+O)"},
    {kIdPrint,
     Button(ButtonStyle::Tool, Glyph::Print),
     {70, 480, 100, 74},
     "Print Photo",
     "Print or save the assembly (Ctrl+P)"},
    {kIdDeleteSlot,
     Button(ButtonStyle::Tool, Glyph::Delete),
     {200, 480, 100, 74},
     "Delete",
     "Empty the slot picked last (Delete)"},
    {kIdClearSlots,
     Button(ButtonStyle::Tool, Glyph::Clear),
     {337, 480, 100, 74},
     "Clear All",
     "Empty every slot (Ctrl+Z takes it back)"},
    {kIdSaveProject,
     Button(ButtonStyle::Tool, Glyph::SaveProject),
     {474, 480, 100, 74},
     "Save Project",
     "Save the assembly as a project (Ctrl+S)"},
    {kIdOpenProject,
     Button(ButtonStyle::Tool, Glyph::OpenProject),
     {474, 392, 100, 74},
     "Open Project",
     "Open a project file (Ctrl+Alt+O)"},
    // "Apply Photo" and "Apply Frame": the thumbnails of a page and the page row.
    {kIdFirstThumbnail,
     kBox,
     {32, 388, int(kThumbWidth), int(kThumbHeight)},
     "",
     "",
     {kPageSize, 5, 106, 80}},
    {kIdFirstPage, Button(ButtonStyle::Page, Glyph::First), {144, 546, 40, 20}, "", "First page"},
    {kIdPreviousPage, Button(ButtonStyle::Page, Glyph::Previous), {200, 546, 40, 20}, "", "Previous page"},
    {kIdNextPage, Button(ButtonStyle::Page, Glyph::Next), {341, 546, 40, 20}, "", "Next page"},
    {kIdLastPage, Button(ButtonStyle::Page, Glyph::Last), {397, 546, 40, 20}, "", "Last page"},
    {kIdPageLabel, kPageLabel, {256, 547, 70, 18}},
    {kIdPageNote, kNote, {20, 440, 545, 20}},
    // "Assemble photo": the twelve templates and free assembly.
    TemplateRow(0),
    TemplateRow(1),
    TemplateRow(2),
    TemplateRow(3),
    TemplateRow(4),
    TemplateRow(5),
    TemplateRow(6),
    TemplateRow(7),
    TemplateRow(8),
    TemplateRow(9),
    TemplateRow(10),
    TemplateRow(11),
    {kFreeAssembleCheckBoxId, kBox, {410, 531, 100, 23}, "Free Assemble"},
    // "Setting"; its delay field is made when first needed (DelayEdit).
    {kIdAutoNext, kCheckBox, {66, 408, 13, 13}},
    {kIdOptionLabel, kOwn, {84, 405, 278, 18}, "Apply frame automatically       Auto shot delay(seconds)"},
    {kIdDelay, kOwn, {364, 406, 30, 17}},
    {kIdImportFrame, kPush, {66, 461, 100, 23}, "Import Frame", "Copy frame pictures into the library"},
    {kIdImportPhoto, kPush, {203, 461, 100, 23}, "Import Photo", "Copy photos into the library"},
    {kIdImportExpression, kPush, {66, 514, 100, 23}, "Import Expression", "Copy stickers into the library"},
    {kIdImportBackground,
     kPush,
     {203, 514, 100, 23},
     "Import Background",
     "Copy backgrounds into the library"},
    {kIdLibrary,
     kPush,
     {340, 461, 100, 23},
     "Library…",
     "Browse the library folders, import and remove pictures (Ctrl+L)"},
    // "About".
    {kIdAbout,
     Button(ButtonStyle::Tool, Glyph::About),
     {45, 428, 100, 74},
     "About",
     "The program's name and version"},
    {kIdHomeLink,
     Button(ButtonStyle::Link),
     {180, 440, 260, 20},
     "Visit the Varn Tessaly website",
     "Open the website in the browser"},
    {kIdHelpLink, Button(ButtonStyle::Link), {180, 470, 260, 20}, "Read the online help", "Help (F1)"},
    {kIdLicencesLink,
     Button(ButtonStyle::Link),
     {180, 500, 260, 20},
     "Licences of the photographs and libraries",
     "Open the help book's licence page"},
    {kIdCameraList, kOwn, {290, 521, 198, 17}},
};

// Makes the widgets for rows of kind kOwn and keeps a typed pointer to most of them in a member,
// since the caller gets only a plain QWidget. A new kOwn row needs a case here, or it ends in the
// default branch and gets no widget.
QWidget* DlgZembra::MakeOwnControl(const Row& row) {
    // Lets presses on these pictures pass through to the window, which moves the photo tracker;
    // without it the pictures would be the targets of the mouse events.
    const auto seeThrough = [](QWidget* w) {
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
        return w;
    };
    switch (row.id) {
        case kKeyFramingArea:
            // The window itself handles presses there (the photo tracker).
            return framingArea_ = seeThrough(new QWidget(this));
        case kIdBackgroundHolder:
            backgroundHolder_ = new PictureControl(kIdBackgroundHolder, framingArea_);
            backgroundHolder_->setImage(res::ResourceImage(res::kBackgroundHolder));
            return seeThrough(backgroundHolder_);
        case kIdPhotoPicture:
            return seeThrough(photoPicture_ = new PictureControl(kIdPhotoPicture, framingArea_));
        case kIdFramePreview:
            return seeThrough(framePreview_ = new TransparentPicture(kIdFramePreview, framingArea_));
        case kIdLivePicture:
            livePicture_ = new PictureControl(kIdLivePicture, framingArea_);
            // Hidden until SetView(true) swaps it for the background, photo and frame pictures.
            // Only one of the two sets is meant to be seen at a time.
            livePicture_->hide();
            return seeThrough(livePicture_);
        case kKeyFreeCanvas:
            freeCanvas_ = new DlgCombination(composition(), *slotCommands_, this);
            freeCanvas_->hide();
            return freeCanvas_;
        case kIdOptionLabel: {
            auto* option = new OptionLabel(kIdOptionLabel, QString::fromLatin1(row.caption), this);
            option->setColor(skin::Colors().labelBlue);
            return option;
        }
        case kIdCameraList:
            // The box serves as the list of devices rather than as something to click: ListDevices
            // fills it, and its current index is the device number that EnterShootingMode passes
            // to StartPreview.
            cameraList_ = new QComboBox(this);
            cameraList_->hide();
            return cameraList_;
        default:
            return nullptr;  // the delay field, made when first needed
    }
}

// Runs once, in a fixed order: make the controls, then set and connect them, then lay the tracker
// overlay on top, and finally show the first mode. The lookups by id rely on the controls having
// been made first.
void DlgZembra::BuildControls() {
    AddControls(kLayout, [this](const Row& row) { return MakeOwnControl(row); });
    // Connects to clicked, which a user's click emits but setChecked() does not. That is why the
    // check boxes below can be given their start state without running their actions. The id must
    // belong to a button.
    const auto onClick = [this](int id, auto action) {
        connect(controlAs<QAbstractButton>(id), &QAbstractButton::clicked, this, action);
    };

    auto* title = controlAs<SkinLabel>(kIdTitle);
    title->setText(QString::fromStdString(app_.title));
    auto* countdown = controlAs<SkinLabel>(kIdCountdown);
    countdown->setColor(skin::Colors().countdown);
    countdown->setFont(skin::Font(skin::FontRole::Countdown));
    // TakeShot shows this label while the countdown runs and hides it again afterwards.
    countdown->hide();

    onClick(kIdClose, [this] {
        // The close may be cancelled by the question about an unsaved assembly.
        if (QWidget::close()) QCoreApplication::exit(0);
    });
    // The argument means redo: false goes one step back, true one step forward.
    onClick(kIdUndo, [this] { UndoStep(false); });
    onClick(kIdRedo, [this] { UndoStep(true); });
    // One key sequence undoes and two redo. The flag is copied into each handler, because the
    // shortcut fires long after the loop variable is gone.
    for (const auto& [keys, redo] : {std::pair{QKeySequence(QKeySequence::Undo), false},
                                     std::pair{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), true},
                                     std::pair{QKeySequence(Qt::CTRL | Qt::Key_Y), true}})
        connect(new QShortcut(keys, this), &QShortcut::activated, this,
                [this, redo = redo] { UndoStep(redo); });
    onClick(kIdMinimise, [this] { showMinimized(); });

    templatePicture_ = controlAs<PictureControl>(kIdTemplatePicture);

    onClick(kIdGenerate, [this] { OnGenerate(); });
    // The state methods report whether the index really moved; when it did not, nothing is
    // redrawn. A new frame goes through FrameChanged rather than a plain redraw, because in
    // shooting mode the overlay on the live picture must follow as well.
    const auto step = [this](bool changed, bool frame) {
        if (!changed) return;
        if (frame)
            FrameChanged();
        else
            ShowPhoto();
    };
    onClick(kIdPriorFrame, [this, step] { step(state_.PriorFrame(), true); });
    onClick(kIdNextFrame, [this, step] { step(state_.NextFrame(), true); });
    onClick(kIdPriorPhoto, [this, step] { step(state_.PriorPhoto(), false); });
    onClick(kIdNextPhoto, [this, step] { step(state_.NextPhoto(), false); });
    auto* frameCaption = controlAs<SkinLabel>(kKeyFrameCaption);
    frameCaption->setAlignment(Qt::AlignCenter);
    // The caption spans y 500 to 514 while the "Next photo" button starts at 511, so the two share
    // a strip of three pixels. Letting the mouse through keeps that strip of the button clickable.
    frameCaption->setAttribute(Qt::WA_TransparentForMouseEvents);

    controlAs<QAbstractButton>(kIdNormalMode)->setChecked(true);
    onClick(kIdNormalMode, [this] { OnNormalMode(); });
    onClick(kIdShootingMode, [this] { EnterShootingMode(); });

    slider_ = controlAs<SkinSlider>(kIdSlider);
    slider_->setRange(0, 255);
    // The stored opacity is set before the signals are connected, so giving the slider its start
    // position cannot write the setting back.
    slider_->setPosition(state_.opacity());
    control(kKeyOpacityCaption)->setAttribute(Qt::WA_TransparentForMouseEvents);
    // While the thumb moves the value is stored at most every kOpacityStoreDelay: each store is a
    // whole-file replace with an fsync. The release stores the last value at once.
    opacityStore_ = new QTimer(this);
    opacityStore_->setSingleShot(true);
    opacityStore_->setInterval(kOpacityStoreDelay);
    connect(opacityStore_, &QTimer::timeout, this, [this] { state_.StoreOpacity(); });
    connect(slider_, &SkinSlider::moving, this, [this](int) {
        // The false keeps this change in memory only; the timer below takes care of storing it.
        state_.SetOpacity(slider_->position(), false);
        framePreview_->setOpacity(state_.opacity());
        // A running timer is left alone. Restarting it at each movement would put the store off
        // until the thumb rested, whereas this way a long drag is still stored once per interval.
        if (!opacityStore_->isActive()) opacityStore_->start();
    });
    connect(slider_, &SkinSlider::moved, this, [this](int) {
        // Stops a pending store first, so the timer does not write the same value a second time
        // after the release.
        opacityStore_->stop();
        state_.SetOpacity(slider_->position());
        framePreview_->setOpacity(state_.opacity());
    });
    framePreview_->setOpacity(state_.opacity());

    // tabs_ is filled in mode order, so tabs_[m] is the button of ZembraMode(m). The handler
    // captures m by value, because each button needs its own.
    for (int m = 0; m < kModeCount; ++m) {
        tabs_.push_back(controlAs<SkinButton>(kTabs[m].id));
        onClick(kTabs[m].id, [this, m] { ShowMode(ZembraMode(m)); });
    }

    onClick(kIdOpenPhoto, [this] { OnOpenPhotoFile(); });
    onClick(kIdOpenFrame, [this] { OnOpenFrameFile(); });
    onClick(kIdPrint, [this] { OnPrint(); });
    onClick(kIdShoot, [this] { TakeShot(); });
    onClick(kIdDeleteSlot, [this] { slotCommands_->RunSlotCommand(kCmdDelete); });
    // Clearing every slot needs no picked slot.
    onClick(kIdClearSlots, [this] { composition().EmptyAllSlots(); });
    onClick(kIdOpenProject, [this] { OnOpenProject(); });
    onClick(kIdSaveProject, [this] { OnSaveProject(); });

    // The buttons are collected in id order, so the position i given to ChooseThumbnail is also
    // the button's position in the list that ThumbnailPages takes over.
    std::vector<SkinButton*> thumbnails;
    for (int i = 0; i < kPageSize; ++i) {
        thumbnails.push_back(controlAs<SkinButton>(kIdFirstThumbnail + i));
        onClick(kIdFirstThumbnail + i, [this, i] { ChooseThumbnail(i); });
    }
    const std::pair<int, PageMove> pages[] = {{kIdFirstPage, PageMove::First},
                                              {kIdPreviousPage, PageMove::Previous},
                                              {kIdNextPage, PageMove::Next},
                                              {kIdLastPage, PageMove::Last}};
    // pageKind_ is read when the button is clicked, not here, so the same four buttons page
    // through whichever kind of picture is shown at that time.
    for (const auto& [id, move] : pages) onClick(id, [this, move] { ShowLibraryPage(pageKind_, move); });
    thumbnailPages_ =
        new ThumbnailPages(state_, std::move(thumbnails), controlAs<SkinLabel>(kIdPageLabel), this);

    for (int k = 0; k < kTemplateCount; ++k) {
        templateBoxes_.push_back(controlAs<SkinButton>(kTemplateCheckBoxIds[size_t(k)]));
        // The window also watches the events of the template boxes through its eventFilter. The
        // free assembly box added after the loop is not watched.
        templateBoxes_.back()->installEventFilter(this);
        onClick(kTemplateCheckBoxIds[size_t(k)], [this, k] { OnTemplateBox(k); });
    }
    // Free assembly goes last, at index kTemplateCount, so indices below that remain template
    // numbers. Its handler passes kFreeAssembly instead of an index.
    templateBoxes_.push_back(controlAs<SkinButton>(kFreeAssembleCheckBoxId));
    onClick(kFreeAssembleCheckBoxId, [this] { OnTemplateBox(kFreeAssembly); });

    auto* autoNext = controlAs<QAbstractButton>(kIdAutoNext);
    // The setting is a number, and only the value 1 ticks the box.
    autoNext->setChecked(state_.settings().frameAutoNext == 1);
    onClick(kIdAutoNext, [this, autoNext] { state_.SetAutoNext(autoNext->isChecked()); });
    for (int id : {kIdImportFrame, kIdImportPhoto, kIdImportExpression, kIdImportBackground})
        onClick(id, [this, id] { OnImport(id); });
    onClick(kIdLibrary, [this] { OpenLibrary(); });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this), &QShortcut::activated, this,
            [this] { OpenLibrary(); });

    onClick(kIdAbout, [this] {
        AboutDlg box(QString::fromStdString(app_.title), this);
        box.exec();
    });
    onClick(kIdHomeLink, [this] { OpenAddress(state_.settings().home); });
    onClick(kIdHelpLink, [this] { OpenAddress(state_.settings().help); });
    onClick(kIdLicencesLink, [this] { OpenAddress("Help/about.html"); });

    slotViews_ = new SlotViews(composition(), *slotCommands_, this);
    // Lets the slot views tell the window when their swap state changes, so that the cursor is
    // brought up to date.
    slotViews_->onSwapStateChanged = [this] { UpdateCursor(); };

    trackerOverlay_ = new TrackerOverlay(this, tracker_, trackerVisible_);
    // Covers the whole window from its corner, which keeps window coordinates valid for painting,
    // and is then raised above the controls made so far.
    trackerOverlay_->setGeometry(0, 0, kWidth, kHeight);
    trackerOverlay_->raise();

    // Enter is "Generate Photo", whichever control has the focus.
    SetDefaultButton(controlAs<QAbstractButton>(kIdGenerate));
    AddShortcuts();

    // Comes after everything is made and connected. The window opens on the "Operation" tab, with
    // the layout controls matched to the current state.
    ShowMode(kModeOperation);
    SyncLayoutControls();
}

// Returns the one delay field, building it on the first call and handing back the same pointer
// later. Its place still comes from the kLayout row, but the widget is made by the lambda here,
// since MakeOwnControl returns null for this id.
QLineEdit* DlgZembra::DelayEdit() {
    // Made when first needed: the first text field of a program starts the input method, which
    // costs as much as the rest of the window, and the field sits on a tab seldom opened.
    if (delayEdit_) return delayEdit_;
    for (const Row& row : kLayout)
        if (row.id == kIdDelay) AddControls({&row, 1}, [this](const Row&) { return new QLineEdit(this); });
    delayEdit_ = controlAs<QLineEdit>(kIdDelay);
    // Limits typing to whole numbers from 0 to 3600, an hour at most given the caption's seconds.
    // The field owns the validator and deletes it with itself.
    delayEdit_->setValidator(new QIntValidator(0, 3600, delayEdit_));
    delayEdit_->setAlignment(Qt::AlignCenter);
    delayEdit_->setText(QString::number(state_.settings().captureDelay));
    QPalette palette = delayEdit_->palette();
    palette.setColor(QPalette::Text, skin::Colors().text);
    palette.setColor(QPalette::Base, Qt::white);
    delayEdit_->setPalette(palette);
    // textEdited is emitted for the user's typing but not for setText(), so filling in the stored
    // delay above does not store it again. Each edit is passed on at once, including one that
    // leaves the field empty.
    connect(delayEdit_, &QLineEdit::textEdited, this,
            [this](const QString& text) { state_.SetCaptureDelay(ParseLeadingInt(text.toStdString())); });
    // The first call can come while another tab is open, and the field must then stay hidden.
    delayEdit_->setVisible(mode_ == kModeSetting);
    return delayEdit_;
}

// Extends the lookup by id to controls that are not in the base class's set. Asking for kIdDelay
// creates the field as a side effect, so code that wants to avoid that cost must not ask for it.
QWidget* DlgZembra::control(int id) {
    if (id == kIdDelay) return DelayEdit();
    // Slot pictures have consecutive ids from kSlotControlIdBase. With four slots, base + 2 gives
    // picture 2, while base + 4 falls through to the base class. slotViews_ is touched only once
    // the id has reached the base, so smaller ids can be looked up before it is made.
    if (id >= kSlotControlIdBase && id < kSlotControlIdBase + int(slotViews_->count()))
        return slotViews_->picture(id - kSlotControlIdBase);
    return SkinWindow::control(id);
}

}  // namespace vt
