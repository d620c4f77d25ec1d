/*
 * Shows a picture over a chosen background, lets the user set its size in pixels or on paper, and
 * saves or prints the result. A size on paper goes through ApplyRenderedSize to StartRender, which
 * makes the picture on a worker thread; the worker posts back to RenderFinished, which updates the
 * preview or prints the page. choice_ and pendingSize_ hold what is asked for, while shownChoice_,
 * shownSize_ and rendered_ describe the picture made last, and ShowMadeChoice returns to these
 * when a render is stopped or fails. Widgets and photo_ are used on the window's thread only; the
 * workers just fill their Job.
 */
#include "output/DlgPrint.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <thread>

#include "app/IniFile.h"
#include "imaging/Errors.h"
#include "output/PrintBitmap.h"
#include "ui/FileDialogs.h"
#include "ui/HandOver.h"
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
    s.pagePrint = PrintServices::Desktop();
    // Gives the paper area the default printer can reach, in millimetres. The margins are set to
    // the smallest the printer allows and full page mode is off, so paintRect is the page less
    // those margins: A4 with 5 mm on each side gives 200 by 287.
    s.printableArea = [] {
        const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
        if (printer.isNull()) return Paper{210, 297};  // A4, when there is no printer to ask
        QPrinter p(printer, QPrinter::HighResolution);
        p.setPageSize(printer.defaultPageSize());
        p.setFullPage(false);
        const QPageLayout shape = p.pageLayout();
        p.setPageMargins(shape.minimumMargins(), shape.units());
        const QRectF area = p.pageLayout().paintRect(QPageLayout::Millimeter);
        return Paper{area.width(), area.height()};
    };
    return s;
}

using namespace layout;
using skin::ButtonStyle;
using skin::Glyph;

// Each row marked kOwn needs a case in MakeOwnControl, which builds that control. The background
// row stands for kPageSize buttons, which the constructor reaches as kIdFirstBackground + i, so
// the ids after it must leave room for them.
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
    // Under the preview: the output size, and beside it what prints below the resolution asked.
    {kIdOutput, kOwn, {36, 443, 150, 22}, "", "The size the picture is saved and printed at"},
    {kIdWarnings, kOwn, {194, 440, 356, 30}},
    {kIdUnit, kOwn, {588, 118, 52, 18}, "", "Millimetres or inches"},
    {kIdDpi, kEdit, {644, 118, 32, 17}, "300", "Dots per inch"},
    {kIdDpiLabel, kBlueLabel, {678, 118, 20, 17}, "dpi"},
    {kIdKeepProportions, Check(ButtonStyle::Check), {591, 230, 13, 13}, "", "Keep the picture's proportions"},
    {kIdKeepLabel, kBlueLabel, {607, 228, 88, 17}, "Keep ratio"},
    {kIdProgress, kOwn, {591, 262, 97, 10}},
    {kIdStop, kPush, {600, 280, 60, 23}, "Stop", "Stop making the picture (Esc)"},
};

// The work of one render, shared with its thread: what it makes and how far it is.
struct DlgPrint::Job {
    // Used from both threads while the worker runs: the window sets cancel and reads total and
    // done. The result belongs to the worker until it has been joined.
    RenderProgress progress;
    SizedPicture result;
    Purpose purpose = Purpose::kPreview;
    std::thread worker;
    QElapsedTimer clock;
};

// Without a render function the picture can only be resampled, and StartSharpPreview does nothing.
DlgPrint::DlgPrint(const DeviceBitmap& picture, const std::string& backgroundFolder,
                   const std::string& currentFolder, OutputServices services, QWidget* parent)
    : DlgPrint(PrintSource{picture, {}}, backgroundFolder, currentFolder, std::move(services), parent) {}

