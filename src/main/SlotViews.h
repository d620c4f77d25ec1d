#pragma once
// The slots of the current template on the main window: one picture control per slot, swapping by
// dragging from one slot to another (with the pick cursor while a swap is pending) and the slot
// menu "Combination" (SlotCommands) on a right press.

#include <QCursor>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <functional>
#include <vector>

#include "canvas/SlotRecipe.h"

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

    // On a screen with more device pixels than logical ones, slots with a recipe are made again
    // at the device size on worker threads and shown so; until then, and for slots without one,
    // their pictures. Nothing is made before this is called (once the window was first painted).
    void StartSharp();

    // Called whenever a press or release may have changed whether a swap is pending.
    std::function<void()> onSwapStateChanged;

private:
    void ShowSlot(size_t slot);
    // A slot's picture made again at a view size; a null image when its recipe cannot be replayed.
    struct SharpSlotImage {
        RecipeRef recipe;
        QSize size;
        QImage image;
        bool done = false;
    };
    SharpSlotImage* FindSharp(const RecipeRef& recipe, QSize size);
    void SharpMade(const RecipeRef& recipe, QSize size, const QImage& image);

    Composition& composition_;
    SlotCommands& commands_;
    QWidget* window_;
    std::vector<PictureControl*> pictures_;
    QCursor pick_;  // drawn when first needed
    bool showingPick_ = false;
    bool sharpStarted_ = false;
    // Kept while an undo state or the clipboard still holds the recipe, so undo and redo show
    // sharp pictures at once; the ones being made are here without their image.
    std::vector<SharpSlotImage> sharp_;
    // Which controls show a sharp image rather than their picture.
    std::vector<bool> showsSharp_;
};

}  // namespace vt
