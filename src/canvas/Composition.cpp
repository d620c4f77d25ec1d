/*
 * Holds the slots of an assembly and every change made to them, in a fixed template or on a free
 * canvas. A slot's content (bitmaps, recipe, opacity) is kept apart from its place, so content can
 * move between slots while the rectangles stay. Most changes store new content and then call
 * RefreshSlot, which lays the frame again, makes the bitmap for display and calls Changed. In free
 * assembly the record and the canvas item at the same index belong together, so both lists must
 * grow and shrink in step.
 */
#include "canvas/Composition.h"

#include <algorithm>
#include <cstring>

#include "framing/Layouts.h"
#include "imaging/Resize.h"

namespace vt {

namespace {

// The white placeholder an emptied slot shows.
DeviceBitmap MakePlaceholder() { return MakeDeviceBitmap(MakeWhitePicture()); }

DeviceBitmap Resized(const DeviceBitmap& bitmap, const ScreenRect& r, int method) {
    // A rectangle without area gives a null bitmap, so nothing is stretched to a zero or negative
    // size.
    if (r.Width() <= 0 || r.Height() <= 0) return nullptr;
    return StretchBitmap(bitmap, uint32_t(r.Width()), uint32_t(r.Height()), method);
}

// Everything of a slot's content, without its place and picture control.
void TakeContent(ComData& to, const ComData& from) {
    to.used = from.used;
    to.framedBitmap = from.framedBitmap;
    to.unframedBitmap = from.unframedBitmap;
    to.frameBitmap = from.frameBitmap;
    to.image = from.image;
    to.opacity = from.opacity;
    to.edited = from.edited;
    to.recipe = from.recipe;
}

// The same pixels in the same layout (palettes and keys aside, which a framed picture has none of).
bool SamePixels(const Picture& a, const Picture& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.Bpp() != b.Bpp() ||
        a.RowBytes() != b.RowBytes())
        return false;
    // Bytes of a row that hold pixels, rounded up: 10 pixels of 1 bit take (10 + 7) / 8 = 2.
    // Padding after them is left out, as it may differ between equal pictures.
    const size_t used = (size_t(a.Width()) * a.Bpp() + 7) / 8;
    for (uint32_t y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.Row(y), b.Row(y), used) != 0) return false;
    return true;
}

}  // namespace

Composition::Composition() : emptySlotBitmap_(MakePlaceholder()) {}

// Bitmaps and recipes are compared by identity, not by content, which keeps the test cheap enough
// for each Note. An equal picture made anew therefore counts as a change. The working image, the
// shown bitmaps and the selection are not compared, so a difference in those alone adds no undo
// step.
bool CompositionState::SameAs(const CompositionState& other) const {
    if (templateId != other.templateId || freeAssembly != other.freeAssembly ||
        freeItemCount != other.freeItemCount || records.size() != other.records.size() ||
        items.size() != other.items.size())
        return false;
    for (size_t i = 0; i < records.size(); ++i) {
        const ComData &a = records[i], &b = other.records[i];
        if (a.used != b.used || a.framedBitmap != b.framedBitmap || a.unframedBitmap != b.unframedBitmap ||
            a.frameBitmap != b.frameBitmap || a.opacity != b.opacity || a.edited != b.edited ||
            a.rect != b.rect || a.recipe != b.recipe)
            return false;
    }
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].original != other.items[i].original || items[i].rect != other.items[i].rect)
            return false;
    return true;
}

CompositionState Composition::Save() const {
    return {templateId_, freeAssembly_, freeItemCount_, slotArray_, canvas_.items()};
}

void Composition::Restore(const CompositionState& state) {
    templateId_ = state.templateId;
    freeAssembly_ = state.freeAssembly;
    freeItemCount_ = state.freeItemCount;
    slotArray_ = state.records;
    canvas_.SetItems(state.items);
    // A swap begun before the restore holds an index into the old slots, so it is dropped.
    swapPending_ = false;
    Changed(-1);
}

