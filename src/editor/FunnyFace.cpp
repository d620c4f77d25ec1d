#include "editor/FunnyFace.h"

#include <algorithm>

#include "app/FileUtil.h"
#include "base/Text.h"
#include "editor/TextDraw.h"
#include "imaging/Compose.h"

namespace vt {

void PlaceSticker(Picture& base, const Picture& sticker, MixLayerData& layer) {
    if (!base.IsValid() || !sticker.IsValid()) return;
    const int W = int(base.Width()), H = int(base.Height());
    const int w = int(sticker.Width()), h = int(sticker.Height());
    // The paste counts rows from the bottom: a sticker whose top edge is -y rows below the top has
    // its bottom row at H + y - h.
    const PicturePoint at = AlignPosition(layer.nPlace, W, H, w, h, layer.x, H + layer.y - h);
    layer.x = at.x;
    layer.y = at.y + h - H;
    layer.nPlace = Align::kAt;
    Picture keyed(sticker);
    PasteWithKey(base, keyed, Align::kAt, at.x, at.y, KeyFrom::kCorner);
    layer.rcHit = {FunnyFace::kOriginX + layer.x, FunnyFace::kOriginY - layer.y,
                   FunnyFace::kOriginX + layer.x + w, FunnyFace::kOriginY - layer.y + h};
}

void PlaceText(Picture& base, MixLayerData& layer) {
    const ScreenRect measured = DrawText(base, layer.textInfo, layer.x, layer.y);
    const int w = measured.Width(), h = measured.Height();
    // The text stands where its alignment puts it around the anchor.
    int left = layer.x - w / 2;
    if (layer.textInfo.align == 0) left = layer.x;
    if (layer.textInfo.align == 2) left = layer.x - w;
    left = std::max(left, 0);
    layer.rcHit = {FunnyFace::kOriginX + left, FunnyFace::kOriginY + layer.y - h,
                   FunnyFace::kOriginX + left + w, FunnyFace::kOriginY + layer.y};
}

std::vector<std::string> ListStickerFiles(const std::string& folder) {
    std::vector<std::string> files, pictures;
    ListFolderFiles(folder, files);
    for (std::string& f : files)
        if (PictureTypeFromExtension(f) != kTypeUnknown) pictures.push_back(std::move(f));
    return pictures;
}

FunnyFace::FunnyFace(const Picture& photo, std::vector<std::string> stickerFiles)
    : photo_(photo), stickerFiles_(std::move(stickerFiles)) {
    // Layers are drawn in colour whatever the photo's depth.
    if (photo_.IsValid() && photo_.Bpp() < 24) photo_.IncreaseBpp24();
    MixLayerData layer;
    layer.bPhoto = 1;
    layer.x = lastX_;
    layer.y = lastY_;
    layers_.push_back(std::move(layer));
    selected_ = 0;
    layers_[0].bPicked = 1;
    Compose();
}

void FunnyFace::Remember() {
    // Enough for any sitting; the oldest steps go first.
    constexpr size_t kSteps = 100;
    if (undo_.size() == kSteps) undo_.erase(undo_.begin());
    undo_.push_back(Now());
    redo_.clear();
}

void FunnyFace::Back(State state) {
    layers_ = std::move(state.layers);
    lastX_ = state.lastX;
    lastY_ = state.lastY;
    selected_ = -1;
    Select(std::clamp(state.selected, 0, int(layers_.size()) - 1));
}

bool FunnyFace::Undo() {
    if (undo_.empty()) return false;
    redo_.push_back(Now());
    State state = std::move(undo_.back());
    undo_.pop_back();
    Back(std::move(state));
    return true;
}

bool FunnyFace::Redo() {
    if (redo_.empty()) return false;
    undo_.push_back(Now());
    State state = std::move(redo_.back());
    redo_.pop_back();
    Back(std::move(state));
    return true;
}

int FunnyFace::InsertLayer(MixLayerData layer) {
    Remember();
    // Right after the selected row; at the end when nothing is selected, never before the photo.
    const int row = selected_ >= 0 ? selected_ + 1 : int(layers_.size());
    layers_.insert(layers_.begin() + row, std::move(layer));
    selected_ = -1;
    Select(row);
    return row;
}

int FunnyFace::AddSticker(const std::string& path) {
    const std::string_view trimmed = Trim(path);
    if (trimmed.empty()) return -1;
    MixLayerData layer;
    layer.strSource = std::string(trimmed);
    layer.x = lastX_;
    layer.y = lastY_;
    return InsertLayer(std::move(layer));
}

int FunnyFace::AddText(const TextInfo& info) {
    MixLayerData layer;
    layer.bText = 1;
    layer.strSource = "TEXT";
    layer.x = kTextX;
    layer.y = kTextY;
    layer.textInfo = info;
    return InsertLayer(std::move(layer));
}

bool FunnyFace::Remove() {
    if (selected_ <= 0 || selected_ >= int(layers_.size())) return false;
    Remember();
    const int row = selected_;
    layers_.erase(layers_.begin() + row);
    selected_ = -1;
    Select(std::min(row, int(layers_.size()) - 1));
    return true;
}

void FunnyFace::Clear() {
    if (layers_.size() > 1) Remember();
    layers_.resize(1);
    selected_ = -1;
    Select(0);
}

void FunnyFace::Select(int row) {
    if (row < 0 || row >= int(layers_.size())) return;
    for (MixLayerData& layer : layers_) layer.bPicked = 0;
    layers_[size_t(row)].bPicked = 1;
    selected_ = row;
    Compose();
}

bool FunnyFace::HitsSelected(int x, int y) const {
    if (selected_ < 0 || selected_ >= int(layers_.size())) return false;
    const ScreenRect& r = layers_[size_t(selected_)].rcHit;
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

bool FunnyFace::Drag(int dx, int dy) {
    if (selected_ <= 0 || selected_ >= int(layers_.size())) return false;
    Remember();
    MixLayerData& layer = layers_[size_t(selected_)];
    layer.nPlace = Align::kAt;
    layer.x += dx;
    // Text anchors count rows down, sticker positions up.
    layer.y += layer.bText ? dy : -dy;
    Compose();
    return true;
}

const Picture& FunnyFace::StickerPicture(const std::string& path) {
    auto it = stickers_.find(path);
    if (it == stickers_.end()) {
        Picture picture;
        // One that cannot be read stays empty and draws nothing.
        if (!picture.Load(path, PictureTypeFromExtension(path))) picture.Destroy();
        it = stickers_.emplace(path, std::move(picture)).first;
    }
    return it->second;
}

void FunnyFace::Compose() {
    if (layers_.empty()) return;
    Picture base;
    if (layers_[0].bPhoto) {
        base = photo_;
    } else {
        base = StickerPicture(layers_[0].strSource);
        if (base.IsValid() && base.Bpp() < 24) base.IncreaseBpp24();
    }
    if (!base.IsValid()) {
        result_.Destroy();
        return;
    }
    for (size_t i = 1; i < layers_.size(); ++i) {
        MixLayerData& layer = layers_[i];
        if (!layer.bEnabled) continue;
        if (layer.bText) {
            PlaceText(base, layer);
        } else {
            const Picture& sticker = StickerPicture(layer.strSource);
            if (!sticker.IsValid()) continue;
            PlaceSticker(base, sticker, layer);
            lastX_ = layer.x;
            lastY_ = layer.y;
        }
    }
    result_ = std::move(base);
}

std::vector<std::string> FunnyFace::pagePaths() const { return pages_.Shown(stickerFiles_); }

}  // namespace vt
