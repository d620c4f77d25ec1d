#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

// The library's header pulls in jpeglib.h, which needs FILE declared first.
#define MNG_USE_SO
#include <libmng.h>

#include "base/SharedLibrary.h"
#include "imaging/Errors.h"
#include "imaging/codecs/ByteReader.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/mng_loops.h"

namespace vt::codecs {

namespace {

// libmng is opened at the first MNG or JNG picture read (see base/SharedLibrary.h).
// clang-format off
#define VT_MNG_FUNCTIONS(X) \
    X(mng_cleanup) X(mng_display_resume) X(mng_get_userdata) X(mng_initialize) X(mng_readdisplay) \
    X(mng_set_canvasstyle) X(mng_set_doprogressive) X(mng_set_maxcanvassize) X(mng_setcb_closestream) \
    X(mng_setcb_errorproc) X(mng_setcb_getalphaline) X(mng_setcb_getcanvasline) X(mng_setcb_gettickcount) \
    X(mng_setcb_openstream) X(mng_setcb_processheader) X(mng_setcb_readdata) X(mng_setcb_refresh) \
    X(mng_setcb_settimer)
// clang-format on
VT_LIBRARY_API(Mng, VT_MNG_SONAME, VT_MNG_FUNCTIONS)

constexpr uint8_t kMngSignature[8] = {0x8A, 'M', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr uint8_t kJngSignature[8] = {0x8B, 'J', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// The library's own buffers for one embedded image may be far larger than the canvas (an IHDR
// inside the stream can claim any size); refusing huge blocks turns that into a clean error.
constexpr size_t kMaxBlock = size_t(1) << 30;

// What the data can paint: deflate gives at most 1032 bytes a byte, eight 1-bit pixels each. An
// image object of the library holds up to 8 bytes a pixel (16-bit RGBA).
constexpr uint64_t kPixelsPerByte = 1032 * 8;
constexpr uint64_t kObjectBytesPerByte = kPixelsPerByte * 8;
// Canvases and blocks this small are allowed whatever the data.
constexpr uint64_t kCanvasAlwaysAllowed = uint64_t(1) << 20;
constexpr uint64_t kBlockAlwaysAllowed = uint64_t(4) << 20;

// How often a paused display is resumed while waiting for the first frame to be shown.
constexpr int kMaxResumes = 64;

// A loop round that holds an image replays it into an object allocated afresh, so the library's
// allocations measure its work before the first frame. Reading a picture takes a few blocks per
// chunk (every chunk is at least 12 bytes), and in all about three times its image objects, which
// hold what the data can paint.
constexpr uint64_t kAllocationsAlwaysAllowed = uint64_t(1) << 12;
constexpr uint64_t kAllocatedBytesAlwaysAllowed = uint64_t(16) << 20;
constexpr uint64_t kAllocatedObjectsPerPicture = 4;

struct Reader {
    Bytes data;
    size_t pos = 0;
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgb, alpha, spare;
    std::string error;
    bool outOfMemory = false;  // set where no string can be made
    uint32_t ticks = 0;
    bool shown = false;
};

Reader& ReaderOf(mng_handle h) { return *static_cast<Reader*>(Mng().mng_get_userdata(h)); }

// The library loses some row buffers when it stops on a damaged file; every block of one decode is
// recorded so that what it forgot is freed afterwards. The callbacks carry no user data, and a
// decode runs on one thread.
thread_local std::unordered_set<void*>* tBlocks = nullptr;
thread_local size_t tBlockLimit = 0;
thread_local uint64_t tAllocationsLeft = 0, tBytesLeft = 0;
thread_local bool tOverBudget = false;

mng_ptr MNG_DECL Allocate(mng_size_t size) {
    if (size > tBlockLimit || !tBlocks) return nullptr;
    if (tAllocationsLeft == 0 || size > tBytesLeft) {
        tOverBudget = true;
        return nullptr;
    }
    --tAllocationsLeft;
    tBytesLeft -= size;
    void* p = std::calloc(1, size ? size : 1);  // the library relies on zeroed memory
    if (!p) return nullptr;
    try {
        tBlocks->insert(p);
    } catch (...) {
        // No exception may cross the library's frames: the block is refused instead.
        std::free(p);
        return nullptr;
    }
    return p;
}

void MNG_DECL Release(mng_ptr p, mng_size_t) {
    if (tBlocks) tBlocks->erase(p);
    std::free(p);
}

struct BlockScope {
    std::unordered_set<void*> blocks;
    explicit BlockScope(size_t dataSize) {
        tBlocks = &blocks;
        tBlockLimit = size_t(std::min<uint64_t>(
            kMaxBlock, std::max(kBlockAlwaysAllowed, uint64_t(dataSize) * kObjectBytesPerByte)));
        tAllocationsLeft = kAllocationsAlwaysAllowed + dataSize;
        tBytesLeft =
            kAllocatedBytesAlwaysAllowed + kAllocatedObjectsPerPicture * dataSize * kObjectBytesPerByte;
        tOverBudget = false;
    }
    ~BlockScope() {
        for (void* p : blocks) std::free(p);
        tBlocks = nullptr;
    }
};

mng_bool MNG_DECL OpenStream(mng_handle) { return MNG_TRUE; }
mng_bool MNG_DECL CloseStream(mng_handle) { return MNG_TRUE; }

mng_bool MNG_DECL ReadData(mng_handle h, mng_ptr buffer, mng_uint32 size, mng_uint32p read) {
    Reader& r = ReaderOf(h);
    size_t n = std::min<size_t>(size, r.data.size() - r.pos);
    std::memcpy(buffer, r.data.data() + r.pos, n);
    r.pos += n;
    *read = mng_uint32(n);
    return MNG_TRUE;
}

mng_bool MNG_DECL ProcessHeader(mng_handle h, mng_uint32 width, mng_uint32 height) {
    Reader& r = ReaderOf(h);
    if (width == 0 || height == 0) {
        r.error = "MNG: width and height must be greater than zero";
        return MNG_FALSE;
    }
    uint64_t area = uint64_t(width) * height;
    if (area >= kMaxPictureBits || area * 24 >= kMaxPictureBits) {
        r.error = kErrMaxMemory;
        return MNG_FALSE;
    }
    if (area > std::max(kCanvasAlwaysAllowed, uint64_t(r.data.size()) * kPixelsPerByte)) {
        r.error = "MNG: the file is too short for its picture";
        return MNG_FALSE;
    }
    // The library is C: an exception must not unwind through it.
    try {
        r.rgb.assign(size_t(area) * 3, 0);
        r.alpha.assign(size_t(area), 0);
        r.spare.assign(size_t(width) * 3, 0);
    } catch (...) {
        r.outOfMemory = true;
        return MNG_FALSE;
    }
    r.width = width;
    r.height = height;
    return Mng().mng_set_canvasstyle(h, MNG_CANVAS_RGB8_A8) == MNG_NOERROR ? MNG_TRUE : MNG_FALSE;
}

// Lines outside the canvas are never asked for; a spare line keeps a confused request harmless.
mng_ptr MNG_DECL CanvasLine(mng_handle h, mng_uint32 line) {
    Reader& r = ReaderOf(h);
    return line < r.height ? r.rgb.data() + size_t(line) * r.width * 3 : r.spare.data();
}

mng_ptr MNG_DECL AlphaLine(mng_handle h, mng_uint32 line) {
    Reader& r = ReaderOf(h);
    return line < r.height ? r.alpha.data() + size_t(line) * r.width : r.spare.data();
}

mng_bool MNG_DECL Refresh(mng_handle h, mng_uint32, mng_uint32, mng_uint32, mng_uint32) {
    ReaderOf(h).shown = true;
    return MNG_TRUE;
}

// Time is simulated: every requested wait has passed by the next look at the clock.
mng_uint32 MNG_DECL TickCount(mng_handle h) { return ReaderOf(h).ticks; }

mng_bool MNG_DECL SetTimer(mng_handle h, mng_uint32 msecs) {
    ReaderOf(h).ticks += msecs;
    return MNG_TRUE;
}

mng_bool MNG_DECL OnError(mng_handle h, mng_int32 code, mng_int8, mng_chunkid, mng_uint32, mng_int32,
                          mng_int32, mng_pchar text) {
    Reader& r = ReaderOf(h);
    try {
        if (r.error.empty())
            r.error = text && *text ? std::string("MNG: ") + text : "MNG: error " + std::to_string(code);
    } catch (...) {
        r.outOfMemory = true;
    }
    return MNG_FALSE;
}

bool IsOkOrPaused(mng_retcode rc) {
    return rc == MNG_NOERROR || rc == MNG_NEEDTIMERWAIT || rc == MNG_NEEDSECTIONWAIT;
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body) {
    Put32BE(out, uint32_t(body.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, out.data() + start, uInt(out.size() - start));
    Put32BE(out, uint32_t(crc));
}

bool Deflate(const std::vector<uint8_t>& raw, std::vector<uint8_t>& packed) {
    uLongf size = compressBound(uLong(raw.size()));
    packed.resize(size);
    if (compress2(packed.data(), &size, raw.data(), uLong(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
        return false;
    packed.resize(size);
    return true;
}

}  // namespace

bool DecodeMng(Bytes data, Picture& out, const DecodeHints&, std::string& error) {
    if (data.size() < 8 || (std::memcmp(data.data(), kMngSignature, 8) != 0 &&
                            std::memcmp(data.data(), kJngSignature, 8) != 0)) {
        error = "MNG: not an MNG or JNG file";
        return false;
    }
    // Loops that draw nothing spin inside the library, out of reach of any callback.
    if (RepeatedMngChunks(data) > kMaxMngRepeatedChunks) {
        error = "MNG: the animation's loops repeat too often";
        return false;
    }
    if (!LoadMng(error)) return false;
    Reader reader;
    reader.data = data;
    BlockScope scope(data.size());
    mng_handle h = Mng().mng_initialize(&reader, Allocate, Release, MNG_NULL);
    if (!h) {
        error = "MNG: cannot start the decoder";
        return false;
    }
    bool set = Mng().mng_setcb_openstream(h, OpenStream) == MNG_NOERROR &&
               Mng().mng_setcb_closestream(h, CloseStream) == MNG_NOERROR &&
               Mng().mng_setcb_readdata(h, ReadData) == MNG_NOERROR &&
               Mng().mng_setcb_processheader(h, ProcessHeader) == MNG_NOERROR &&
               Mng().mng_setcb_getcanvasline(h, CanvasLine) == MNG_NOERROR &&
               Mng().mng_setcb_getalphaline(h, AlphaLine) == MNG_NOERROR &&
               Mng().mng_setcb_refresh(h, Refresh) == MNG_NOERROR &&
               Mng().mng_setcb_gettickcount(h, TickCount) == MNG_NOERROR &&
               Mng().mng_setcb_settimer(h, SetTimer) == MNG_NOERROR &&
               Mng().mng_setcb_errorproc(h, OnError) == MNG_NOERROR;
    // The library's own size limit (10000 a side) would refuse long thin pictures that fit in memory;
    // the picture size limit decides instead.
    constexpr mng_uint32 kMaxSide = mng_uint32(kMaxPictureBits / 24);
    set = set && Mng().mng_set_maxcanvassize(h, kMaxSide, kMaxSide) == MNG_NOERROR;
    // The first refresh must mean a whole frame: by default the library also refreshes while a
    // large image is still coming in, and the reader would stop at its first rows.
    set = set && Mng().mng_set_doprogressive(h, MNG_FALSE) == MNG_NOERROR;
    mng_retcode rc = set ? Mng().mng_readdisplay(h) : MNG_APPMISCERROR;
    // Only the first frame is wanted: stop as soon as something has been drawn.
    for (int i = 0; rc == MNG_NEEDTIMERWAIT && !reader.shown && i < kMaxResumes; ++i)
        rc = Mng().mng_display_resume(h);
    Mng().mng_cleanup(&h);

    if (!IsOkOrPaused(rc) || !reader.shown || reader.width == 0) {
        if (tOverBudget)
            error = "MNG: the animation costs too much work before its first frame";
        else if (reader.outOfMemory)
            error = kErrCantAllocate;
        else if (!reader.error.empty())
            error = reader.error;
        else if (rc == MNG_OUTOFMEMORY)
            error = "MNG: out of memory";
        else
            error = reader.shown || reader.width == 0 ? "MNG: damaged file" : "MNG: no frame to show";
        return false;
    }
    if (!out.Create(reader.width, reader.height, 24)) {
        error = out.LastError();
        return false;
    }
    bool opaque = std::all_of(reader.alpha.begin(), reader.alpha.end(), [](uint8_t a) { return a == 255; });
    if (!opaque) out.AlphaCreate();
    for (uint32_t y = 0; y < reader.height; ++y) {
        const uint8_t* src = reader.rgb.data() + size_t(y) * reader.width * 3;
        uint8_t* dst = out.Row(reader.height - 1 - y);
        for (uint32_t x = 0; x < reader.width; ++x) {
            dst[3 * x] = src[3 * x + 2];
            dst[3 * x + 1] = src[3 * x + 1];
            dst[3 * x + 2] = src[3 * x];
        }
        if (!opaque)
            std::memcpy(out.AlphaRow(reader.height - 1 - y), reader.alpha.data() + size_t(y) * reader.width,
                        reader.width);
    }
    return true;
}

// A single-image MNG: the header, one PNG image (8-bit RGB, or RGBA when the picture has an
// alpha plane) and the end.
bool EncodeMng(const Picture& in, std::vector<uint8_t>& out, std::string& error) {
    if (in.Bpp() != 24) {
        error = "MNG encoder can save only RGB images";
        return false;
    }
    uint32_t width = in.Width(), height = in.Height();
    bool alpha = in.HasAlpha();
    size_t channels = alpha ? 4 : 3;
    std::vector<uint8_t> raw;
    raw.reserve((size_t(width) * channels + 1) * height);
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* row = in.Row(height - 1 - y);
        const uint8_t* a = alpha ? in.AlphaRow(height - 1 - y) : nullptr;
        raw.push_back(0);  // filter type None
        for (uint32_t x = 0; x < width; ++x) {
            raw.insert(raw.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
            if (a) raw.push_back(a[x]);
        }
    }
    std::vector<uint8_t> packed;
    if (!Deflate(raw, packed)) {
        error = "MNG: compression failed";
        return false;
    }

    out.insert(out.end(), std::begin(kMngSignature), std::end(kMngSignature));
    std::vector<uint8_t> mhdr;
    Put32BE(mhdr, width);
    Put32BE(mhdr, height);
    Put32BE(mhdr, 1000);                 // ticks per second
    Put32BE(mhdr, 1);                    // layers
    Put32BE(mhdr, 1);                    // frames
    Put32BE(mhdr, 0);                    // play time unknown
    Put32BE(mhdr, alpha ? 0x09 : 0x01);  // simplicity profile valid, transparency flag
    PutChunk(out, "MHDR", mhdr);
    std::vector<uint8_t> ihdr;
    Put32BE(ihdr, width);
    Put32BE(ihdr, height);
    ihdr.insert(ihdr.end(), {8, uint8_t(alpha ? 6 : 2), 0, 0, 0});
    PutChunk(out, "IHDR", ihdr);
    PutChunk(out, "IDAT", packed);
    PutChunk(out, "IEND", {});
    PutChunk(out, "MEND", {});
    return true;
}

}  // namespace vt::codecs