void Composition::ChooseTemplate(int id) {
    // An unknown id leaves the present assembly untouched.
    if (!(id >= 0 && id < kTemplateCount) && id != kFreeAssembly) return;
    templateId_ = id;
    slotArray_.clear();
    canvas_.Clear();
    freeAssembly_ = false;
    if (id == kFreeAssembly) {
        freeAssembly_ = true;
        freeItemCount_ = 0;
    } else {
        const std::vector<ScreenRect>& rects = TemplateSlots(id);
        for (size_t i = 0; i < rects.size(); ++i) {
            ComData slot;
            slot.hasPicture = true;
            slot.rect = rects[i];
            slot.controlId = kSlotControlIdBase + int(i);
            slotArray_.push_back(std::move(slot));
        }
    }
    Changed(-1);
}

// Carries the used slots over in order and closes the gaps: with slots 0, 2 and 3 filled, their
// content lands in 0, 1 and 2 of the new template. What exceeds the new slot count stays only in
// slotBackup_. Free assembly starts with no slots, so nothing is put back there.
void Composition::SwitchLayout(int id) {
    if (id == templateId_) return;
    // The copies must be taken first, because ChooseTemplate clears slotArray_.
    slotBackup_.clear();
    for (const ComData& slot : slotArray_)
        if (slot.used) slotBackup_.push_back(slot);
    ChooseTemplate(id);
    for (size_t i = 0; i < slotArray_.size() && i < slotBackup_.size(); ++i)
        PutSlotContent(int(i), slotBackup_[i]);
}

// On the free canvas each call adds an item; in a template the picture goes to the first unused
// slot, and when all are used nothing changes.
void Composition::PlaceFramedPicture(const DeviceBitmap& framed, const DeviceBitmap& unframed,
                                     const DeviceBitmap& frame, int opacity, RecipeRef recipe) {
    if (!framed) return;
    if (freeAssembly_) {
        const int n = freeItemCount_;
        // New items fill a grid of four columns with 7 pixels between them. For n = 5 the column
        // is 1 and the row 1, so left is 96 and top 75, and the item reaches to 178 and 136.
        const int left = 7 + 89 * (n % 4), top = 7 + 68 * (n / 4);
        const ScreenRect rect{left, top, left + 82, top + 61};
        DeviceBitmap small = Resized(framed, rect, kStretchSmooth);
        // The item and its record are both appended in this branch, which keeps their indices
        // equal.
        canvas_.AddItem(rect, small);
        ++freeItemCount_;
        ComData slot;
        slot.rect = rect;
        slot.used = true;
        slot.framedBitmap = framed;
        slot.unframedBitmap = unframed;
        slot.frameBitmap = frame;
        slot.opacity = opacity;
        slot.recipe = recipe;
        slot.shown = small;
        slotArray_.push_back(std::move(slot));
        Changed(int(slotArray_.size()) - 1);
        return;
    }
    for (size_t i = 0; i < slotArray_.size(); ++i) {
        ComData& slot = slotArray_[i];
        if (slot.used) continue;
        slot.shown = Resized(framed, slot.rect, kStretchSmooth);
        slot.framedBitmap = framed;
        slot.unframedBitmap = unframed;
        slot.frameBitmap = frame;
        slot.opacity = opacity;
        slot.recipe = recipe;
        slot.used = true;
        Changed(int(i));
        return;
    }
}

