#include "main/SlotViews.h"

#include <QWidget>

#include "canvas/Composition.h"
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
    if (slot >= 0 && size_t(slot) < list.size() && size_t(slot) < pictures_.size()) {
        pictures_[size_t(slot)]->setGeometry(ToQRect(list[size_t(slot)].rect));
        pictures_[size_t(slot)]->setPicture(list[size_t(slot)].shown);
        return true;
    }
    // The layout changed or every slot did: one picture control per slot, in slot order.
    while (pictures_.size() > list.size()) {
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
                const int over = SlotAt(globalPos);
                if (over < 0) return;  // the swap stays pending until a release over a slot
                composition_.ReleaseOverSlot(over);
                if (onSwapStateChanged) onSwapStateChanged();
            });
            connect(picture, &PictureControl::rightPressed, this, [this](int id, QPoint globalPos) {
                commands_.PopupSlotMenu(id - kSlotControlIdBase, globalPos);
            });
            if (showingPick_) picture->setCursor(pickCursor());
            pictures_.push_back(picture);
            picture->show();
        }
        pictures_[i]->setGeometry(ToQRect(list[i].rect));
        pictures_[i]->setPicture(list[i].shown);
    }
    return false;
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
