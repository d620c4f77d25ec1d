/*
 * Finds a picture's thumbnail among PNG files named by the MD5 of the picture's URI, and makes and
 * saves one when none fits. Get works out the URI and the cached path; ReadCached accepts the
 * stored file only if the URI and time written inside it match the picture as it is now. Otherwise
 * Get scales the picture down and passes it to Store. TextChunk writes the two keys into the PNG
 * and ReadThumbnailKeys takes them out again, so both must agree on the chunk layout.
 */
#include "library/ThumbnailCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <string_view>
#include <vector>

#include "app/FileUtil.h"
#include "app/Platform.h"
#include "base/Md5.h"
#include "base/PosixFile.h"
#include "base/Text.h"
#include "imaging/Resize.h"
#include "imaging/codecs/ByteReader.h"

namespace vt {

namespace {

// A 256-pixel thumbnail with alpha is a few hundred kilobytes at most; anything far larger in
// the cache is not one of ours or the desktop's, and is not read.
constexpr size_t kMaxThumbnailBytes = 8u << 20;
constexpr uint8_t kPngSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

// A PNG text chunk: keyword, a zero byte, the text.
std::vector<uint8_t> TextChunk(std::string_view key, std::string_view text) {
    std::vector<uint8_t> chunk;
    // The length counts only the data: the "Software" chunk below has 8 + 1 + 12 = 21.
    codecs::Put32BE(chunk, uint32_t(key.size() + 1 + text.size()));
    for (char c : std::string_view("tEXt")) chunk.push_back(uint8_t(c));
    chunk.insert(chunk.end(), key.begin(), key.end());
    chunk.push_back(0);
    chunk.insert(chunk.end(), text.begin(), text.end());
    // The checksum covers type and data but not the length field, hence the 4 bytes skipped.
    codecs::Put32BE(chunk, uint32_t(crc32(crc32(0L, Z_NULL, 0), chunk.data() + 4, uInt(chunk.size() - 4))));
    return chunk;
}

// Whole seconds, as the convention writes them; a fraction some writers add is ignored.
bool ParseSeconds(std::string_view text, int64_t& seconds) {
    size_t at = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) ++at;
    // Empty text and a lone "-" hold no number.
    if (at == text.size()) return false;
    int64_t value = 0;
    for (; at < text.size() && text[at] != '.'; ++at) {
        // Tested before multiplying: with value at most (INT64_MAX - 9) / 10, value * 10 + 9 still
        // fits.
        if (text[at] < '0' || text[at] > '9' || value > (INT64_MAX - 9) / 10) return false;
        value = value * 10 + (text[at] - '0');
    }
    // The dropped fraction must still be digits: "12.5" gives 12, "12.x" fails.
    for (size_t i = at + (at < text.size()); i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    seconds = negative ? -value : value;
    return true;
}

}  // namespace

std::string FileUri(const std::string& absolutePath) {
    return "file://" + PercentEncode(absolutePath, "-_.!~*'()$&+,=:@/");
}

ThumbnailKeys ReadThumbnailKeys(const std::vector<uint8_t>& png) {
    ThumbnailKeys keys;
    if (png.size() < 8 || !std::equal(png.begin(), png.begin() + 8, kPngSignature)) return keys;
    // A chunk is 12 bytes plus its data: length, type and checksum of 4 bytes each. The length is
    // checked against what remains, so at never passes the end and the unsigned subtraction cannot
    // wrap.
    for (size_t at = 8; png.size() - at >= 12;) {
        const size_t length = codecs::Get32BE(&png[at]);
        if (length > png.size() - at - 12) break;
        const std::string_view type(reinterpret_cast<const char*>(&png[at + 4]), 4);
        if (type == "IEND") break;
        if (type == "tEXt") {
            const std::string_view data(reinterpret_cast<const char*>(&png[at + 8]), length);
            const size_t zero = data.find('\0');
            if (zero != std::string_view::npos) {
                const std::string_view key = data.substr(0, zero), text = data.substr(zero + 1);
                if (key == "Thumb::URI") keys.uri = std::string(text);
                // A time that does not parse counts as a missing one.
                if (key == "Thumb::MTime" && !ParseSeconds(text, keys.mtime)) keys.mtime = 0;
            }
        }
        at += 12 + length;
    }
    return keys;
}

ThumbnailCache::ThumbnailCache(std::string root) : root_(std::move(root)) {
    // The closing slash lets PathForUri append directly, and keeps the prefix test in Get from
    // taking "/c/thumbnails2/a.png" for a file under "/c/thumbnails".
    if (!root_.empty() && root_.back() != '/') root_ += '/';
}

std::string ThumbnailCache::DefaultRoot() { return UserCacheHome() + "thumbnails/"; }

std::string ThumbnailCache::PathFor(const std::string& file, ThumbnailSize size) const {
    return PathForUri(FileUri(file), size);
}

std::string ThumbnailCache::PathForUri(const std::string& uri, ThumbnailSize size) const {
    return root_ + (size == ThumbnailSize::kLarge ? "large/" : "normal/") + Md5Hex(uri) + ".png";
}

bool ThumbnailCache::Get(const std::string& file, ThumbnailSize size, Picture& out, bool keepColours) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const std::string uri = FileUri(file);
    // Taken before the picture is decoded: if the file is written again in a later second
    // meanwhile, the stored time no longer matches and the next Get makes the thumbnail anew.
    const int64_t mtime = int64_t(st.st_mtime);
    const std::string cached = PathForUri(uri, size);
    // The cache's own files are thumbnails already: never thumbnailed again.
    const bool inCache = file.compare(0, root_.size(), root_) == 0;
    if (!inCache && ReadCached(cached, uri, mtime, out)) return true;

