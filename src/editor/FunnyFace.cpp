#include "editor/FunnyFace.h"

#include <algorithm>
#include <cmath>

#include "app/FileUtil.h"
#include "base/Text.h"
#include "editor/TextDraw.h"
#include "imaging/Compose.h"
#include "imaging/Resize.h"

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

namespace {

// One side as shown: a file denser than a screen's 96 dpi at its size on such a screen.
double ShownSide(uint32_t pixels, double density) {
    return density > 96 ? std::max(1.0, std::round(pixels * 96.0 / density)) : double(pixels);
}

// k times a shown side, in whole pixels; far past any picture limit it stays far past it.
uint32_t TimesK(double shown, double k) {
    return uint32_t(std::clamp(std::round(shown * k), 1.0, double(UINT32_MAX)));
}

}  // namespace

bool LoadSticker(const std::string& path, double k, Picture& sticker, std::string* why) {
    if (!(k > 0) || !std::isfinite(k)) {
        if (why) *why = "no size to read it at";
        return false;
    }
    Picture file;
    if (!file.Load(path, PictureTypeFromExtension(path))) {
        if (why) *why = ReadFailure(file);
        return false;
    }
    const uint32_t w = TimesK(ShownSide(file.Width(), file.DensityX()), k);
    const uint32_t h = TimesK(ShownSide(file.Height(), file.DensityY()), k);
    if (w == file.Width() && h == file.Height()) {
        sticker.Swap(file);
        return true;
    }
    const Rgba key = file.PixelColor(0, file.Height() - 1);
    Picture sized;
    if (!ResampleKeepingKey(file, sized, w, h, key)) {
        if (why) *why = ReadFailure(sized);
        return false;
    }
    // Artwork that reaches into the corner must not take the key's place there.
    sized.SetPixelColor(0, h - 1, key);
    // The density the shown size stands for, so the picture prints as large as it shows.
    sized.SetDensity(std::min(file.DensityX(), 96.0) * k, std::min(file.DensityY(), 96.0) * k);
    sticker.Swap(sized);
    return true;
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
        if (!LoadSticker(path, 1, picture)) picture.Destroy();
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
