#pragma once
// "Print photo": the one output window. It takes a finished picture, lets the user fill its
// see-through parts with a background and choose the output size, shows the result, and saves or
// prints it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "output/OutputSize.h"
#include "output/PrintBitmap.h"
#include "output/PrintPhoto.h"
#include "output/SavePictureAs.h"
#include "ui/SkinWindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QScrollArea;
class QTimer;

namespace vt {

class SkinButton;
class SkinLabel;

// What the window asks of the desktop; tests put their own answers in place of the dialogs.
struct OutputServices {
    AskPictureName askPictureName;
    // Prints the picture as shown (the window as owner); the print job asks its own questions.
    std::function<void(QWidget*, const DeviceBitmap&)> print;
    // The print dialog and messages of a print on one page (the paper sizes).
    PrintServices pagePrint;
    // The default printer's printable area, for "Full page".
    std::function<Paper()> printableArea;
    static OutputServices Desktop();
};

class DlgPrint : public SkinWindow {
    Q_OBJECT
public:
    static constexpr int kWidth = 700, kHeight = 600, kDragStrip = 38;
    enum Id {
        kIdTitle = 1296,
        kIdClose = 1175,
        kIdPreview = 1094,
        kIdWidthLabel = 1312,
        kIdHeightLabel = 1313,
        kIdWidth = 1306,
        kIdHeight = 1307,
        kIdApplySize = 1308,
        kIdClearBack = 1136,
        kIdSave = 1135,
        kIdPrint = 1,
        kIdCancel = 2,
        kIdFirstBackground = 1284,
        kIdFirstPage = 1316,
        kIdPreviousPage = 1317,
        kIdPageLabel = 1297,
        kIdNextPage = 1204,
        kIdLastPage = 1091,
        // The output sizes beyond the picture as shown.
        kIdOutput = 1400,
        kIdUnit = 1401,
        kIdDpi = 1402,
        kIdDpiLabel = 1403,
        kIdKeepProportions = 1404,
        kIdKeepLabel = 1405,
        kIdProgress = 1406,
        kIdStop = 1407,
        kIdWarnings = 1408,
    };
    // A render that takes longer than this shows its progress and can be stopped.
    static constexpr int kProgressDelayMs = 500;

    // backgroundFolder is listed once, now; currentFolder is where Save's dialog starts.
    DlgPrint(const PrintSource& source, const std::string& backgroundFolder, const std::string& currentFolder,
             OutputServices services, QWidget* parent = nullptr);
    DlgPrint(const DeviceBitmap& picture, const std::string& backgroundFolder,
             const std::string& currentFolder, OutputServices services, QWidget* parent = nullptr);
    ~DlgPrint() override;

    const PrintPhoto& photo() const { return photo_; }
    // The picture shown in the preview.
    const QLabel* preview() const { return previewPicture_; }
    OutputChoice choice() const { return choice_; }
    // The size of the output picture on paper (the choices other than "As shown").
    const PrintSize& outputSize() const { return shownSize_; }
    // The lines that name what prints below the resolution asked.
    const std::vector<std::string>& warnings() const { return warnings_; }
    // Whether a render is running (the preview or a print waits for it).
    bool rendering() const { return job_ != nullptr; }
    // Whether the preview as shown is still being made at the screen's device pixels.
    bool sharpening() const { return sharp_ != nullptr; }
    // Escape, Cancel and the close box stop a render first; the window closes at the next.
    void reject() override;

private:
    static const layout::Row kLayout[];
    struct Job;
    enum class Purpose { kPreview, kPrint };

    QWidget* MakeOwnControl(const layout::Row& row);
    void BuildOutputPicture();
    void ShowOutput();
    void ShowBackgroundPage(PrintPhoto::PageMove move);
    void ChooseBackground(int place);
    void OnSave();
    void OnPrint();
    void OnChoice(int index);
    void OnApplySize();
    void ApplyRenderedSize(PrintSize size);
    void ShowSize(const PrintSize& size);
    void SetSizeControls();
    // Renders at size (the preview) or for the page prepared (a print) on a worker thread.
    void StartRender(uint32_t width, uint32_t height, int dpi, Purpose purpose);
    void StopRender();
    // The progress bar and Stop gone, Save, Print and Apply size back.
    void ShowRenderEnded();
    // Back to the choice and size of the picture shown (a size refused, a render stopped or failed).
    void ShowMadeChoice();
    void PollRender();
    void RenderFinished();
    void ShowWarnings();
    void StartSharpPreview();
    void StopSharpPreview();
    double Aspect() const;

    PrintPhoto photo_;
    RenderAtSize render_;
    OutputChoice choice_ = OutputChoice::kAsShown;
    LengthUnit unit_ = LengthUnit::kMm;
    // The output picture's size on paper and its choice, as last made; the boxes go back to them
    // when a render is stopped.
    PrintSize shownSize_;
    PrintSize pendingSize_;  // the size being made
    OutputChoice shownChoice_ = OutputChoice::kAsShown;
    // The boxes' texts under "As shown", kept while another choice is made.
    QString asShownWidth_ = QStringLiteral("361"), asShownHeight_ = QStringLiteral("278");
    Picture rendered_;  // the last render, laid again on another background
    std::vector<std::string> warnings_;
    std::shared_ptr<Job> job_;
    std::shared_ptr<Job> sharp_;  // the preview as shown, at the screen's device pixels
    bool canRender_ = false;      // the caller can make the picture again from its originals
    PagePrint page_;
    QTimer* poll_ = nullptr;
    QComboBox* outputBox_ = nullptr;
    QComboBox* unitBox_ = nullptr;
    QLineEdit* dpiEdit_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* warningText_ = nullptr;
    std::string currentFolder_;
    OutputServices services_;
    QScrollArea* previewArea_ = nullptr;
    QLabel* previewPicture_ = nullptr;
    QLineEdit* widthEdit_ = nullptr;
    QLineEdit* heightEdit_ = nullptr;
    SkinLabel* pageLabel_ = nullptr;
    std::vector<SkinButton*> backgrounds_;
};

}  // namespace vt
