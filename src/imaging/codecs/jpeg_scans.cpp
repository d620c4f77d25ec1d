#include "imaging/codecs/jpeg_scans.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <vector>

namespace vt::codecs {

namespace {

// The bytes of the file one at a time, from memory or read from the file in pieces.
class ByteSource {
public:
    explicit ByteSource(Bytes data) : view_(data) {}
    explicit ByteSource(int fd) : fd_(fd), buffer_(size_t(64) << 10) {}

    // The next byte, or -1 at the end of the data.
    int Next() {
        if (pos_ == view_.size() && !Refill()) return -1;
        return view_[pos_++];
    }

    // Reads n bytes into out; false when the data ends first.
    bool Read(size_t n, std::vector<uint8_t>& out) {
        out.clear();
        while (out.size() < n) {
            if (pos_ == view_.size() && !Refill()) return false;
            const size_t take = std::min(n - out.size(), view_.size() - pos_);
            out.insert(out.end(), view_.begin() + long(pos_), view_.begin() + long(pos_ + take));
            pos_ += take;
        }
        return true;
    }

    void Skip(size_t n) {
        const size_t here = std::min(n, view_.size() - pos_);
        pos_ += here;
        offset_ += n - here;  // past the buffer: the next read starts there
    }

private:
    bool Refill() {
        if (fd_ < 0) return false;
        const ssize_t n = ::pread(fd_, buffer_.data(), buffer_.size(), off_t(offset_));
        if (n <= 0) return false;
        offset_ += uint64_t(n);
        view_ = Bytes(buffer_.data(), size_t(n));
        pos_ = 0;
        return true;
    }

    Bytes view_;
    size_t pos_ = 0;
    int fd_ = -1;
    uint64_t offset_ = 0;  // of the file, just past the buffer
    std::vector<uint8_t> buffer_;
};

bool IsFrameHeader(int code) {
    // SOF0..SOF15 but DHT (C4), JPG (C8) and DAC (CC).
    return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

struct Component {
    int id = -1;
    uint64_t blocks = 0;
};

// The components of a frame header and the blocks each has.
std::vector<Component> ReadFrame(const std::vector<uint8_t>& s) {
    if (s.size() < 6) return {};
    const uint64_t height = uint64_t(s[1]) << 8 | s[2], width = uint64_t(s[3]) << 8 | s[4];
    const size_t count = std::min<size_t>(s[5], (s.size() - 6) / 3);
    uint64_t maxH = 1, maxV = 1;
    for (size_t i = 0; i < count; ++i) {
        maxH = std::max<uint64_t>(maxH, s[7 + 3 * i] >> 4);
        maxV = std::max<uint64_t>(maxV, s[7 + 3 * i] & 0x0F);
    }
    std::vector<Component> comps(count);
    for (size_t i = 0; i < count; ++i) {
        const uint64_t h = s[7 + 3 * i] >> 4, v = s[7 + 3 * i] & 0x0F;
        comps[i].id = s[6 + 3 * i];
        comps[i].blocks =
            ((width * h + maxH * 8 - 1) / (maxH * 8)) * ((height * v + maxV * 8 - 1) / (maxV * 8));
    }
    return comps;
}

// The share of the frame's blocks that a scan header's components hold.
double ScanShare(const std::vector<uint8_t>& s, const std::vector<Component>& frame) {
    uint64_t total = 0, inScan = 0;
    for (const Component& c : frame) total += c.blocks;
    if (s.empty() || total == 0) return 1;  // libjpeg refuses such a scan or frame itself
    const size_t count = std::min<size_t>(s[0], (s.size() - 1) / 2);
    for (size_t i = 0; i < count; ++i)
        for (const Component& c : frame)
            if (c.id == s[1 + 2 * i]) inScan += c.blocks;
    return double(inScan) / double(total);
}

// Walks the markers as libjpeg finds them: anything up to a 0xFF is skipped (entropy-coded data, or
// garbage libjpeg warns about), fill bytes are skipped, and a marker with a length is skipped whole.
ScanCount Count(ByteSource& in) {
    ScanCount count;
    std::vector<Component> frame;
    std::vector<uint8_t> segment;
    for (;;) {
        int code = in.Next();
        if (code < 0) break;
        if (code != 0xFF) continue;
        do code = in.Next();
        while (code == 0xFF);
        if (code < 0) break;
        // A stuffed zero, a restart marker, TEM or SOI carry no length.
        if (code == 0x00 || (code >= 0xD0 && code <= 0xD8) || code == 0x01) continue;
        if (code == 0xD9) break;  // end of image
        const int hi = in.Next(), lo = in.Next();
        if (lo < 0) break;
        const size_t length = size_t(hi << 8 | lo);
        if (length < 2) continue;
        if (code == 0xDA || IsFrameHeader(code)) {
            if (!in.Read(length - 2, segment)) break;
            if (code != 0xDA) {
                frame = ReadFrame(segment);
                continue;
            }
            ++count.scans;
            count.passes += ScanShare(segment, frame);
            // Enough to refuse: the rest of a huge file need not be read.
            if (count.scans > kMaxJpegScans || count.passes > kMaxJpegPasses) break;
        } else {
            in.Skip(length - 2);
        }
    }
    return count;
}

}  // namespace

ScanCount CountJpegScans(Bytes data) {
    ByteSource in(data);
    return Count(in);
}

ScanCount CountJpegScans(int fd) {
    ByteSource in(fd);
    return Count(in);
}

}  // namespace vt::codecs
