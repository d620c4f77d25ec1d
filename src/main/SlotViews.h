#pragma once
// The slots of the current template on the main window: one picture control per slot, swapping by
// dragging from one slot to another (with the pick cursor while a swap is pending) and the slot
// menu "Combination" (SlotCommands) on a right press.

#include <QCursor>
#include <QObject>
#include <QPoint>
#include <functional>
#include <vector>

class QMenu;
class QWidget;

namespace vt {

class Composition;
class PictureControl;
class SlotCommands;

class SlotViews : public QObject {
    Q_OBJECT
public:
    // The picture controls are children of window; a right press opens the commands' slot menu.
    SlotViews(Composition& composition, SlotCommands& commands, QWidget* window);

    // Shows one slot again, or with -1 every slot (a new layout: controls made or removed). True
    // when only that one slot was shown again.
    bool Sync(int slot);
    // The slot under the pointer, -1 when none.
    int SlotAt(QPoint globalPos) const;
    PictureControl* picture(int slot) const;
    size_t count() const { return pictures_.size(); }
    QMenu* menu() const;
    // The cursor every slot and the window show while a swap waits for its release.
    const QCursor& pickCursor();
    void ShowPick(bool pending);

    // Called whenever a press or release may have changed whether a swap is pending.
    std::function<void()> onSwapStateChanged;

private:
    Composition& composition_;
    SlotCommands& commands_;
    QWidget* window_;
    std::vector<PictureControl*> pictures_;
    QCursor pick_;  // drawn when first needed
    bool showingPick_ = false;
};

}  // namespace vt