    const uint32_t side = uint32_t(size);
    Picture picture;
    if (!picture.LoadReduced(file, PictureTypeFromExtension(file), side, side)) return false;
    ++made_;
    Picture thumbnail;
    const uint32_t w = picture.Width(), h = picture.Height();
    if (w <= side && h <= side) {
        thumbnail.Swap(picture);
    } else {
        // The longer side becomes side: 512 × 256 with side 128 gives scale 0.25 and 128 × 64. The
        // clamp keeps a very thin picture at one pixel: 2000 × 3 would round to a height of 0.
        const double scale = double(side) / double(std::max(w, h));
        const uint32_t tw = std::clamp(uint32_t(std::lround(w * scale)), 1u, side);
        const uint32_t th = std::clamp(uint32_t(std::lround(h * scale)), 1u, side);
        if (!(keepColours ? StretchFast(picture, thumbnail, tw, th)
                          : StretchSmooth(picture, thumbnail, tw, th)))
            return false;
    }
    if (!inCache) Store(cached, uri, mtime, thumbnail);
    out.Swap(thumbnail);
    return true;
}

bool ThumbnailCache::ReadCached(const std::string& cached, const std::string& uri, int64_t mtime,
                                Picture& out) const {
    struct stat st {};
    UniqueFd fd = OpenRegularFile(cached, &st);
    if (!fd || st.st_size <= 0 || size_t(st.st_size) > kMaxThumbnailBytes) return false;
    std::vector<uint8_t> bytes(size_t(st.st_size));
    const ssize_t n = ReadFull(fd.get(), bytes.data(), bytes.size());
    if (n < 0) return false;
    // The file may have become shorter since its size was taken; only the bytes read are looked
    // at.
    bytes.resize(size_t(n));
    const ThumbnailKeys keys = ReadThumbnailKeys(bytes);
    // Compared before decoding, so an outdated thumbnail costs no decoding.
    if (keys.uri != uri || keys.mtime != mtime) return false;
    Picture picture;
    if (!picture.Decode(bytes, kTypePng)) return false;
    out.Swap(picture);
    return true;
}

void ThumbnailCache::Store(const std::string& cached, const std::string& uri, int64_t mtime,
                           const Picture& thumbnail) const {
    const size_t slash = cached.rfind('/');
    // Private to the user, as the convention asks.
    if (slash == std::string::npos || !MakeFolders(cached.substr(0, slash), 0700)) return;
    Picture copy = thumbnail;
    std::vector<uint8_t> png;
    // 33 bytes are the 8-byte signature and the 25-byte IHDR chunk (12 + 13 of data), the place
    // where the keys are inserted.
    if (!copy.Encode(png, kTypePng) || png.size() < 33 ||
        std::string_view(reinterpret_cast<char*>(&png[12]), 4) != "IHDR")
        return;
    // The keys go right after the header chunk, where every reader meets them first.
    std::vector<uint8_t> keys = TextChunk("Thumb::URI", uri);
    for (const auto& chunk :
         {TextChunk("Thumb::MTime", std::to_string(mtime)), TextChunk("Software", "Varn Tessaly")})
        keys.insert(keys.end(), chunk.begin(), chunk.end());
    png.insert(png.begin() + 33, keys.begin(), keys.end());
    // mkstemp makes the file readable by the user alone, as the convention asks.
    std::string temp = cached + ".XXXXXX";
    UniqueFd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (!fd) return;
    // Each step runs only if the one before succeeded, so an incomplete file is never renamed into
    // place. The temporary file lies in the same folder, which keeps the rename within one file
    // system.
    const bool ok = WriteAll(fd.get(), png.data(), png.size()) && fd.Close() &&
                    ::rename(temp.c_str(), cached.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
}

}  // namespace vt
