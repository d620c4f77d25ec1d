/*
 * Shows the composition's slots as picture controls and turns mouse presses on them into swaps and
 * menu calls. Sync is the way in: it matches the controls to the slots and has ShowSlot set place
 * and picture. On a dense screen ShowSlot also starts a worker job for a sharp image, and
 * SharpMade stores the result and calls ShowSlot again for the slots that match. The entries in
 * sharp_ tie the two halves together.
 */
#include "main/SlotViews.h"

#include <QWidget>

#include "canvas/Composition.h"
#include "main/SharpPictures.h"
#include "main/SlotCommands.h"
#include "ui/PictureImage.h"
#include "ui/Resources.h"
#include "ui/SkinControls.h"

namespace vt {

SlotViews::SlotViews(Composition& composition, SlotCommands& commands, QWidget* window)
    : QObject(window), composition_(composition), commands_(commands), window_(window) {}

QMenu* SlotViews::menu() const { return commands_.slotMenu(); }

bool SlotViews::Sync(int slot) {
    const auto& list = composition_.slotArray();
    // Both sizes are checked, because the composition may already have a new number of slots while
    // the controls still follow the older one. Such a slot falls through to the full pass.
    if (slot >= 0 && size_t(slot) < list.size() && size_t(slot) < pictures_.size()) {
        ShowSlot(size_t(slot));
        return true;
    }
    // The layout changed or every slot did: one picture control per slot, in slot order.
    while (pictures_.size() > list.size()) {
        // Controls come and go only at the end, so the one at index i keeps the id
        // kSlotControlIdBase + i, from which the handlers below get the slot back.
        delete pictures_.back();
        pictures_.pop_back();
    }
    for (size_t i = 0; i < list.size(); ++i) {
        if (i == pictures_.size()) {
            auto* picture = new PictureControl(kSlotControlIdBase + int(i), window_);
            connect(picture, &PictureControl::leftPressed, this, [this](int id) {
                // The slot pressed is the one the Delete button acts on, as the one a swap starts from.
                if (!composition_.swapPending()) commands_.PickSlot(id - kSlotControlIdBase);
                composition_.PressSlot(id - kSlotControlIdBase);
                if (onSwapStateChanged) onSwapStateChanged();
            });
            connect(picture, &PictureControl::leftReleased, this, [this](int, QPoint globalPos) {
                // The id passed is that of the control sending the signal, so the slot under the
                // pointer is looked up by screen position instead.
                const int over = SlotAt(globalPos);
                if (over < 0) return;  // the swap stays pending until a release over a slot
                composition_.ReleaseOverSlot(over);
                if (onSwapStateChanged) onSwapStateChanged();
            });
            connect(picture, &PictureControl::rightPressed, this, [this](int id, QPoint globalPos) {
                commands_.PopupSlotMenu(id - kSlotControlIdBase, globalPos);
            });
            // ShowPick reaches only the controls that exist when a swap starts, so one made during
            // a swap takes the cursor here.
            if (showingPick_) picture->setCursor(pickCursor());
            pictures_.push_back(picture);
            picture->show();
        }
        ShowSlot(i);
    }
    return false;
}

void SlotViews::ShowSlot(size_t slot) {
    const ComData& data = composition_.slotArray()[slot];
    PictureControl* control = pictures_[slot];
    control->setGeometry(ToQRect(data.rect));
    showsSharp_.resize(pictures_.size(), false);
    QImage sharp;
    const double ratio = SharpRatio(window_);
    if (ratio > 1.0 && data.used && data.recipe && data.framedBitmap && data.shown) {
        const QSize size(data.rect.Width(), data.rect.Height());
        if (const SharpSlotImage* made = FindSharp(data.recipe, size)) {
            sharp = made->image;
        } else if (sharpStarted_) {
            // The entry goes in before the job starts, with no image yet. Later calls for the same
            // recipe and size find it and start no second job. A recipe that yields a null image
            // is found too, so it is not tried again.
            sharp_.push_back({data.recipe, size, QImage(), false});
            const QSize picture(int(data.framedBitmap->Width()), int(data.framedBitmap->Height()));
            MakeSharpLater<SlotViews, QImage>(
                this,
                [recipe = data.recipe, picture, size, ratio] {
                    return SharpSlot(*recipe, picture, size, ratio);
                },
                [this, recipe = data.recipe, size](QImage image) { SharpMade(recipe, size, image); });
        }
    }
    if (!sharp.isNull()) {
        control->setPicture(data.shown, sharp);
    } else if (showsSharp_[slot] && control->picture() == data.shown) {
        // The same picture would keep the sharp image it was shown with.
        control->setPicture(data.shown, data.shown ? ToQImage(*data.shown) : QImage());
    } else {
        control->setPicture(data.shown);
    }
    showsSharp_[slot] = !sharp.isNull();
}

SlotViews::SharpSlotImage* SlotViews::FindSharp(const RecipeRef& recipe, QSize size) {
    for (SharpSlotImage& made : sharp_)
        if (made.recipe == recipe && made.size == size) return &made;
    return nullptr;
}

void SlotViews::SharpMade(const RecipeRef& recipe, QSize size, const QImage& image) {
    // Recipes nothing else holds any more (no slot, undo state or clipboard) are let go.
    std::erase_if(sharp_,
                  [](const SharpSlotImage& made) { return made.done && made.recipe.use_count() == 1; });
    // Looked up after the erase, which moves entries within the vector; a pointer taken earlier
    // could point at the wrong one.
    SharpSlotImage* made = FindSharp(recipe, size);
    if (!made) return;
    made->image = image;
    made->done = true;
    const auto& list = composition_.slotArray();
    // Several slots may hold the same recipe, and a slot resized since the request has no match
    // here.
    for (size_t i = 0; i < pictures_.size() && i < list.size(); ++i)
        if (list[i].recipe == recipe && QSize(list[i].rect.Width(), list[i].rect.Height()) == size)
            ShowSlot(i);
}

void SlotViews::StartSharp() {
    if (sharpStarted_) return;
    sharpStarted_ = true;
    for (size_t i = 0; i < pictures_.size() && i < composition_.slotArray().size(); ++i) ShowSlot(i);
}

int SlotViews::SlotAt(QPoint globalPos) const {
    for (size_t i = 0; i < pictures_.size(); ++i) {
        const PictureControl* slot = pictures_[i];
        if (slot->isVisible() && slot->rect().contains(slot->mapFromGlobal(globalPos))) return int(i);
    }
    return -1;
}

PictureControl* SlotViews::picture(int slot) const {
    return slot >= 0 && size_t(slot) < pictures_.size() ? pictures_[size_t(slot)] : nullptr;
}

const QCursor& SlotViews::pickCursor() {
    // A default QCursor has the arrow shape, so the first call builds the cursor. Once pick_ holds
    // a bitmap cursor it is returned as it is.
    if (pick_.shape() != Qt::BitmapCursor) pick_ = res::ResourceCursor(res::kPickCursor);
    return pick_;
}

void SlotViews::ShowPick(bool pending) {
    // Hover moves come often; the slots change their cursor only when a swap starts or ends.
    if (pending == showingPick_) return;
    showingPick_ = pending;
    for (PictureControl* slot : pictures_) {
        if (pending)
            slot->setCursor(pickCursor());
        else
            slot->unsetCursor();
    }
}

}  // namespace vt