DlgPrint::DlgPrint(const PrintSource& source, const std::string& backgroundFolder,
                   const std::string& currentFolder, OutputServices services, QWidget* parent)
    : SkinWindow(MainWindowPieces(), kDragStrip, parent),
      photo_(source.picture ? *source.picture : Picture(), backgroundFolder),
      render_(source.render),
      currentFolder_(currentFolder),
      services_(std::move(services)) {
    setObjectName("DlgPrint");
    setWindowTitle(tr("Print photo"));
    setWindowIcon(res::ResourceIcon(res::kProgramIcon));
    setFixedSize(kWidth, kHeight);
    // Noted before the fallback below fills render_, after which the two cases can no longer be
    // told apart. StartSharpPreview needs the difference, since resampling the same pixels adds no
    // detail.
    canRender_ = bool(render_);
    if (!render_) {
        // Nothing to make it again from: the picture itself, resampled.
        render_ = [picture = photo_.sourceImage()](uint32_t w, uint32_t h, int dpi, RenderProgress&) {
            return ResampleForPrint(picture, w, h, dpi);
        };
    }

    // Has to come before the controlAs look-ups below. It also runs MakeOwnControl, which sets
    // previewArea_, outputBox_ and the other members that the later calls use.
    AddControls(kLayout, [this](const layout::Row& row) { return MakeOwnControl(row); });
    connect(controlAs<QAbstractButton>(kIdClose), &QAbstractButton::clicked, this, &QDialog::reject);

    widthEdit_ = controlAs<QLineEdit>(kIdWidth);
    heightEdit_ = controlAs<QLineEdit>(kIdHeight);
    dpiEdit_ = controlAs<QLineEdit>(kIdDpi);
    widthEdit_->setText(asShownWidth_);
    heightEdit_->setText(asShownHeight_);
    for (QLineEdit* edit : {widthEdit_, heightEdit_, dpiEdit_}) {
        edit->setAlignment(Qt::AlignCenter);
        edit->setMaxLength(5);
    }

    const auto onClick = [this](int id, auto action) {
        connect(controlAs<QAbstractButton>(id), &QAbstractButton::clicked, this, action);
    };
    onClick(kIdApplySize, [this] { OnApplySize(); });
    onClick(kIdClearBack, [this] {
        photo_.ClearBackground();
        BuildOutputPicture();
    });
    onClick(kIdSave, [this] { OnSave(); });
    onClick(kIdPrint, [this] { OnPrint(); });
    SetDefaultButton(controlAs<QAbstractButton>(kIdPrint));
    onClick(kIdCancel, [this] { reject(); });
    onClick(kIdStop, [this] { StopRender(); });
    // Stays hidden until PollRender finds that a render is taking long.
    controlAs<QAbstractButton>(kIdStop)->hide();
    auto* keep = controlAs<QAbstractButton>(kIdKeepProportions);
    keep->setChecked(true);
    keep->setAccessibleName(tr("Keep proportions"));

    // The buttons are made once and reused for each page of backgrounds. They stay hidden until
    // ShowBackgroundPage has a picture file for them.
    for (int i = 0; i < PrintPhoto::kPageSize; ++i) {
        auto* button = controlAs<SkinButton>(kIdFirstBackground + i);
        onClick(kIdFirstBackground + i, [this, i] { ChooseBackground(i); });
        button->hide();
        backgrounds_.push_back(button);
    }
    ConnectPageRow({kIdFirstPage, kIdPreviousPage, kIdNextPage, kIdLastPage},
                   [this](PageRange::Move move) { ShowBackgroundPage(move); });
    pageLabel_ = controlAs<SkinLabel>(kIdPageLabel);

    // Runs only during a render: StartRender starts it and ShowRenderEnded stops it.
    poll_ = new QTimer(this);
    poll_->setInterval(40);
    connect(poll_, &QTimer::timeout, this, [this] { PollRender(); });
    SetSizeControls();
    CentreOnScreen(parent);

    if (photo_.sourceImage().IsValid()) BuildOutputPicture();
    ShowBackgroundPage(PrintPhoto::PageMove::First);
}

