/*
 * Turns menu choices into calls on the composition and on replaceable window functions. A slot
 * menu command acts on the slot picked before the menu opened, while a canvas command looks up the
 * first selected item when it runs. Both paths check the index against the current slots and then
 * share Edit and Print. Edit notes the slot being edited for as long as the editor is open, which
 * lets PrintEdited tie the editor's picture to that slot.
 */
#include "main/SlotCommands.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include "app/ZembraApp.h"
#include "canvas/Composition.h"
#include "main/DlgZembra.h"
#include "main/PrintSources.h"
#include "main/SharpPictures.h"
#include "ui/MessageBoxDlg.h"

namespace vt {

SlotWindows SlotWindows::Desktop(EditorServices editor,
                                 std::function<void(QWidget*, const PrintSource&)> printPhoto) {
    SlotWindows w;
    w.editPhoto = [editor = std::move(editor)](QWidget* owner,
                                               const DeviceBitmap& picture) -> std::optional<EditOutcome> {
        // In the main window the slot's recipe lets the preview show the picture at the screen's
        // device pixels.
        EditorServices services = editor;
        // Set on this call's copy of the services, so the next picture edited does not inherit it.
        // With any other owner, renderAt stays as it was given.
        if (auto* main = qobject_cast<DlgZembra*>(owner))
            services.renderAt = SlotRenderAt(main->composition(), picture);
        DlgFilter window(picture, std::move(services), owner);
        if (window.exec() != QDialog::Accepted) return std::nullopt;
        return EditOutcome{window.photoBitmap(), RecipeSteps(window.edit().Steps())};
    };
    w.printPhoto = std::move(printPhoto);
    w.showMessage = [](QWidget* owner, const QString& text, const QString& caption) {
        ShowMessageBox(text, caption, kBoxOk, owner);
    };
    return w;
}

SlotCommands::SlotCommands(Composition& composition, QWidget* window, SlotWindows windows,
                           std::function<bool()> shootingMode)
    : QObject(window),
      composition_(composition),
      window_(window),
      windows_(std::move(windows)),
      shootingMode_(std::move(shootingMode)) {
    BuildSlotMenu();
}

SlotCommands::~SlotCommands() = default;

void SlotCommands::BuildSlotMenu() {
    slotMenu_ = new QMenu(window_);
    slotMenu_->setTitle("Combination");
    const auto addCommand = [this](QMenu* menu, const QString& text, int command) {
        QAction* a = menu->addAction(text);
        a->setData(command);
        // The action carries only its command; the slot is read from pickedSlot_ when it fires, so
        // one menu serves all slots.
        connect(a, &QAction::triggered, this, [this, command] { RunSlotCommand(command); });
    };
    addCommand(slotMenu_, "&Edit photo", kCmdEditPhoto);
    QMenu* save = slotMenu_->addMenu("Save photo");
    addCommand(save, "With frame", kCmdSaveWithFrame);
    addCommand(save, "Without frame", kCmdSaveWithoutFrame);
    slotMenu_->addSeparator();
    addCommand(slotMenu_, "&Delete", kCmdDelete);
    addCommand(slotMenu_, "&Clear", kCmdClear);
    slotMenu_->addSeparator();
    addCommand(slotMenu_, "C&lone", kCmdClone);
    addCommand(slotMenu_, "&Paste", kCmdPaste);
    addCommand(slotMenu_, "&Apply same frame", kCmdApplySameFrame);
}

std::unique_ptr<QMenu> SlotCommands::BuildCanvasMenu() {
    // No parent: the caller owns it, even should its window go while the menu is open.
    auto menu = std::make_unique<QMenu>(tr("Combination"));
    // Unlike the slot menu's actions, these are connected to nothing here: the caller passes the
    // chosen action's data to RunCanvasCommand.
    auto add = [](QMenu* to, const QString& text, int command) { to->addAction(text)->setData(command); };
    add(menu.get(), tr("&Edit Photo"), kCmdCanvasEditPhoto);
    QMenu* save = menu->addMenu(tr("Save Photo"));
    add(save, tr("With frame"), kCmdCanvasSaveWithFrame);
    add(save, tr("Without frame"), kCmdCanvasSaveWithoutFrame);
    add(menu.get(), tr("Delete"), kCmdCanvasDelete);
    add(menu.get(), tr("Clear"), kCmdCanvasClear);
    return menu;
}

void SlotCommands::PopupSlotMenu(int slot, const QPoint& globalPos) {
    // popup returns at once and the command comes later, so the pick must be in place first and
    // must outlast this call.
    pickedSlot_ = slot;
    slotMenu_->popup(globalPos);
}

void SlotCommands::Tell(const char* text, const char* caption) {
    if (windows_.showMessage)
        windows_.showMessage(window_, QString::fromLatin1(text), QString::fromLatin1(caption));
}

void SlotCommands::Print(int slot, bool withFrame) {
    const PrintSource source = SlotPrintSource(composition_, slot, withFrame);
    if (windows_.printPhoto && source.picture) windows_.printPhoto(window_, source);
}

// Meant to be called from inside the open editor, while editedSlot_ names its slot; at other times
// -1 is passed on.
void SlotCommands::PrintEdited(QWidget* owner, const DeviceBitmap& picture,
                               const std::optional<std::vector<RecipeStep>>& steps) {
    if (!windows_.printPhoto || !picture) return;
    windows_.printPhoto(owner, EditedPrintSource(picture, composition_, editedSlot_, steps));
}

// The index is used unchecked here, so callers must have tested it against the slots, as both
// command handlers do.
void SlotCommands::Edit(int slot, bool onCanvas) {
    // This reference may dangle once the editor has run, since the slots can change meanwhile.
    // That is why the bitmap is copied out first and only the index is used afterwards.
    const ComData& record = composition_.slotArray()[size_t(slot)];
    if (!record.used || !windows_.editPhoto) return;
    composition_.CancelSwap();
    // The bitmaps are never changed in place, so cancelling needs nothing restored.
    const DeviceBitmap picture = record.framedBitmap;
    editedSlot_ = slot;
    const std::optional<EditOutcome> edited = windows_.editPhoto(window_, picture);
    // Reset before any of the returns below, so that a cancelled edit leaves no slot marked as
    // being edited.
    editedSlot_ = -1;
    // The editor is modal, but the slot may have gone meanwhile (a layout switched from a timer).
    if (slot >= int(composition_.slotArray().size())) return;
    if (!edited || !edited->picture) {
        if (!onCanvas) composition_.RefreshSlot(slot);
        return;
    }
    composition_.ReplaceWithEdited(slot, edited->picture, edited->steps);
}

void SlotCommands::RunSlotCommand(int command) {
    const int picked = pickedSlot_;
    // Covers both no pick yet (-1) and a pick left over from a layout with more slots; either way
    // the command does nothing.
    if (picked < 0 || picked >= int(composition_.slotArray().size())) return;
    const ComData& slot = composition_.slotArray()[size_t(picked)];
    switch (command) {
        case kCmdEditPhoto:
            Edit(picked, false);
            break;
        case kCmdSaveWithFrame:
            if (slot.used) Print(picked, true);
            break;
        case kCmdSaveWithoutFrame:
            // An unset shootingMode_ counts as not shooting. The mode is tested before the slot,
            // so the message appears for an empty slot too.
            if (shootingMode_ && shootingMode_()) {
                Tell(kShootingModeMessage, kProductName);
            } else if (slot.used) {
                Print(picked, false);
            }
            break;
        // From here on the index goes to the composition without a test of used, so an empty slot
        // reaches these operations as well.
        case kCmdDelete:
            composition_.EmptySlot(picked);
            break;
        case kCmdClear:
            composition_.EmptyAllSlots();
            break;
        case kCmdClone:
            composition_.CloneSlot(picked);
            break;
        case kCmdPaste:
            composition_.PasteSlot(picked);
            break;
        case kCmdApplySameFrame:
            composition_.ApplySameFrame(picked);
            break;
        default:
            break;
    }
}

void SlotCommands::RunCanvasCommand(int command) {
    // The canvas index is used directly in slotArray, so items and records must keep the same
    // order.
    const int selected = composition_.canvas().FirstSelected();
    if (selected < 0 || selected >= int(composition_.slotArray().size())) {
        // Comes before the switch, so every command needs a selection, even Clear, which does not
        // use the selected index.
        Tell(kSelectFirstMessage, "Information");
        return;
    }
    const ComData& slot = composition_.slotArray()[size_t(selected)];
    switch (command) {
        case kCmdCanvasEditPhoto:
            Edit(selected, true);
            break;
        case kCmdCanvasSaveWithFrame:
            if (slot.used) Print(selected, true);
            break;
        case kCmdCanvasSaveWithoutFrame:
            if (slot.used) Print(selected, false);
            break;
        case kCmdCanvasDelete:
            composition_.DeleteSelectedItems();
            break;
        case kCmdCanvasClear:
            composition_.ClearCanvas();
            break;
        default:
            break;
    }
}

}  // namespace vt
