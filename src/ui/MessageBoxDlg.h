#pragma once
// The program's own skinned message box, sized to its text and centred over the window that asks.

#include <QString>
#include <vector>

#include "ui/SkinWindow.h"

class QLabel;

namespace vt {

class SkinButton;
class SkinLabel;

inline constexpr int kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7;
// The type: buttons in the low four bits, the icon kind in bits 4..7.
inline constexpr unsigned kBoxOk = 0x0, kBoxOkCancel = 0x1, kBoxYesNo = 0x4;
// "Save", "Don't save" and "Cancel": yes, no and cancel (a value no older box type uses).
inline constexpr unsigned kBoxSaveDiscardCancel = 0x8;
inline constexpr unsigned kBoxIconError = 0x10, kBoxIconQuestion = 0x20, kBoxIconWarning = 0x30,
                          kBoxIconInformation = 0x40;

class MessageBoxDlg : public SkinWindow {
    Q_OBJECT
public:
    static constexpr int kDragStrip = 20;
    // parent: the window to centre on; without one, the program's main window (see SetMainWindow).
    // checkText, when given, puts a check box with that text under the message ("Don't ask again").
    MessageBoxDlg(const QString& text, const QString& caption, unsigned type, QWidget* parent,
                  const QString& checkText = QString());
    int result() const { return result_; }

    // The measures of the sizing rule, for the text in the message font.
    struct Measure {
        int e = 0, f = 0;
    };
    static Measure MeasureText(const QString& text, const QFont& font);
    // The rule itself, on the width of every line and one line height.
    static Measure MeasureWidths(const std::vector<int>& lineWidths, int lineHeight);
    // The text as the box shows it: a line wider than maxWidth is broken (between words where it
    // can be, anywhere else); past maxLines the middle lines give way to an ellipsis, so the end
    // (the question) stays.
    static QString FitText(const QString& text, const QFont& font, int maxWidth, int maxLines);

    SkinLabel* captionLabel() const { return caption_; }
    SkinLabel* messageLabel() const { return message_; }
    QLabel* iconLabel() const { return icon_; }
    SkinButton* okButton() const { return ok_; }
    SkinButton* cancelButton() const { return cancel_; }
    // "Don't save" of the three-button box; null in the others.
    SkinButton* discardButton() const { return discard_; }
    SkinButton* closeBox() const { return close_; }
    // Null when the box was made without a check text.
    SkinButton* checkBox() const { return check_; }
    bool checked() const;

private:
    void Finish(bool positive);
    void Finish(int result);
    unsigned type_;
    int result_ = kIdCancel;
    SkinLabel* caption_ = nullptr;
    SkinLabel* message_ = nullptr;
    QLabel* icon_ = nullptr;
    SkinButton* ok_ = nullptr;
    SkinButton* cancel_ = nullptr;
    SkinButton* discard_ = nullptr;
    SkinButton* close_ = nullptr;
    SkinButton* check_ = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Runs the box modally; 1 OK, 2 cancel, 6 yes ("Save"), 7 no ("Don't save").
int ShowMessageBox(const QString& text, const QString& caption, unsigned type, QWidget* parent = nullptr);
// The same with a check box under the text: the answer, and whether the box was ticked.
struct CheckedAnswer {
    int result = kIdCancel;
    bool checked = false;
};
CheckedAnswer ShowMessageBoxWithCheck(const QString& text, const QString& caption, unsigned type,
                                      const QString& checkText, QWidget* parent = nullptr);
// The window boxes without a parent centre on.
void SetMainWindow(QWidget* window);
QWidget* MainWindow();

}  // namespace vt