// Both workers hold this window's pointer to post their results, so they are cancelled and joined
// before any member goes. A std::thread destroyed while still joinable would end the program.
DlgPrint::~DlgPrint() {
    StopSharpPreview();
    if (job_) {
        job_->progress.cancel = true;
        if (job_->worker.joinable()) job_->worker.join();
    }
}

// Builds the controls that the layout table marks kOwn and keeps a pointer to each for later use.
// Other ids give null.
QWidget* DlgPrint::MakeOwnControl(const layout::Row& row) {
    switch (row.id) {
        case kIdPreview: {
            // The picture at 1:1 from its top-left corner on mid-grey, with scroll bars when it is
            // larger.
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
        }
        case kIdOutput:
            outputBox_ = new QComboBox(this);
            outputBox_->setFont(skin::Font(skin::FontRole::Label));
            outputBox_->setObjectName("outputChoice");
            // The entries must stand in the order of OutputChoice, because OnChoice casts the
            // index straight to it and SetSizeControls does the reverse.
            for (const char* name : kOutputChoiceNames) outputBox_->addItem(tr(name));
            outputBox_->setAccessibleName(tr("Output size"));
            // The activated signal comes only from the user's own choice, so setCurrentIndex in
            // SetSizeControls does not lead back into OnChoice.
            connect(outputBox_, &QComboBox::activated, this, [this](int index) { OnChoice(index); });
            return outputBox_;
        case kIdUnit:
            unitBox_ = new QComboBox(this);
            unitBox_->setFont(skin::Font(skin::FontRole::Compact));
            unitBox_->addItems({tr("mm"), tr("in")});
            unitBox_->setAccessibleName(tr("Unit"));
            connect(unitBox_, &QComboBox::activated, this, [this](int index) {
                unit_ = index == 1 ? LengthUnit::kInch : LengthUnit::kMm;
                // Sizes are held in millimetres and only the text changes with the unit, so
                // switching back and forth loses no accuracy. Pixel sizes have no unit and are
                // left alone.
                if (choice_ != OutputChoice::kAsShown) ShowSize(shownSize_);
            });
            return unitBox_;
        case kIdProgress:
            progress_ = new QProgressBar(this);
            progress_->setTextVisible(false);
            progress_->hide();
            return progress_;
        case kIdWarnings: {
            warningText_ = new QLabel(this);
            warningText_->setObjectName("printWarnings");
            warningText_->setWordWrap(true);
            warningText_->setFont(skin::Font(skin::FontRole::Compact));
            warningText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            QPalette warm = warningText_->palette();
            warm.setColor(QPalette::WindowText, QColor(196, 52, 28));
            warningText_->setPalette(warm);
            return warningText_;
        }
        default:
            return nullptr;
    }
}

// Width over height of the source, so 3000 by 2000 gives 1.5. An empty picture counts as square,
// which avoids a division by zero.
double DlgPrint::Aspect() const {
    const Picture& p = photo_.sourceImage();
    return p.Height() ? double(p.Width()) / p.Height() : 1;
}

void DlgPrint::SetSizeControls() {
    // The units, resolution and lock belong to the sizes on paper; "As shown" counts in pixels.
    const bool onPaper = choice_ != OutputChoice::kAsShown;
    for (int id : {int(kIdUnit), int(kIdDpi), int(kIdDpiLabel), int(kIdKeepProportions), int(kIdKeepLabel)})
        control(id)->setEnabled(onPaper);
    // Brings the box into line when the choice changed in code, as when a typed size turns a paper
    // into the custom choice.
    if (outputBox_->currentIndex() != int(choice_)) outputBox_->setCurrentIndex(int(choice_));
}

void DlgPrint::ShowSize(const PrintSize& size) {
    widthEdit_->setText(QString::fromStdString(FormatLength(size.widthMm, unit_)));
    heightEdit_->setText(QString::fromStdString(FormatLength(size.heightMm, unit_)));
    dpiEdit_->setText(QString::number(size.dpi));
}

