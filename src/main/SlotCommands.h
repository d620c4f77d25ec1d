#pragma once
// The commands of the slot menus: "Combination" on a slot of the template, and the same menu on the
// selected items of the free canvas. They own their menus and ids, open the photo editor and the
// print-photo window, call the composition's plain operations, and say to the user what there is
// to say. The path slot → editor → slot is one round trip: here → editor → here → composition.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "editor/DlgFilter.h"
#include "imaging/Picture.h"
#include "output/PrintSource.h"

class QMenu;
class QPoint;
class QWidget;

namespace vt {

class Composition;

// The template slots' menu commands, by their menu ids.
enum SlotCommand {
    kCmdEditPhoto = 33045,
    kCmdSaveWithFrame = 33047,
    kCmdSaveWithoutFrame = 33048,
    kCmdDelete = 33040,
    kCmdClear = 33044,
    kCmdClone = 33038,
    kCmdPaste = 33039,
    kCmdApplySameFrame = 33042,
};
// The free canvas menu's commands.
enum CanvasCommand {
    kCmdCanvasEditPhoto = 33049,
    kCmdCanvasSaveWithFrame = 33051,
    kCmdCanvasSaveWithoutFrame = 33052,
    kCmdCanvasDelete = 59146,
    kCmdCanvasClear = 59147,
};

inline constexpr const char* kShootingModeMessage = "The feature is not available in shooting mode";
inline constexpr const char* kSelectFirstMessage = "Please select a picture first !";

// The photo editor's answer: its picture, and the steps that made it from the one it was given
// (nothing when they cannot be replayed).
struct EditOutcome {
    DeviceBitmap picture;
    std::optional<std::vector<RecipeStep>> steps;
};

// The windows the commands open; tests put their own in place.
struct SlotWindows {
    // The photo editor on a picture: the edited picture on OK, nothing on cancel.
    std::function<std::optional<EditOutcome>(QWidget* owner, const DeviceBitmap& picture)> editPhoto;
    // The print-photo window on a picture, which it can make again at print size.
    std::function<void(QWidget* owner, const PrintSource& source)> printPhoto;
    // The program's message box with an OK button.
    std::function<void(QWidget* owner, const QString& text, const QString& caption)> showMessage;
    // The real windows: the photo editor (with what it opens itself) and the given print window.
    static SlotWindows Desktop(EditorServices editor,
                               std::function<void(QWidget*, const PrintSource&)> printPhoto);
};

class SlotCommands : public QObject {
    Q_OBJECT
public:
    // window owns the menus and the windows opened; shootingMode tells whether the camera is on.
    SlotCommands(Composition& composition, QWidget* window, SlotWindows windows,
                 std::function<bool()> shootingMode);
    ~SlotCommands() override;

    // The template slots' menu; each action's data is its command id.
    QMenu* slotMenu() const { return slotMenu_; }
    // A right press on a slot picks it and shows its menu at globalPos.
    void PopupSlotMenu(int slot, const QPoint& globalPos);
    void PickSlot(int slot) { pickedSlot_ = slot; }
    int pickedSlot() const { return pickedSlot_; }
    // A command of the slot menu on the picked slot.
    void RunSlotCommand(int command);

    // The free canvas's menu, owned by the caller; each action's data is its command id.
    static std::unique_ptr<QMenu> BuildCanvasMenu();
    // A command of that menu on the canvas's first selected item (or all selected, for Delete).
    void RunCanvasCommand(int command);

    // The photo editor's "Save/Print photo": its picture, with the steps that made it from the slot
    // it was opened on.
    void PrintEdited(QWidget* owner, const DeviceBitmap& picture,
                     const std::optional<std::vector<RecipeStep>>& steps);

private:
    void BuildSlotMenu();
    void Edit(int slot, bool onCanvas);
    void Print(int slot, bool withFrame);
    void Tell(const char* text, const char* caption);

    Composition& composition_;
    QWidget* window_;
    SlotWindows windows_;
    std::function<bool()> shootingMode_;
    QMenu* slotMenu_ = nullptr;
    int pickedSlot_ = -1;
    int editedSlot_ = -1;  // the slot the photo editor is open on
};

}  // namespace vt
