#pragma once
// Funny-face layers without the window: the photo with stickers and text layers stacked on it,
// the list's selection rules, the pages of stickers from the expression folder, dragging a layer
// and composing the result.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/TextInfo.h"
#include "base/Geometry.h"
#include "base/Pages.h"
#include "imaging/Compose.h"
#include "imaging/Picture.h"

namespace vt {

// One layer: a sticker, a text or the photo itself.
struct MixLayerData {
    int32_t bEnabled = 1;
    int32_t bText = 0;
    int32_t bPhoto = 0;
    int32_t bPicked = 0;
    // Free at its position, or against an edge or corner of the photo. Placing a sticker turns it
    // back into a free position.
    Align nPlace = Align::kAt;
    // Text: the anchor, y counting rows down from the top (the box's bottom row). Sticker: the
    // left edge and y, the sticker's top edge lying -y rows below the photo's top.
    int32_t x = 0, y = 0;
    ScreenRect rcHit;  // where the layer was drawn, in window pixels with the photo's top-left at (11, 48)
    std::string strSource;  // sticker: its file; text: "TEXT"; photo: empty
    TextInfo textInfo;      // text layers only
};

// A sticker placed onto base by layer's nPlace and position: its top-left colour is see-through
// and pixels outside base are dropped. The place used is written back into the layer as a free
// position, and rcHit is set. base must hold 24 bits.
void PlaceSticker(Picture& base, const Picture& sticker, MixLayerData& layer);

// A text layer drawn onto base at its anchor; rcHit is set from the measured text.
void PlaceText(Picture& base, MixLayerData& layer);

// A sticker file read at k times the size it is shown at: a file that says a density above 96 dots an inch is
// shown at its size at 96 dpi (rounded, at least 1 pixel), any other at its own pixel size. The top-left
// colour stays exactly the see-through key: pixels are resampled from the sticker's own colours only, and a
// place mostly covered by the key stays the key. False when the file cannot be read (*why says why).
bool LoadSticker(const std::string& path, double k, Picture& sticker, std::string* why = nullptr);

// The picture files of the expression folder, in the order the file system gives them.
std::vector<std::string> ListStickerFiles(const std::string& folder);

class FunnyFace {
public:
    static constexpr int kPageSize = 12;
    static constexpr int kOriginX = 11, kOriginY = 48;  // the photo's top-left in rcHit's pixels
    static constexpr int kTextX = 40, kTextY = 40;      // where a new text layer is anchored
    using PageMove = PageRange::Move;

    // The photo becomes layer 0 and is selected; stickerFiles are the pages to choose from.
    FunnyFace(const Picture& photo, std::vector<std::string> stickerFiles);

    const std::vector<MixLayerData>& layers() const { return layers_; }
    int selected() const { return selected_; }
    const Picture& result() const { return result_; }
    const Picture& photo() const { return photo_; }
    // Where the last sticker was drawn: new stickers go there.
    int lastX() const { return lastX_; }
    int lastY() const { return lastY_; }

    // Each of these changes the layers and composes again. The row of a new layer, or -1.
    int AddSticker(const std::string& path);
    int AddText(const TextInfo& info);
    // Removing keeps the photo: nothing happens on row 0 or without a selection.
    bool Remove();
    void Clear();
    void Select(int row);
    // Whether a point in rcHit's pixels lies on the selected layer (where a drag can start).
    bool HitsSelected(int x, int y) const;
    // Moves the selected layer as the mouse moved from press to release (window pixels, y down);
    // false for the photo or without a selection.
    bool Drag(int dx, int dy);
    // Draws every enabled layer over the photo into result().
    void Compose();
    // Takes back the last change of the layers (adding, removing, clearing, moving), or does it
    // again; false when there is none. A new change drops what could be done again.
    bool Undo();
    bool Redo();
    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    // The picture of a layer's file as composed (empty when it cannot be read).
    const Picture& StickerPicture(const std::string& path);

    // False for a previous page before the first and a next one after the last.
    bool ShowPage(PageMove move) { return pages_.Step(move, int(stickerFiles_.size())); }
    int pageStart() const { return pages_.first; }
    std::vector<std::string> pagePaths() const;
    std::string PageLabel() const { return pages_.Label(int(stickerFiles_.size())); }
    const std::vector<std::string>& stickerFiles() const { return stickerFiles_; }

private:
    int InsertLayer(MixLayerData layer);
    struct State {
        std::vector<MixLayerData> layers;
        int selected, lastX, lastY;
    };
    State Now() const { return {layers_, selected_, lastX_, lastY_}; }
    void Back(State state);
    // Before each change: the layers as they were.
    void Remember();

    Picture photo_;
    Picture result_;
    std::vector<MixLayerData> layers_;
    int selected_ = -1;
    int lastX_ = 0, lastY_ = 0;
    std::vector<std::string> stickerFiles_;
    PageRange pages_{kPageSize};
    // Stickers are read once; a drag composes again and again.
    std::map<std::string, Picture> stickers_;
    std::vector<State> undo_, redo_;
};

}  // namespace vt