// Rebuilds what a slot shows from its content. The frame is laid on the unframed picture, never on
// the last framed result, so repeated refreshes do not stack frames; only without an unframed
// picture does the framed one serve as the base.
void Composition::RefreshSlot(int index) {
    if (!ValidSlot(index)) return;
    ComData& slot = slotArray_[size_t(index)];
    if (slot.framedBitmap) {
        const Picture& base = slot.unframedBitmap ? *slot.unframedBitmap : *slot.framedBitmap;
        Picture framed = slot.frameBitmap ? ReframeSlot(base, *slot.frameBitmap, slot.opacity) : base;
        // A picture framed again as it was (a swap moves content, it does not change it) stays the
        // one it was, so that undo steps share it instead of keeping copies.
        if (!SamePixels(framed, *slot.framedBitmap)) slot.framedBitmap = MakeDeviceBitmap(std::move(framed));
        // A shot holds its frame until the slot is framed again: from now on the frame is laid.
        if (slot.recipe && !slot.recipe->frameLaid && slot.frameBitmap && !slot.edited) {
            // Undo states and other slots may share the recipe, so a changed copy takes its place.
            SlotRecipe laid = *slot.recipe;
            laid.frameLaid = true;
            slot.recipe = MakeRecipe(std::move(laid));
        }
        slot.shown = Resized(slot.framedBitmap, slot.rect, kStretchFast);
    } else {
        slot.shown = Resized(emptySlotBitmap_, slot.rect, kStretchFast);
    }
    if (freeAssembly_ && index < int(canvas_.items().size())) {
        CanvasItem& item = canvas_.items()[size_t(index)];
        // The canvas item is scaled to its own rectangle, apart from the slot's bitmap above.
        if (slot.framedBitmap) item.shown = Resized(slot.framedBitmap, item.rect, kStretchSmooth);
    }
    Changed(index);
}

void Composition::EmptySlot(int index) {
    if (!ValidSlot(index)) return;
    ComData& slot = slotArray_[size_t(index)];
    slot.used = false;
    DeviceBitmap white = Resized(emptySlotBitmap_, slot.rect, kStretchSmooth);
    // All three become the white bitmap rather than null, so an emptied slot still hands
    // RenderAssembly a picture.
    slot.framedBitmap = slot.unframedBitmap = slot.frameBitmap = white;
    slot.recipe = nullptr;
    slot.shown = white;
    Changed(index);
}

void Composition::EmptyAllSlots() {
    for (size_t i = 0; i < slotArray_.size(); ++i) EmptySlot(int(i));
}

void Composition::PutSlotContent(int index, const ComData& record) {
    if (!ValidSlot(index)) return;
    TakeContent(slotArray_[size_t(index)], record);
    RefreshSlot(index);
}

void Composition::SwapSlots(int a, int b) {
    if (!ValidSlot(a) || !ValidSlot(b) || a == b) return;
    // Copied whole, because the next line overwrites this slot's content. Rectangles and control
    // ids stay where they are, and the refreshes then scale each picture to its new slot.
    ComData first = slotArray_[size_t(a)];
    TakeContent(slotArray_[size_t(a)], slotArray_[size_t(b)]);
    TakeContent(slotArray_[size_t(b)], first);
    RefreshSlot(a);
    RefreshSlot(b);
}

void Composition::RestoreSlot(int index, const DeviceBitmap& framed, const DeviceBitmap& frame,
                              const DeviceBitmap& unframed, RecipeRef recipe) {
    if (!ValidSlot(index) || !framed) return;
    ComData& slot = slotArray_[size_t(index)];
    slot.framedBitmap = framed;
    slot.frameBitmap = frame;
    // Without an unframed picture the framed one stands in for it, giving later refreshes a base.
    slot.unframedBitmap = unframed ? unframed : framed;
    slot.recipe = std::move(recipe);
    slot.shown = Resized(framed, slot.rect, kStretchSmooth);
    slot.used = true;
    Changed(index);
}

void Composition::PressSlot(int slot) {
    // A press while a swap is pending is ignored, so the first slot pressed remains the source.
    if (!ValidSlot(slot) || swapPending_) return;
    swapPending_ = true;
    swapFrom_ = slot;
}

void Composition::ReleaseOverSlot(int slot) {
    // A release outside the valid slots leaves the swap pending; one over the source slot ends it
    // without moving anything.
    if (!swapPending_ || !ValidSlot(slot)) return;
    if (slot != swapFrom_) SwapSlots(swapFrom_, slot);
    swapPending_ = false;
}

void Composition::CloneSlot(int slot) {
    if (ValidSlot(slot)) slotClipboard_ = slotArray_[size_t(slot)];
}

// The clipboard holds a whole record, but only its content is taken, so the target keeps its own
// rectangle and control id.
void Composition::PasteSlot(int slot) { PutSlotContent(slot, slotClipboard_); }

