#pragma once
// Thumbnails shared with the desktop, by the freedesktop thumbnail convention: a PNG of at most
// 128 (normal) or 256 (large) pixels a side in $XDG_CACHE_HOME/thumbnails/normal|large/, named by
// the MD5 of the file's URI and carrying that URI and the file's modification time, so that file
// managers and this program each make a file's thumbnail once.

#include <atomic>
#include <cstdint>
#include <string>

#include "imaging/Picture.h"

namespace vt {

enum class ThumbnailSize : uint32_t { kNormal = 128, kLarge = 256 };

// The file's URI as the desktop writes it: "file://" and the absolute path with every byte other
// than letters, digits and -_.!~*'()$&+,=:@/ percent-encoded (upper-case hex).
std::string FileUri(const std::string& absolutePath);

// The URI and modification time a cached thumbnail says it was made from; empty and 0 when the
// data is not a PNG or lacks them.
struct ThumbnailKeys {
    std::string uri;
    int64_t mtime = 0;
};
ThumbnailKeys ReadThumbnailKeys(const std::vector<uint8_t>& png);

// Safe to use from several threads at once: each thumbnail is written under a temporary name
// and renamed into place, so a reader sees a whole file or none.
class ThumbnailCache {
public:
    // root: the thumbnails folder; DefaultRoot() is $XDG_CACHE_HOME/thumbnails/.
    explicit ThumbnailCache(std::string root = DefaultRoot());
    static std::string DefaultRoot();

    // Where the thumbnail of the file (an absolute path) lives.
    std::string PathFor(const std::string& file, ThumbnailSize size) const;

    // The file's thumbnail, fitted into size × size and never enlarged: read from the cache when
    // it is there for the file as it is now, otherwise made from the file (at a reduced scale
    // where the format allows) and stored. A thumbnail the file changed since, or one that cannot
    // be read, is made again. False, out unchanged, when the file cannot be read as a picture;
    // a cache that cannot be written costs only the saving. keepColours reduces by picking pixels
    // rather than mixing them, so a frame's see-through colour survives exactly.
    bool Get(const std::string& file, ThumbnailSize size, Picture& out, bool keepColours = false);

    // How many thumbnails were made from their files rather than read from the cache.
    int made() const { return made_.load(); }

private:
    std::string PathForUri(const std::string& uri, ThumbnailSize size) const;
    bool ReadCached(const std::string& cached, const std::string& uri, int64_t mtime, Picture& out) const;
    void Store(const std::string& cached, const std::string& uri, int64_t mtime,
               const Picture& thumbnail) const;

    std::string root_;
    std::atomic<int> made_{0};
};

}  // namespace vt