// Puts the output together again after a change of background or pixel size. Under "As shown" it
// reads the size from the boxes; at a size on paper it reuses rendered_, and with nothing rendered
// yet it leaves the output as it is.
void DlgPrint::BuildOutputPicture() {
    if (choice_ != OutputChoice::kAsShown) {
        // Another background under the picture made last; nothing is made again.
        if (rendered_.IsValid()) {
            photo_.BuildOutputFrom(rendered_, shownSize_.dpi);
            ShowOutput();
        }
        return;
    }
    // What is typed counts only now; text that is no number counts as 0.
    const PrintPhoto::OutputSize made =
        photo_.BuildOutputPicture(ParseLeadingInt(widthEdit_->text().toStdString()),
                                  ParseLeadingInt(heightEdit_->text().toStdString()));
    ShowOutput();
    if (!made.refused.empty()) {
        // The boxes show the size that Save and Print will use.
        widthEdit_->setText(QString::number(made.width));
        heightEdit_->setText(QString::number(made.height));
        ShowMessageBox(QString::fromStdString(made.refused), tr("Print photo"), kBoxOk | kBoxIconWarning,
                       this);
    }
}

// Shows photo_'s output picture in the preview and scrolls back to the top-left corner. Only the
// image on screen is scaled; the output that OnSave and OnPrint use keeps its size.
void DlgPrint::ShowOutput() {
    const Picture& out = photo_.outputImage();
    QImage image = ToQImage(out);
    if (choice_ != OutputChoice::kAsShown && !image.isNull()) {
        // A picture at print size is shown whole, fitted into the view at the screen's pixels.
        const qreal dpr = devicePixelRatioF();
        // The size the view has without scroll bars, less a small margin, so the fitted picture
        // does not bring them up.
        const QSize view = previewArea_->maximumViewportSize() - QSize(2, 2);
        // Fitted in device pixels. With a view of 500 by 380 and a screen ratio of 2 the box is
        // 1000 by 760, so a 3000 by 1500 picture becomes 1000 by 500 and then takes up 500 by 250
        // on screen.
        const QSize fitted = image.size().scaled(view * dpr, Qt::KeepAspectRatio);
        // Only ever reduced: a picture smaller than the view keeps its own pixels.
        if (fitted.width() < image.width())
            image = image.scaled(fitted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        image.setDevicePixelRatio(std::max<qreal>(dpr, qreal(image.width()) / std::max(1, view.width())));
    }
    // As shown, at 1:1 from the top-left corner; at print size, whole and centred.
    previewArea_->setAlignment(choice_ == OutputChoice::kAsShown ? Qt::AlignLeft | Qt::AlignTop
                                                                 : Qt::AlignCenter);
    const QPixmap pixmap = QPixmap::fromImage(image);
    previewPicture_->setPixmap(pixmap);
    // The scroll area does not resize its widget, so the label must take the picture's size
    // itself. That size is in screen units, not device pixels, or the scroll bars would run past
    // the picture on a dense screen.
    previewPicture_->resize(pixmap.deviceIndependentSize().toSize());
    previewArea_->horizontalScrollBar()->setValue(0);
    previewArea_->verticalScrollBar()->setValue(0);
    // The plain picture is already visible by now, and the sharp one replaces it when ready.
    StartSharpPreview();
}

// Makes a denser preview on its own worker, apart from job_, so Save and Print stay enabled
// meanwhile. On a screen with a ratio of 1.5 a 400 by 300 picture is rendered at 600 by 450 and
// 144 dpi, and still covers 400 by 300 on screen.
void DlgPrint::StartSharpPreview() {
    StopSharpPreview();
    // The picture as shown is a picture of screen pixels: where the screen has more device pixels
    // than that, the preview is made again at them from what the picture was made of (Save and
    // Print keep the output picture as it is).
    const qreal dpr = devicePixelRatioF();
    const Picture& out = photo_.outputImage();
    if (choice_ != OutputChoice::kAsShown || !canRender_ || dpr <= 1 || !out.IsValid()) return;
    const uint32_t w = uint32_t(std::lround(out.Width() * dpr)),
                   h = uint32_t(std::lround(out.Height() * dpr));
    // Too large to make at this density, so the plain preview simply stays.
    if (!FitsPictureLimit(w, h)) return;
    auto job = std::make_shared<Job>();
    sharp_ = job;
    job->worker = std::thread([this, job, render = render_, w, h, dpr] {
        job->result = render(w, h, int(std::lround(96 * dpr)), job->progress);
        QueueCall(this, [this, job, dpr] {
            // A call posted just before StopSharpPreview still arrives later. By then sharp_ is
            // empty or holds a newer job, and the old result is dropped. The captured job keeps
            // its address in use, so a newer job cannot be mistaken for it.
            if (sharp_ != job) return;
            if (job->worker.joinable()) job->worker.join();
            sharp_.reset();
            if (job->result.cancelled || !job->result.picture.IsValid() || choice_ != OutputChoice::kAsShown)
                return;
            // The sharp picture gets the background too, but goes to the label alone and is not
            // stored in photo_.
            QImage image = ToQImage(photo_.Composite(job->result.picture));
            image.setDevicePixelRatio(dpr);
            previewPicture_->setPixmap(QPixmap::fromImage(image));
        });
    });
}

// Waits for the worker, so the window is held up until the render notices the cancel flag. Without
// a sharp preview under way it does nothing.
void DlgPrint::StopSharpPreview() {
    if (!sharp_) return;
    sharp_->progress.cancel = true;
    if (sharp_->worker.joinable()) sharp_->worker.join();
    sharp_.reset();
}

// Moves to another output size. "As shown" takes effect at once from the source picture, while the
// other choices work out a size on paper and start a render, with the old output kept until that
// succeeds.
void DlgPrint::OnChoice(int index) {
    if (index < 0 || index >= kOutputChoiceCount) return;
    // Must come before choice_ changes. Stopping a render puts choice_ back to that of the picture
    // made last, which would undo the new choice if it happened later, inside StartRender.
    StopRender();
    const OutputChoice chosen = OutputChoice(index);
    if (chosen == OutputChoice::kAsShown) {
        // No render is needed here, so the choice asked for and the one shown change together.
        choice_ = shownChoice_ = chosen;
        rendered_.Destroy();
        warnings_.clear();
        ShowWarnings();
        // The boxes must hold the pixel sizes again before BuildOutputPicture, which reads them
        // from there.
        widthEdit_->setText(asShownWidth_);
        heightEdit_->setText(asShownHeight_);
        SetSizeControls();
        BuildOutputPicture();
        return;
    }
    if (choice_ == OutputChoice::kAsShown) {
        // The boxes are about to show lengths on paper, so the typed pixel sizes are put aside for
        // the return to "As shown".
        asShownWidth_ = widthEdit_->text();
        asShownHeight_ = heightEdit_->text();
    }
    int dpi = ParseLeadingInt(dpiEdit_->text().toStdString());
    // A resolution out of range becomes the default here, while OnApplySize keeps the one in use.
    if (dpi < kMinPrintDpi || dpi > kMaxPrintDpi) dpi = kDefaultPrintDpi;
    PrintSize size;
    Paper paper;
    const Picture& source = photo_.sourceImage();
    // The printer is asked for its printable area only when that is the choice: asking costs a
    // look-up in the print system.
    Paper fullPage{210, 297};  // A4, when no printer can be asked
    if (chosen == OutputChoice::kFullPage && services_.printableArea) fullPage = services_.printableArea();
    // ChoicePaper fails for a choice that has no paper of its own. Such a choice takes over the
    // size shown, or, when no size on paper has been made yet, fits the picture on 101.6 by 152.4
    // mm, which is 4 by 6 inches.
    if (ChoicePaper(chosen, fullPage, paper))
        size = FitOnPaper(paper, source.Width(), source.Height(), dpi);
    else if (shownChoice_ != OutputChoice::kAsShown)
        size = shownSize_;  // "Custom" starts from the size shown
    else
        size = FitOnPaper(Paper{101.6, 152.4}, source.Width(), source.Height(), dpi);
    choice_ = chosen;
    SetSizeControls();
    ApplyRenderedSize(size);
}

// Applies what is typed in the boxes. Under "As shown" these are pixels; otherwise they are
// lengths in the current unit and a resolution, and the picture is rendered again even when
// nothing changed.
void DlgPrint::OnApplySize() {
    if (choice_ == OutputChoice::kAsShown) {
        BuildOutputPicture();
        return;
    }
    PrintSize typed = shownSize_;
    double w = 0, h = 0;
    const int dpi = ParseLeadingInt(dpiEdit_->text().toStdString());
    // What cannot be read as a length or resolution keeps its value.
    if (ParseLength(widthEdit_->text().toStdString(), unit_, w)) typed.widthMm = w;
    if (ParseLength(heightEdit_->text().toStdString(), unit_, h)) typed.heightMm = h;
    if (dpi >= kMinPrintDpi && dpi <= kMaxPrintDpi) typed.dpi = dpi;
    // Compared as the boxes showed them, so an untouched box counts as unchanged.
    PrintSize before = shownSize_;
    // The boxes show rounded lengths. If 101.63 mm appears as 101.6, comparing the box with the
    // exact value would look like an edit, so the old size is put through the same rounding first.
    double shownW = 0, shownH = 0;
    if (ParseLength(FormatLength(before.widthMm, unit_), unit_, shownW)) before.widthMm = shownW;
    if (ParseLength(FormatLength(before.heightMm, unit_), unit_, shownH)) before.heightMm = shownH;
    if (controlAs<QAbstractButton>(kIdKeepProportions)->isChecked())
        typed = KeepProportions(typed, before, Aspect());
    // Differences under 0.05 mm do not count: 100 to 100.04 is unchanged, 100 to 100.1 is a new
    // size.
    const bool resized = std::fabs(typed.widthMm - before.widthMm) >= 0.05 ||
                         std::fabs(typed.heightMm - before.heightMm) >= 0.05;
    // Puts back the exact lengths, so changing only the resolution does not let the rounding of
    // the boxes creep into the size.
    if (!resized) typed.widthMm = shownSize_.widthMm, typed.heightMm = shownSize_.heightMm;
    // A paper's size typed over is no longer that paper.
    if (resized) choice_ = OutputChoice::kCustom;
    SetSizeControls();
    ApplyRenderedSize(typed);
}

// Checks the pixel count, shows the size in the boxes and starts the preview render. The callers
// have already set choice_, so a refusal has to undo that.
void DlgPrint::ApplyRenderedSize(PrintSize size) {
    // For example, 101.6 mm at 300 dpi is 101.6 / 25.4 * 300 = 1200 pixels.
    const uint32_t w = size.PixelWidth(), h = size.PixelHeight();
    if (!FitsPictureLimit(w, h)) {
        ShowMadeChoice();
        ShowMessageBox(tr("The picture cannot be made at %1 \u00d7 %2 pixels (%3).")
                           .arg(w)
                           .arg(h)
                           .arg(QString::fromLatin1(kErrMaxMemory)),
                       tr("Print photo"), kBoxOk | kBoxIconWarning, this);
        return;
    }
    ShowSize(size);
    // Becomes shownSize_ only when RenderFinished has a valid picture, so a stopped or failed
    // render leaves the old size in force.
    pendingSize_ = size;
    StartRender(w, h, size.dpi, Purpose::kPreview);
}

// Turns to another page of backgrounds. When photo_ reports no move, the buttons are left as they
// are.
void DlgPrint::ShowBackgroundPage(PrintPhoto::PageMove move) {
    if (!photo_.ShowBackgroundPage(move)) return;
    // All are hidden first, because a page may hold fewer files than there are buttons.
    for (SkinButton* b : backgrounds_) b->hide();
    const DeviceBitmap& normal = res::ResourcePicture(res::kBackgroundButtonNormal);
    const DeviceBitmap& pressed = res::ResourcePicture(res::kBackgroundButtonPressed);
    const std::vector<std::string> paths = photo_.pagePaths();
    for (size_t i = 0; i < paths.size(); ++i) {
        // Relies on a page holding at most kPageSize paths, the number of buttons made in the
        // constructor.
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

// Makes the row act as a single choice: the button at place is checked, even if the click had just
// unchecked it, and the others are cleared. The output is built again only if photo_ accepts the
// choice.
void DlgPrint::ChooseBackground(int place) {
    for (size_t i = 0; i < backgrounds_.size(); ++i) backgrounds_[i]->setChecked(int(i) == place);
    if (photo_.ChooseBackground(place)) BuildOutputPicture();
}

void DlgPrint::OnSave() {
    if (job_) return;  // the picture being made is not there yet
    SavePictureAs(this, photo_.outputImage(), currentFolder_, services_.askPictureName);
}

// Under "As shown" the output picture goes to the printer as it is. For a size on paper the
// printing has two halves: this one settles printer and page and starts a render, and
// RenderFinished prints what comes out.
void DlgPrint::OnPrint() {
    if (job_) return;
    if (choice_ == OutputChoice::kAsShown) {
        if (services_.print && photo_.outputImage().IsValid())
            services_.print(this, MakeDeviceBitmap(photo_.outputImage()));
        return;
    }
    if (!rendered_.IsValid()) return;
    // One page: the picture made again at the printer's own resolution for its place there.
    page_ = PagePrint();
    // Printed only means here that the page is ready to go on with; the page itself is sent by
    // PrintPage after the render. Any other result ends the attempt with the preview untouched.
    if (PreparePagePrint(this, shownSize_.widthMm, shownSize_.heightMm, services_.pagePrint, page_) !=
        PrintResult::Printed)
        return;
    // The size comes from the printer's page, not from the preview, so rendered_ is not what gets
    // printed. page_ is a member because it must last until the render ends.
    const QSize size = page_.PictureSize();
    StartRender(uint32_t(size.width()), uint32_t(size.height()), page_.dpi, Purpose::kPrint);
}

// Runs render_ on a worker and returns at once. Whatever was being made is stopped first, so at
// most one such job exists, and its purpose tells RenderFinished what to do with the picture.
void DlgPrint::StartRender(uint32_t width, uint32_t height, int dpi, Purpose purpose) {
    StopRender();
    StopSharpPreview();
    auto job = std::make_shared<Job>();
    job->purpose = purpose;
    job->clock.start();
    job_ = job;
    // Until the render ends the output is still the old picture, which no longer matches the
    // boxes. ShowRenderEnded enables the buttons again.
    for (int id : {int(kIdSave), int(kIdPrint), int(kIdApplySize)}) control(id)->setEnabled(false);
    job->worker = std::thread([this, job, render = render_, width, height, dpi] {
        job->result = render(width, height, dpi, job->progress);
        // Posted to the window: when it is gone first, the call goes with it.
        QueueCall(this, [this, job] {
            // A call already queued when its job was stopped finds job_ empty or replaced, and is
            // ignored.
            if (job_ == job) RenderFinished();
        });
    });
    poll_->start();
}

// Cancels the render and waits for its worker. The result is thrown away, and the controls go back
// to the picture made before.
void DlgPrint::StopRender() {
    if (!job_) return;
    job_->progress.cancel = true;
    if (job_->worker.joinable()) job_->worker.join();
    job_.reset();
    ShowRenderEnded();
    ShowMadeChoice();
}

void DlgPrint::ShowRenderEnded() {
    poll_->stop();
    progress_->hide();
    controlAs<QAbstractButton>(kIdStop)->hide();
    for (int id : {int(kIdSave), int(kIdPrint), int(kIdApplySize)}) control(id)->setEnabled(true);
}

// Undoes a choice whose picture did not come about, so the controls again match the output
// picture.
void DlgPrint::ShowMadeChoice() {
    // Under "As shown" with nothing else made, the boxes hold what is typed there.
    if (choice_ == OutputChoice::kAsShown && shownChoice_ == OutputChoice::kAsShown) return;
    // The choice and boxes of the picture that Save and Print will use.
    choice_ = shownChoice_;
    SetSizeControls();
    if (choice_ == OutputChoice::kAsShown) {
        widthEdit_->setText(asShownWidth_);
        heightEdit_->setText(asShownHeight_);
    } else {
        ShowSize(shownSize_);
    }
}

// Close, Cancel and Esc all end up here. While a picture is being made they only stop it, and it
// takes a second press to close the window.
void DlgPrint::reject() {
    if (job_) {
        StopRender();
        return;
    }
    SkinWindow::reject();
}

void DlgPrint::PollRender() {
    if (!job_) return;
    // A quick render ends before the delay is over and shows neither bar nor Stop button.
    if (job_->clock.elapsed() < kProgressDelayMs) return;
    const int total = job_->progress.total, done = job_->progress.done;
    // A range from 0 to 0 makes QProgressBar show movement without a percentage.
    progress_->setRange(0, std::max(total, 0));  // no total yet: a busy bar
    progress_->setValue(std::min(done, total));
    progress_->show();
    controlAs<QAbstractButton>(kIdStop)->show();
}

// Takes over a finished job on the window's thread. A preview replaces the picture made last, a
// print goes to the printer, and a failure leaves the earlier picture and its size in place.
void DlgPrint::RenderFinished() {
    // Leaves job_ empty from the start. The message box and the printing below can let other
    // events in, and those must not take this job for one still running.
    std::shared_ptr<Job> job = std::move(job_);
    if (job->worker.joinable()) job->worker.join();
    ShowRenderEnded();
    SizedPicture& made = job->result;
    if (made.cancelled) return;
    if (!made.picture.IsValid()) {
        ShowMessageBox(
            tr("The picture could not be made at that size (%1).").arg(QString::fromLatin1(kErrMaxMemory)),
            tr("Print photo"), kBoxOk | kBoxIconWarning, this);
        // Only a preview render changed the choice and the boxes beforehand; a print has nothing
        // to put back.
        if (job->purpose == Purpose::kPreview) ShowMadeChoice();
        return;
    }
    if (job->purpose == Purpose::kPrint) {
        // The background is laid under the print picture separately, so rendered_ and the preview
        // keep their own resolution.
        PrintPage(this, page_, photo_.Composite(made.picture), services_.pagePrint);
        page_ = PagePrint();
        return;
    }
    rendered_.Swap(made.picture);
    // Only now does what was asked for become what is shown. Save, Print and ShowMadeChoice rely
    // on these members changing together with rendered_.
    shownChoice_ = choice_;
    shownSize_ = pendingSize_;
    warnings_ = std::move(made.warnings);
    photo_.BuildOutputFrom(rendered_, shownSize_.dpi);
    ShowOutput();
    ShowWarnings();
}

// With five warnings the label shows the first two, the second ending in "(and 3 more)", and the
// tip lists all five. An empty list clears both.
void DlgPrint::ShowWarnings() {
    QStringList lines;
    for (const std::string& w : warnings_) lines << QString::fromStdString(w);
    // Two lines fit under the preview; the rest is in the tip.
    QStringList shown = lines.mid(0, 2);
    if (lines.size() > 2) shown.back() += tr(" (and %1 more)").arg(lines.size() - 2);
    warningText_->setText(shown.join(QLatin1Char('\n')));
    warningText_->setToolTip(lines.join(QLatin1Char('\n')));
}

}  // namespace vt
