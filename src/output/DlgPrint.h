#pragma once
// "Print photo": the one output window. It takes a finished picture, lets the user fill its
// see-through parts with a background and choose the output size, shows the result, and saves or
// prints it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "output/PrintPhoto.h"
#include "output/SavePictureAs.h"
#include "ui/SkinWindow.h"

class QLabel;
class QLineEdit;
class QScrollArea;

namespace vt {

class SkinButton;
class SkinLabel;

// What the window asks of the desktop; tests put their own answers in place of the dialogs.
struct OutputServices {
    AskPictureName askPictureName;
    // Prints the picture (the window as owner); the print job asks its own questions.
    std::function<void(QWidget*, const DeviceBitmap&)> print;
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
    };

    // backgroundFolder is listed once, now; currentFolder is where Save's dialog starts.
    DlgPrint(const DeviceBitmap& picture, const std::string& backgroundFolder,
             const std::string& currentFolder, OutputServices services, QWidget* parent = nullptr);
    ~DlgPrint() override;

    const PrintPhoto& photo() const { return photo_; }
    // The picture shown in the preview.
    const QLabel* preview() const { return previewPicture_; }

private:
    static const layout::Row kLayout[];
    void BuildOutputPicture();
    void ShowBackgroundPage(PrintPhoto::PageMove move);
    void ChooseBackground(int place);
    void OnSave();
    void OnPrint();

    PrintPhoto photo_;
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
