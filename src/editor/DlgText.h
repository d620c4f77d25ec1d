#pragma once
// "Place text to photo": edits one text record (the text, its font and colours, the alignment and
// the rounded box behind it). The caller sets info before exec() and reads it after Accepted.

#include <QFont>

#include "app/TextInfo.h"
#include "ui/SkinWindow.h"

class QPlainTextEdit;

namespace vt {

class SkinButton;
class SkinLabel;
class SkinSlider;

// The record's font as Qt sets it: a negative height is the character height in pixels, a
// positive one the cell height.
QFont FontFromLogFont(const LogFont& font);
// What a font dialog chose, back into the record's font; the character set, the quality and the
// precision fields stay as they were. Point sizes count at 96 dots an inch, as the photo's pixels.
void TakeFont(const QFont& chosen, LogFont& font);

class DlgText : public SkinWindow {
    Q_OBJECT
public:
    static constexpr int kWidth = 400, kHeight = 300, kDragStrip = 38;
    enum Id {
        kIdOk = 1,
        kIdCancel = 2,
        kIdFont = 3,
        kIdText = 1000,
        kIdOpaque = 1003,
        kIdCentre = 1005,
        kIdLeft = 1009,
        kIdRight = 1013,
        kIdTextColor = 1073,
        kIdBoxColor = 1076,
        kIdTransparency = 1079,
        kIdRadius = 1082,
        kIdTransparencyValue = 1084,
        kIdRadiusValue = 1086,
        kIdSmooth = 1101,
        kIdClose = 1175,
        kIdTitle = 1296,
    };

    explicit DlgText(QWidget* parent = nullptr);

    TextInfo info;

    // Cancel, the close box and Escape leave info as it was when the window opened.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    static const layout::Row kLayout[];
    void ShowRecord();  // the controls from info, as the window opens; info itself is kept as given
    void ShowEditColours();
    void ShowSliderValues();
    void EnableBackground();
    void SetAlign(int align);
    void ShowAlign(int align);
    void ChooseFont();
    void ChooseColor(uint32_t& color);
    void KeepTextWithinLimit();
    void Accept();

    TextInfo opened_;
    // The last edit of the text: where it was and how many characters it put in.
    int changedAt_ = 0, changedAdded_ = 0;
    bool fitting_ = false;  // set while the window itself takes characters out
    QPlainTextEdit* edit_ = nullptr;
    SkinSlider* transparency_ = nullptr;
    SkinSlider* radius_ = nullptr;
    SkinLabel* transparencyValue_ = nullptr;
    SkinLabel* radiusValue_ = nullptr;
};

}  // namespace vt
