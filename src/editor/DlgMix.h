#pragma once
// "Funny face": stickers and text layers stacked on a photo of the photo editor, listed with
// thumbnails, dragged with the mouse, and the composed picture handed back on "Ok".

#include <QImage>
#include <QPixmap>
#include <functional>

#include "editor/EditRecipe.h"
#include <optional>
#include <string>
#include <vector>

#include "app/TextInfo.h"
#include "editor/FunnyFace.h"
#include "ui/SkinWindow.h"

class QListWidget;
class QScrollBar;

namespace vt {

class SkinButton;
class SkinLabel;

// What the window asks of the desktop; tests put their own answers in place of the dialogs.
struct MixServices {
    // One picture file to open; empty on cancel.
    std::function<QString(QWidget*, const QString& caption, const QString& folder, const QString& filter)>
        openFile;
    // Lets the user edit a text record; true when it was confirmed.
    std::function<bool(QWidget*, TextInfo&)> editText;
    static MixServices Desktop();
};

class DlgMix : public SkinWindow {
    Q_OBJECT
public:
    static constexpr int kWidth = 456, kHeight = 490, kDragStrip = 29;
    static constexpr int kThumbWidth = 80, kThumbHeight = 60;
    enum Id {
        kIdTitle = 1296,
        kIdClose = 1175,
        kIdPreview = 1094,
        kIdScrollX = 1105,
        kIdScrollY = 1106,
        kIdLayers = 1127,
        kIdText = 1129,
        kIdRemove = 1130,
        kIdClear = 1134,
        kIdSelectFace = 1108,
        kIdOk = 1135,
        kIdFirstPage = 1271,
        kIdPriorPage = 1124,
        kIdNextPage = 1125,
        kIdLastPage = 1272,
        kIdPageLabel = 1297,
        kIdFirstSticker = 1284,
    };

    // textInfo is the program's current text record: a confirmed text layer's record becomes it.
    // browseFolder is where "Select funny face" starts.
    DlgMix(const DeviceBitmap& photo, const std::string& expressionFolder, const std::string& browseFolder,
           TextInfo& textInfo, MixServices services, QWidget* parent = nullptr);
    ~DlgMix() override;

    const FunnyFace& face() const { return face_; }
    // The photo with every layer: valid after "Ok".
    const Picture& result() const { return face_.result(); }
    // The window pixel where the picture's top-left pixel is shown now.
    QPoint pictureOrigin() const;
    // The resource number of the cursor shown over the preview, 0 for the ordinary one.
    int layerCursor() const { return cursorId_; }

protected:
    void paintContent(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Pictures dropped from a file manager become stickers, as "Select funny face" makes them.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    static const layout::Row kLayout[];
    void ShowStickerPage(FunnyFace::PageMove move);
    void ChooseSticker(int place);
    void AddSticker(const std::string& path);
    void OnText();
    void OnSelectFace();
    void OnRemove();
    // Ctrl+Z, and Ctrl+Shift+Z or Ctrl+Y.
    void UndoStep(bool redo);
    void OnClear();
    // Shows the last composition, with scroll bars when it is larger than the preview.
    void ShowResult();
    // The list again from the thumbnails, the model's selection current.
    void ShowLayers();
    QPixmap Thumbnail(const MixLayerData& layer);
    bool OverSelected(const QPoint& windowPoint) const;
    void SetLayerCursor(int id);

    FunnyFace face_;
    std::string browseFolder_;
    TextInfo& textInfo_;
    MixServices services_;
    QListWidget* list_ = nullptr;
    std::vector<QPixmap> thumbnails_;  // one per layer, in the list's order
    std::vector<SkinButton*> stickers_;
    SkinLabel* pageLabel_ = nullptr;
    QScrollBar* scrollX_ = nullptr;
    QScrollBar* scrollY_ = nullptr;
    QImage shown_;
    QRect view_;  // the part of the preview the picture is shown in
    bool dragging_ = false;
    QPoint pressPoint_;
    int cursorId_ = 0;
};

// Opens the window on the photo with the program's expression folder and text record; the composed
// picture after "Ok", nothing when the window was closed.
std::optional<FunnyFaceOutcome> RunFunnyFace(QWidget* parent, const DeviceBitmap& photo);

}  // namespace vt