bool Composition::ApplySameFrame(int slot) {
    if (!ValidSlot(slot) || slotArray_[size_t(slot)].edited) return false;
    const DeviceBitmap frame = slotArray_[size_t(slot)].frameBitmap;
    // This reference stays valid through the loop, which skips the source slot and never resizes
    // slotArray_.
    const RecipeRef& from = slotArray_[size_t(slot)].recipe;
    for (size_t i = 0; i < slotArray_.size(); ++i) {
        ComData& other = slotArray_[i];
        if (int(i) == slot || !other.used) continue;
        other.frameBitmap = frame;
        // The frame goes under an edited slot's steps in no recipe: such a slot, like one whose
        // frame is not known, prints from its picture.
        if (from && other.recipe && !other.edited) {
            SlotRecipe reframed = *other.recipe;
            reframed.frame = from->frame;
            // Set before RefreshSlot, which then finds the frame already laid and does not copy
            // the recipe again.
            reframed.frameLaid = true;
            other.recipe = MakeRecipe(std::move(reframed));
        } else {
            other.recipe = nullptr;
        }
        RefreshSlot(int(i));
    }
    return true;
}

void Composition::ReplaceWithEdited(int index, const DeviceBitmap& edited,
                                    const std::optional<std::vector<RecipeStep>>& steps) {
    if (!ValidSlot(index) || !edited) return;
    ComData& slot = slotArray_[size_t(index)];
    // Extends the recipe the slot had before the edit, so the order matters only up to this
    // assignment.
    slot.recipe = AfterEdit(slot.recipe, steps);
    slot.unframedBitmap = slot.framedBitmap = edited;
    slot.frameBitmap = emptySlotBitmap_;
    // Must be set before RefreshSlot, which leaves an edited slot's recipe as AfterEdit returned
    // it.
    slot.edited = true;
    if (freeAssembly_ && index < int(canvas_.items().size())) {
        CanvasItem& item = canvas_.items()[size_t(index)];
        item.shown = Resized(edited, item.rect, kStretchSmooth);
        slot.shown = item.shown;
        Changed(index);
    } else {
        RefreshSlot(index);
    }
}

void Composition::DeleteSelectedItems() {
    std::vector<ComData> kept;
    // The records are filtered while the canvas still holds its selection marks. With item 1 of
    // three selected, records 0 and 2 become 0 and 1, just as the canvas items do after
    // RemoveSelected. Records beyond the last item are kept.
    for (size_t i = 0; i < slotArray_.size(); ++i)
        if (i >= canvas_.items().size() || !canvas_.items()[i].selected)
            kept.push_back(std::move(slotArray_[i]));
    slotArray_ = std::move(kept);
    canvas_.RemoveSelected();
    Changed(-1);
}

void Composition::ClearCanvas() {
    canvas_.Clear();
    slotArray_.clear();
    Changed(-1);
}

void Composition::ApplyCanvasChanges() {
    auto& items = canvas_.items();
    for (size_t j = 0; j < items.size(); ++j) {
        CanvasItem& item = items[j];
        if (!item.selected) continue;
        const Picture* original = item.original.get();
        // Scaling starts from the original each time, so repeated resizing does not add up losses.
        if (original &&
            (int(original->Width()) != item.rect.Width() || int(original->Height()) != item.rect.Height()))
            item.shown = Resized(item.original, item.rect, kStretchSmooth);
        if (j < slotArray_.size()) {
            // RenderAssembly reads the rectangle from the record, so a moved or resized item must
            // be copied back here.
            slotArray_[j].rect = item.rect;
            slotArray_[j].shown = item.shown;
        }
    }
    Changed(-1);
}

Picture Composition::RenderAssembly() const {
    std::vector<AssemblyPiece> pieces;
    for (const ComData& slot : slotArray_) pieces.push_back({slot.rect, slot.framedBitmap});
    // The qualifier selects the free function; the bare name would find this method instead.
    return vt::RenderAssembly(pieces, freeAssembly_);
}

}  // namespace vt
