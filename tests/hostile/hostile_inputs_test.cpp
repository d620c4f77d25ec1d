// Small hostile inputs that once hung the program, flooded its memory or cost it quadratic time:
// pictures, projects and settings files. Each is opened in a child process and must end, refused
// or read, within its time and memory bounds and with the outcome its row names.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "BoundedRun.h"
#include "TestSupport.h"
#include "app/FileUtil.h"
#include "app/IniFile.h"
#include "app/Settings.h"
#include "app/TextInfo.h"
#include "canvas/Composition.h"
#include "imaging/Picture.h"
#include "project/ProjectFile.h"

namespace vt {
namespace {

// One row of the table that the test at the end walks. The parent process runs `prepare`, then
// `open` runs in a bounded child whose returned text travels back as the report. That text is
// compared with `expected` by plain equality, so a reworded error message in the decoders or in
// the project reader fails the row.
struct HostileInput {
    const char* name;
    // Writes the input's files into the scratch folder given; outside the bounds, so that a row's
    // time and memory are those of opening it. May be empty.
    std::function<void(const std::string& scratch)> prepare;
    // Opens the input and reports the outcome as text, which the row's expected text must match.
    std::function<std::string(const std::string& scratch)> open;
    std::string expected;
};

// Picture files.
std::vector<HostileInput> PictureFiles() {
    using Bytes = std::vector<uint8_t>;
    // Saved under the name given and loaded as the program loads it (the type from the name), or
    // reduced for a thumbnail.
    struct Load {
        std::function<void(const std::string&)> write;
        std::function<std::string(const std::string&)> read;
    };
    // Builds both halves of a row from one set of bytes. The bytes move into the writing half,
    // while the name is copied into each, so that both halves arrive at the same path.
    auto load = [](Bytes bytes, std::string name, bool thumbnail = false) {
        return Load{[bytes = std::move(bytes), name](const std::string& scratch) {
                        test::WriteFileBytes(scratch + "/" + name, bytes);
                    },
                    [name, thumbnail](const std::string& scratch) {
                        const std::string path = scratch + "/" + name;
                        Picture p;
                        // The extension in the row's name picks the decoder, which is why the same
                        // bytes can be tried as .jpc and, wrapped, as .jp2.
                        const PictureType type = PictureTypeFromExtension(path);
                        const bool ok = thumbnail ? p.LoadReduced(path, type, 160, 120) : p.Load(path, type);
                        return ok ? "read: " + std::to_string(p.Width()) + "x" + std::to_string(p.Height())
                                  : "refused: " + p.LastError();
                    }};
    };
    // Takes two digits a byte, so "ffda" gives 0xFF, 0xDA. An odd last digit is dropped by the `i
    // + 1` test, and a pair that starts with no hex digit makes std::stoi throw.
    auto hex = [](const std::string& text) {
        Bytes b;
        for (size_t i = 0; i + 1 < text.size(); i += 2)
            b.push_back(uint8_t(std::stoi(text.substr(i, 2), nullptr, 16)));
        return b;
    };
    // Appends the low `bytes` bytes of v, highest first: be(b, 9000, 2) adds 0x23, 0x28. Higher
    // bits are lost without notice, so the caller picks a width that holds the value.
    auto be = [](Bytes& b, uint64_t v, int bytes) {
        for (int i = bytes - 1; i >= 0; --i) b.push_back(uint8_t(v >> (8 * i)));
    };

    // MNG: chunks after the signature and a 16 x 16 header; an image is a 1 x 1 PNG one.
    auto chunk = [&be](Bytes& b, const char* type, const Bytes& body) {
        // The length counts the body alone, not the type or the checksum.
        be(b, body.size(), 4);
        // Taken after the length is written, because the checksum covers the type and the body but
        // not the length.
        const size_t start = b.size();
        b.insert(b.end(), type, type + 4);
        b.insert(b.end(), body.begin(), body.end());
        uint32_t c = 0xFFFFFFFF;
        for (size_t i = start; i < b.size(); ++i) {
            c ^= b[i];
            // One bit of the reflected CRC-32. `0 - (c & 1)` is all ones when the low bit is set
            // and 0 when it is not, so the polynomial is mixed in only for a set bit, without a
            // branch.
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320 & (0 - (c & 1)));
        }
        be(b, ~c, 4);
    };
    // Puts the given chunks between the header and MEND, each with a correct length and checksum.
    // The file is thus well formed at chunk level, and what is left to refuse is the work its
    // chunks ask for.
    auto mng = [&](const std::vector<std::pair<const char*, Bytes>>& chunks) {
        Bytes b = {0x8A, 'M', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
        chunk(b, "MHDR",
              {0, 0, 0, 16, 0, 0, 0, 16, 0, 0, 3, 0xE8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        for (const auto& [type, body] : chunks) chunk(b, type, body);
        chunk(b, "MEND", {});
        return b;
    };
    const std::vector<std::pair<const char*, Bytes>> image = {
        {"IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 2, 0, 0, 0}},
        {"IDAT", {0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00}},
        {"IEND", {}}};
    // A LOOP body: the nest level, then the largest 31-bit count, 0x7FFFFFFF. The level has to be
    // repeated in the ENDL chunk that closes the loop.
    auto endless = [](uint8_t level) { return Bytes{level, 0x7F, 0xFF, 0xFF, 0xFF}; };
    // Joins the three lists in order, so a row can put the image before the loop (empty head) or
    // inside it (LOOP in the head, ENDL in the tail). `head` is taken by value because it is grown
    // in place.
    auto around = [&](std::vector<std::pair<const char*, Bytes>> head,
                      const std::vector<std::pair<const char*, Bytes>>& body,
                      std::vector<std::pair<const char*, Bytes>> tail) {
        head.insert(head.end(), body.begin(), body.end());
        head.insert(head.end(), tail.begin(), tail.end());
        return mng(head);
    };

    // A grey progressive JPEG of side x side, then `count` times the scan given; arithmetic-coded
    // when asked, else with the DC table its scans need.
    auto scans = [&be](uint32_t side, const Bytes& scan, int count, bool arithmetic) {
        const Bytes dcTable = {0xFF, 0xC4, 0x00, 0x1F, 0x00, 0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0,  0,
                               0,    0,    0,    0,    0,    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
        Bytes b = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00};
        // The 64 ones are the quantisation table. The segment length 0x43 is 67: two bytes for
        // itself, one for the table's number and these 64.
        b.resize(b.size() + 64, 1);
        // Marker 0xCA announces a progressive frame with arithmetic coding, 0xC2 one with Huffman
        // coding. Only the second needs the table added further down.
        b.insert(b.end(), {0xFF, uint8_t(arithmetic ? 0xCA : 0xC2), 0x00, 0x0B, 8});
        // Height and width are 16-bit fields in a JPEG, so `side` may be at most 65535.
        be(b, side, 2);
        be(b, side, 2);
        b.insert(b.end(), {1, 1, 0x11, 0});
        if (!arithmetic) b.insert(b.end(), dcTable.begin(), dcTable.end());
        for (int i = 0; i < count; ++i) b.insert(b.end(), scan.begin(), scan.end());
        b.insert(b.end(), {0xFF, 0xD9});
        return b;
    };
    // A scan header of ten bytes with no coded data behind it. 30000 of them add only 300000 bytes
    // to a file, yet each is a further scan over a picture of 81 million pixels.
    const Bytes emptyScan = hex("ffda0008010100000001");
    // As the fuzzer found it: 54 scans, then one whose length took in a stray byte, then 238 more.
    Bytes fuzzed = scans(9000, emptyScan, 54, true);
    // Takes off the two bytes of the end marker, so that the scans appended next still belong to
    // the picture.
    fuzzed.resize(fuzzed.size() - 2);
    const Bytes rest = scans(9000, emptyScan, 238, true);
    // The extra 0xDA shifts the scan header by a byte. Its length field now reads 0xDA00, or
    // 55808, instead of 8, which is more than all the bytes that follow.
    fuzzed.insert(fuzzed.end(), {0xFF, 0xDA, 0xDA});
    fuzzed.insert(fuzzed.end(), emptyScan.begin() + 2, emptyScan.end());
    // Takes only the tail of `rest`: 238 scans of 10 bytes and the end marker, 2382 bytes. Its own
    // start marker, tables and frame header must stay out, as the picture already has them.
    fuzzed.insert(fuzzed.end(), rest.end() - 238 * 10 - 2, rest.end());

    // JPEG 2000 code streams: a SIZ of one 8-bit component (or `components`), a COD (with
    // precinct sizes when given), a QCD, a comment of `padding` bytes, and one empty tile-part whose
    // header holds `tileCod` when given.
    auto codestream = [&be](uint32_t side, uint32_t tile, uint32_t components, const Bytes& precincts,
                            size_t padding, const Bytes& tileCod) {
        // Tied to the precinct lists: a list holds one byte for each resolution, which is levels +
        // 1 = 6 of them.
        const uint8_t levels = 5;
        auto segment = [&be](Bytes& b, uint32_t marker, const Bytes& body) {
            be(b, marker, 2);
            // A segment's length counts its own two bytes but not the marker. With 1024 components
            // the SIZ body is 2 + 32 + 2 + 3072 = 3108 bytes, so 3110 is written, well within 16
            // bits.
            be(b, body.size() + 2, 2);
            b.insert(b.end(), body.begin(), body.end());
        };
        Bytes b = {0xFF, 0x4F}, siz = {0, 0};
        // Picture size, picture offset, tile size and tile offset, each as a pair. Equal side and
        // tile give a single tile; side 64 with tile 1 gives 64 x 64 = 4096 of them.
        for (uint32_t v : {side, side, 0u, 0u, tile, tile, 0u, 0u}) be(siz, v, 4);
        be(siz, components, 2);
        // Depth is stored less one, so 7 means 8 bits. The two ones mean that the component is not
        // subsampled.
        for (uint32_t c = 0; c < components; ++c) siz.insert(siz.end(), {7, 1, 1});
        segment(b, 0xFF51, siz);
        // The first byte tells whether precinct sizes follow the ten fixed ones. It must agree
        // with the insertion below, or the segment would not parse as meant.
        Bytes cod = {uint8_t(precincts.empty() ? 0 : 1), 0, 0, 1, 0, levels, 4, 4, 0, 1};
        cod.insert(cod.end(), precincts.begin(), precincts.end());
        segment(b, 0xFF52, cod);
        // One style byte and one byte for each sub-band: five levels have 3 x 5 + 1 = 16
        // sub-bands, hence 17 bytes.
        segment(b, 0xFF5C, Bytes(3 * levels + 2, 0x40));
        // These bytes lengthen the file without adding tile data. The rows that ask for 1100 of
        // them must still be refused as too short.
        if (padding) segment(b, 0xFF64, Bytes(padding, 'x'));
        Bytes sot;
        be(sot, 0, 2);
        // The tile-part's length runs from its own marker to the end of its data: 12 bytes for
        // this segment, 2 for the marker that starts the data, and the extra header. With the
        // 20-byte `tileCod` it is 34.
        be(sot, 14 + tileCod.size(), 4);
        sot.insert(sot.end(), {0, 1});
        segment(b, 0xFF90, sot);
        b.insert(b.end(), tileCod.begin(), tileCod.end());
        // The start-of-data marker is followed at once by the end of the code stream, so no tile
        // holds any coded data.
        b.insert(b.end(), {0xFF, 0x93, 0xFF, 0xD9});
        return b;
    };
    const Bytes oneSamplePrecincts = {0x00, 0x11, 0x11, 0x11, 0x11, 0x11};
    // A whole COD segment, marker included, for the tile-part header. Its length 0x12 is 18: two
    // bytes for itself, ten fixed ones and the six precinct sizes appended next. The row that uses
    // it gives the main header no precincts, so they can be found only here.
    Bytes tileCod = {0xFF, 0x52, 0x00, 0x12, 1, 0, 0, 1, 0, 5, 4, 4, 0, 1};
    tileCod.insert(tileCod.end(), oneSamplePrecincts.begin(), oneSamplePrecincts.end());
    const Bytes tiles =
        hex("ff4fff51002f000000000ff000000ff000000000000000000000001000000010000000000000000000030701010701"
            "01070101ff52000c00000001000004040001ff5c00044040ff90000a00000000000e0001ff93ffd9");
    // Wraps a code stream in JP2 boxes. A box's length counts its own 8-byte head, so the header
    // box is 8 + 22 + 15 = 45 = 0x2D bytes, and a stream of 87 bytes is announced as 95.
    auto jp2 = [&be](const Bytes& stream) {
        Bytes b = {0, 0, 0, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
        b.insert(b.end(),
                 {0, 0, 0, 0x14, 'f', 't', 'y', 'p', 'j', 'p', '2', ' ', 0, 0, 0, 0, 'j', 'p', '2', ' '});
        b.insert(b.end(), {0, 0, 0, 0x2D, 'j', 'p', '2', 'h', 0, 0, 0, 0x16, 'i', 'h', 'd', 'r'});
        // States 4080 x 4080 (0x0FF0) with 3 components of 8 bits. The numbers are written out to
        // suit `tiles` and are not read from the stream, so another stream would need its own.
        b.insert(b.end(), {0, 0, 0x0F, 0xF0, 0, 0, 0x0F, 0xF0, 0, 3, 7, 7, 0, 0});
        b.insert(b.end(), {0, 0, 0, 0x0F, 'c', 'o', 'l', 'r', 1, 0, 0, 0, 0, 0, 0x10});
        be(b, stream.size() + 8, 4);
        b.insert(b.end(), {'j', 'p', '2', 'c'});
        b.insert(b.end(), stream.begin(), stream.end());
        return b;
    };

    const std::string loops = "refused: MNG: the animation's loops repeat too often";
    const std::string scanPasses = "refused: JPEG: the scans cover the picture more than 16 times";
    const std::string tooShort = "refused: JPEG 2000: the file is too short for its tiles and precincts";
    struct Row {
        const char* name;
        Load load;
        std::string expected;
    };
    // In a LOOP body the count follows the level byte: {0, 0, 1, 0, 0} is level 0 with 0x00010000
    // = 65536 rounds. Two such loops, one in the other, make 2^32 rounds from a few dozen bytes.
    const std::vector<Row> rows = {
        {"MNG of 90 bytes looping 2^31 times around nothing",
         load(hex("8a4d4e470d0a1a0a0000001c4d4844520000001000000010000003e80000"
                  "00000000000000000000000000007e34fbfc000000054c4f4f50007fffff"
                  "ffa33daf4300000001454e444c0006a52a3f000000004d454e442120f7d5"),
              "loop.mng"),
         loops},
        {"MNG nesting two loops of 65536 rounds around nothing",
         load(mng({{"LOOP", {0, 0, 1, 0, 0}}, {"LOOP", {1, 0, 1, 0, 0}}, {"ENDL", {1}}, {"ENDL", {0}}}),
              "nested.mng"),
         loops},
        {"MNG repeating itself 2^31 times by TERM with nothing to draw",
         load(mng({{"TERM", {3, 0, 0, 0, 0, 0, 0x7F, 0xFF, 0xFF, 0xFF}}}), "term.mng"), loops},
        {"MNG looping forever around nothing after its first image",
         load(around({}, image, {{"LOOP", endless(0)}, {"ENDL", {0}}}), "after.mng"), loops},
        {"MNG looping forever around showing an object that does not exist",
         load(mng({{"LOOP", endless(0)}, {"SHOW", {0, 5}}, {"ENDL", {0}}}), "show.mng"), loops},
        {"MNG looping forever around a hidden image",
         load(around({{"LOOP", endless(0)}, {"DEFI", {0, 1, 1, 0}}}, image, {{"ENDL", {0}}}), "hidden.mng"),
         "refused: MNG: the animation costs too much work before its first frame"},
        {"progressive JPEG of 9000 x 9000 with 30000 empty scans",
         load(scans(9000, emptyScan, 30000, false), "scans.jpg"), scanPasses},
        {"the same as a thumbnail", load(scans(9000, emptyScan, 30000, false), "scans.jpg", true),
         scanPasses},
        {"arithmetic-coded progressive JPEG of 9000 x 9000 with 999 empty scans",
         load(scans(9000, emptyScan, 999, true), "arithmetic.jpg"), scanPasses},
        {"the same with 54 empty scans and a bogus one, 12 s of decoding under the first bound",
         load(fuzzed, "arithmetic54.jpg"), scanPasses},
        {"JPEG 2000 code stream of 87 bytes in 65025 tiles", load(tiles, "tiles.jpc"), tooShort},
        {"the same in a JP2 file", load(jp2(tiles), "tiles.jp2"), tooShort},
        {"JPEG 2000 code stream of 1 KB in precincts of one sample over 4096 x 4096",
         load(codestream(4096, 4096, 1, oneSamplePrecincts, 1100, {}), "precincts.jpc"), tooShort},
        {"the same precincts set by the tile-part header",
         load(codestream(4096, 4096, 1, {}, 1100, tileCod), "tile.jpc"), tooShort},
        {"JPEG 2000 code stream of 4096 tiles of 1024 components",
         load(codestream(64, 1, 1024, {}, 0, {}), "components.jpc"), tooShort},
    };
    std::vector<HostileInput> table;
    for (const Row& r : rows) table.push_back({r.name, r.load.write, r.load.read, r.expected});
    return table;
}

// Projects and settings files.

// A file of head followed by count copies of fill, written in pieces so that building it costs
// the test no memory.
bool WritePadded(const std::string& path, const std::string& head, char fill, uint64_t count) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(head.data(), 1, head.size(), f) == head.size();
    // One piece of 1 MiB is written again and again. For 100 million newlines that is 95 full
    // pieces and a last one of 385280 bytes. A count of 0 skips the loop and leaves just the head.
    const std::string piece(size_t(1) << 20, fill);
    for (uint64_t left = count; ok && left > 0;) {
        const size_t n = size_t(std::min<uint64_t>(left, piece.size()));
        ok = std::fwrite(piece.data(), 1, n, f) == n;
        left -= n;
    }
    // The file is closed before `ok` is looked at, so it is closed after a failed write too, and
    // an error that shows only on flushing counts as a failure.
    return std::fclose(f) == 0 && ok;
}

// Four bytes, lowest first: 300 gives 2C 01 00 00. It serves both the entry lengths of a project
// and the fields of a bitmap, and keeps only the low 32 bits.
std::string LengthOf(uint64_t n) { return {char(n), char(n >> 8), char(n >> 16), char(n >> 24)}; }

// An RLE8 bitmap of width × height (width a multiple of 255 plus a rest) in runs of one colour:
// a few hundred kilobytes that claim a picture of many megapixels.
std::string RleBitmap(uint32_t width, uint32_t height) {
    std::string rows;
    for (uint32_t y = 0; y < height; ++y) {
        // Each run is a count and a colour, and a count holds at most 255. For a width of 9000
        // that is 35 runs of 255 and one of 75, so a row takes 72 bytes and its end code 2.
        for (uint32_t x = 0; x < width; x += 255) rows += {char(std::min<uint32_t>(255, width - x)), char(1)};
        rows += {char(0), char(0)};
    }
    // The end-of-bitmap code. At 9000 x 9000 the rows come to 9000 x 74 + 2 = 666002 bytes, which
    // with the 1078 bytes before them makes 667080.
    rows += {char(0), char(1)};
    const uint32_t offBits = 14 + 40 + 256 * 4;
    std::string bmp = "BM" + LengthOf(offBits + rows.size()) + LengthOf(0) + LengthOf(offBits);
    // The four single bytes are two 16-bit fields, 1 plane and 8 bits; the 1 after them is the
    // compression, RLE8.
    bmp += LengthOf(40) + LengthOf(width) + LengthOf(height) + std::string{1, 0, 8, 0} + LengthOf(1) +
           LengthOf(rows.size()) + LengthOf(0) + LengthOf(0) + LengthOf(256) + LengthOf(0);
    for (int i = 0; i < 256; ++i) bmp += {char(i), char(i), char(i), 0};
    return bmp + rows;
}

// Gives 0 for a missing file as well as for an empty one, so callers can't tell the two apart.
uint64_t SizeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? uint64_t(st.st_size) : 0;
}

// The program's own settings file padded with newlines, read as start-up reads it.
const std::string kSettingsHead = "[Setting]\nFrame=/my/frames\nCapture_delay=4\n";

void WritePaddedSettings(const std::string& scratch, uint64_t newlines) {
    WritePadded(scratch + "/" + kSettingsFileName, kSettingsHead, '\n', newlines);
}

// The head of the file sets a delay of 4 and a frame folder. A report of delay 0 and default
// frames therefore proves that nothing was taken from a refused file, not even the lines before
// the padding. The last part compares the size, to show that loading did not write the file anew.
std::string OpenPaddedSettings(const std::string& scratch, uint64_t newlines) {
    AppSettings s;
    s.dataFolder = scratch + "/";
    s.settingsFile = s.dataFolder + kSettingsFileName;
    if (SizeOf(s.settingsFile) == 0) return "not written";
    LoadLibrarySettings(s);
    return std::string(IniFileTooLarge(s.settingsFile) ? "refused" : "read") + ", delay " +
           std::to_string(s.captureDelay) +
           (s.frameFolder == "/my/frames" ? ", own frames" : ", default frames") +
           (SizeOf(s.settingsFile) == kSettingsHead.size() + newlines ? ", kept" : ", changed");
}

// The list is taken by reference and counted here, after the call that makes `r` has filled it.
// Both can therefore stand in one expression at the call.
std::string Unpacked(const UnpackResult& r, const std::vector<std::string>& files) {
    return std::to_string(files.size()) + " files" + (r.message.empty() ? "" : ": " + r.message);
}

std::vector<HostileInput> ProjectsAndSettings() {
    return {
        {"settings file followed by 100 M newlines",
         [](const std::string& scratch) { WritePaddedSettings(scratch, 100'000'000); },
         [](const std::string& scratch) { return OpenPaddedSettings(scratch, 100'000'000); },
         "refused, delay 0, default frames, kept"},
        {"settings file of 20 MB", [](const std::string& scratch) { WritePaddedSettings(scratch, 20'000'000); },
         [](const std::string& scratch) { return OpenPaddedSettings(scratch, 20'000'000); },
         "refused, delay 0, default frames, kept"},
        {"settings file with CR line ends",
         [](const std::string& scratch) {
             // About half a megabyte in which no newline occurs. The delay is found only if a lone
             // CR ends a line.
             WritePadded(scratch + "/a.ini", "[Setting]\rCapture_delay=4\r", '\r', 500'000);
         },
         [](const std::string& scratch) {
             return std::to_string(ReadIniInt(scratch + "/a.ini", kSettingSection, "Capture_delay"));
         },
         "4"},
        {"text-tool profile followed by 100 M newlines",
         [](const std::string& scratch) {
             WritePadded(scratch + "/varn-tessaly.ini", "[TextTool]\nlfWeight=700\n", '\n', 100'000'000);
         },
         [](const std::string& scratch) {
             return "weight " + std::to_string(TextInfoFromProfile(scratch + "/varn-tessaly.ini").font.weight);
         },
         "weight 0"},
        {"project whose settings entry is followed by 100 M newlines",
         [](const std::string& scratch) {
             const std::string head = "[Setting]\nAssembleId=0\n";
             // The stated length is exact, 23 + 100000000 bytes, so the entry ends where the file
             // does. The refusal must then come from the entry's size and not from a damaged
             // length.
             WritePadded(scratch + "/padded.varnPrj", LengthOf(head.size() + 100'000'000) + head, '\n',
                         100'000'000);
         },
         [](const std::string& scratch) {
             std::vector<std::string> files;
             return Unpacked(UnpackProject(scratch + "/padded.varnPrj", scratch + "/out", files), files);
         },
         "0 files: its settings file is larger than 1 MiB: it was not read, and nothing was unpacked"},
        {"project of 39 RLE bitmaps claiming 9000 x 9000 (26 MB)",
         [](const std::string& scratch) {
             std::string used;
             // Names slots 0 to 12, and 39 bitmaps follow, 13 x 3. With the settings entry that
             // makes the 40 files the row expects.
             for (int i = 0; i < 13; ++i) used += std::to_string(i) + ",";
             const std::string ini = "[Setting]\nAssembleId=0\nAssembleUsed=" + used + "\n";
             const std::string bitmap = RleBitmap(9000, 9000);
             const std::string project = scratch + "/rle.varnPrj";
             std::FILE* f = std::fopen(project.c_str(), "wb");
             if (!f) return;
             const std::string first = LengthOf(ini.size()) + ini;
             std::fwrite(first.data(), 1, first.size(), f);
             // Each bitmap is 667080 bytes, so the project is about 26 MB. Decoded at one byte a
             // pixel each would take 81 MB, and all 39 over 3 GB, far beyond the row's memory
             // bound.
             for (int i = 0; i < 39; ++i) {
                 std::fwrite(LengthOf(bitmap.size()).data(), 1, 4, f);
                 std::fwrite(bitmap.data(), 1, bitmap.size(), f);
             }
             std::fclose(f);
         },
         [](const std::string& scratch) {
             const std::string project = scratch + "/rle.varnPrj";
             AppSettings settings;
             std::vector<std::string> files;
             Composition c;
             LoadSettingsOrProject(project, scratch + "/open/", files, settings, c, "/home/user");
             int filled = 0;
             for (const ComData& slot : c.slotArray()) filled += slot.used;
             return std::to_string(SizeOf(project) / 1'000'000) + " MB, " + std::to_string(files.size()) +
                    " files, template " + std::to_string(c.templateId()) + ", " + std::to_string(filled) +
                    " slots filled";
         },
         "26 MB, 40 files, template 0, 0 slots filled"},
        {"a photo unpacked into a folder holding a settings file",
         [](const std::string& scratch) {
             EnsureFolder(scratch + "/mine/");
             // Read as an entry length, lowest byte first, the JPEG's first four bytes give
             // 0xE0FFD8FF, almost 3.8 billion, in a file of 5004 bytes. That is why the message
             // speaks of the first entry.
             WritePadded(scratch + "/photo.jpg", "\xFF\xD8\xFF\xE0", 'j', 5000);
             WritePadded(scratch + "/mine/" + kSettingsFileName, "[Setting]\n", '\n', 1);
         },
         [](const std::string& scratch) {
             const std::string folder = scratch + "/mine/";
             std::vector<std::string> files;
             const std::string r = Unpacked(UnpackProject(scratch + "/photo.jpg", folder, files), files);
             // 11 is the ten bytes of "[Setting]\n" and the one newline of padding.
             return r + (SizeOf(folder + kSettingsFileName) == 11 ? ", kept" : ", lost");
         },
         "0 files: not a project: its first entry runs past the end of the file, kept"},
        {"a project cut inside a bitmap, unpacked where a 0.bmp is",
         [](const std::string& scratch) {
             const std::string ini = "[Setting]\nAssembleUsed=0,\n";
             EnsureFolder(scratch + "/mine/");
             // The second entry claims 5000 bytes but only 3002 are there, "BM" and 3000 more.
             WritePadded(scratch + "/cut.varnPrj", LengthOf(ini.size()) + ini + LengthOf(5000) + "BM", 'b', 3000);
             WritePadded(scratch + "/mine/0.bmp", "mine", 'm', 0);
         },
         [](const std::string& scratch) {
             const std::string folder = scratch + "/mine/";
             std::vector<std::string> files;
             std::string r = Unpacked(UnpackProject(scratch + "/cut.varnPrj", folder, files), files);
             r += SizeOf(folder + "0.bmp") == 4 ? ", kept" : ", lost";
             // The list is used for a second unpacking, which must be counted by itself. That one
             // goes to a folder not yet made, so the settings entry is written out before the cut
             // is met.
             files.clear();
             r += "; " + Unpacked(UnpackProject(scratch + "/cut.varnPrj", scratch + "/new", files), files);
             // The message quotes the scratch folder, whose path is not fixed; a set word takes
             // its place so that the text can be compared.
             return r.replace(r.find(scratch), scratch.size(), "SCRATCH");
         },
         "0 files: SCRATCH/mine/ is not empty: nothing was unpacked into it, kept; 1 files: cut "
         "short: entry 2 runs past the end of the file"},
    };
}

constexpr double kSeconds = 0.5;
// 100 MiB, more than any one decoded 9000 x 9000 picture at 8 bits but less than two of them.
constexpr uint64_t kBytes = uint64_t(100) << 20;

TEST(HostileInputs, EndWithinTheirBoundsWithTheExpectedOutcome) {
    std::vector<HostileInput> table = PictureFiles();
    for (HostileInput& row : ProjectsAndSettings()) table.push_back(std::move(row));
    // Instrumented builds run several times slower and keep freed memory in quarantine.
    const double seconds = test::InstrumentedBuild() ? kSeconds * 10 : kSeconds;
    const uint64_t bytes = test::InstrumentedBuild() ? kBytes * 4 : kBytes;
    for (const HostileInput& row : table) {
        SCOPED_TRACE(row.name);
        test::TempDir scratch;
        if (row.prepare) row.prepare(scratch.path());
        // The child keeps a hang, a crash or a flood of memory away from the test program. Only
        // the text returned by `open` and the measured figures come back.
        const test::BoundedOutcome o = test::RunBounded([&] { return row.open(scratch.path()); });
        // A row that does not end is told, and the rows after it are still tried.
        EXPECT_TRUE(o.finished) << (o.timedOut ? "did not end" : "the child died");
        // Without a finished child there is no report to compare, and further failures would only
        // hide the first.
        if (!o.finished) continue;
        EXPECT_LT(o.seconds, seconds);
        EXPECT_LT(o.peakBytes, bytes);
        EXPECT_EQ(o.report, row.expected);
    }
}

}  // namespace
}  // namespace vt
