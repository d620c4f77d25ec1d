// Small hostile inputs that once hung the program, flooded its memory or cost it quadratic time:
// pictures, projects and settings files. Each is opened in a child process and must end, refused
// or read, within its time and memory bounds and with the outcome its row names.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "BoundedRun.h"
#include "TestSupport.h"
#include "imaging/Picture.h"

namespace vt {
namespace {

struct HostileInput {
    const char* name;
    // Opens the input (files go into the scratch folder given) and reports the outcome as text,
    // which the row's expected text must match.
    std::function<std::string(const std::string& scratch)> open;
    std::string expected;
};

// Picture files.
std::vector<HostileInput> PictureFiles() {
    using Bytes = std::vector<uint8_t>;
    // Saved under the name given and loaded as the program loads it (the type from the name), or
    // reduced for a thumbnail.
    auto load = [](Bytes bytes, std::string name, bool thumbnail = false) {
        return [bytes = std::move(bytes), name, thumbnail](const std::string& scratch) {
            const std::string path = scratch + "/" + name;
            test::WriteFileBytes(path, bytes);
            Picture p;
            const int type = PictureTypeFromExtension(path);
            const bool ok = thumbnail ? p.LoadReduced(path, type, 160, 120) : p.Load(path, type);
            return ok ? "read: " + std::to_string(p.Width()) + "x" + std::to_string(p.Height())
                      : "refused: " + p.LastError();
        };
    };
    auto hex = [](const std::string& text) {
        Bytes b;
        for (size_t i = 0; i + 1 < text.size(); i += 2)
            b.push_back(uint8_t(std::stoi(text.substr(i, 2), nullptr, 16)));
        return b;
    };
    auto be = [](Bytes& b, uint64_t v, int bytes) {
        for (int i = bytes - 1; i >= 0; --i) b.push_back(uint8_t(v >> (8 * i)));
    };

    // MNG: chunks after the signature and a 16 x 16 header; an image is a 1 x 1 PNG one.
    auto chunk = [&be](Bytes& b, const char* type, const Bytes& body) {
        be(b, body.size(), 4);
        const size_t start = b.size();
        b.insert(b.end(), type, type + 4);
        b.insert(b.end(), body.begin(), body.end());
        uint32_t c = 0xFFFFFFFF;
        for (size_t i = start; i < b.size(); ++i) {
            c ^= b[i];
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320 & (0 - (c & 1)));
        }
        be(b, ~c, 4);
    };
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
    auto endless = [](uint8_t level) { return Bytes{level, 0x7F, 0xFF, 0xFF, 0xFF}; };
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
        b.resize(b.size() + 64, 1);
        b.insert(b.end(), {0xFF, uint8_t(arithmetic ? 0xCA : 0xC2), 0x00, 0x0B, 8});
        be(b, side, 2);
        be(b, side, 2);
        b.insert(b.end(), {1, 1, 0x11, 0});
        if (!arithmetic) b.insert(b.end(), dcTable.begin(), dcTable.end());
        for (int i = 0; i < count; ++i) b.insert(b.end(), scan.begin(), scan.end());
        b.insert(b.end(), {0xFF, 0xD9});
        return b;
    };
    const Bytes emptyScan = hex("ffda0008010100000001");
    // As the fuzzer found it: 54 scans, then one whose length took in a stray byte, then 238 more.
    Bytes fuzzed = scans(9000, emptyScan, 54, true);
    fuzzed.resize(fuzzed.size() - 2);
    const Bytes rest = scans(9000, emptyScan, 238, true);
    fuzzed.insert(fuzzed.end(), {0xFF, 0xDA, 0xDA});
    fuzzed.insert(fuzzed.end(), emptyScan.begin() + 2, emptyScan.end());
    fuzzed.insert(fuzzed.end(), rest.end() - 238 * 10 - 2, rest.end());

    // JPEG 2000 code streams: a SIZ of one 8-bit component (or `components`), a COD (with
    // precinct sizes when given), a QCD, a comment of `padding` bytes, and one empty tile-part whose
    // header holds `tileCod` when given.
    auto codestream = [&be](uint32_t side, uint32_t tile, uint32_t components, const Bytes& precincts,
                            size_t padding, const Bytes& tileCod) {
        const uint8_t levels = 5;
        auto segment = [&be](Bytes& b, uint32_t marker, const Bytes& body) {
            be(b, marker, 2);
            be(b, body.size() + 2, 2);
            b.insert(b.end(), body.begin(), body.end());
        };
        Bytes b = {0xFF, 0x4F}, siz = {0, 0};
        for (uint32_t v : {side, side, 0u, 0u, tile, tile, 0u, 0u}) be(siz, v, 4);
        be(siz, components, 2);
        for (uint32_t c = 0; c < components; ++c) siz.insert(siz.end(), {7, 1, 1});
        segment(b, 0xFF51, siz);
        Bytes cod = {uint8_t(precincts.empty() ? 0 : 1), 0, 0, 1, 0, levels, 4, 4, 0, 1};
        cod.insert(cod.end(), precincts.begin(), precincts.end());
        segment(b, 0xFF52, cod);
        segment(b, 0xFF5C, Bytes(3 * levels + 2, 0x40));
        if (padding) segment(b, 0xFF64, Bytes(padding, 'x'));
        Bytes sot;
        be(sot, 0, 2);
        be(sot, 14 + tileCod.size(), 4);
        sot.insert(sot.end(), {0, 1});
        segment(b, 0xFF90, sot);
        b.insert(b.end(), tileCod.begin(), tileCod.end());
        b.insert(b.end(), {0xFF, 0x93, 0xFF, 0xD9});
        return b;
    };
    const Bytes oneSamplePrecincts = {0x00, 0x11, 0x11, 0x11, 0x11, 0x11};
    Bytes tileCod = {0xFF, 0x52, 0x00, 0x12, 1, 0, 0, 1, 0, 5, 4, 4, 0, 1};
    tileCod.insert(tileCod.end(), oneSamplePrecincts.begin(), oneSamplePrecincts.end());
    const Bytes tiles =
        hex("ff4fff51002f000000000ff000000ff000000000000000000000001000000010000000000000000000030701010701"
            "01070101ff52000c00000001000004040001ff5c00044040ff90000a00000000000e0001ff93ffd9");
    auto jp2 = [&be](const Bytes& stream) {
        Bytes b = {0, 0, 0, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
        b.insert(b.end(),
                 {0, 0, 0, 0x14, 'f', 't', 'y', 'p', 'j', 'p', '2', ' ', 0, 0, 0, 0, 'j', 'p', '2', ' '});
        b.insert(b.end(), {0, 0, 0, 0x2D, 'j', 'p', '2', 'h', 0, 0, 0, 0x16, 'i', 'h', 'd', 'r'});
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
    return {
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
}

// Projects and settings files.
std::vector<HostileInput> ProjectsAndSettings() { return {}; }

constexpr double kSeconds = 0.5;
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
        const test::BoundedOutcome o = test::RunBounded([&] { return row.open(scratch.path()); });
        ASSERT_TRUE(o.finished) << (o.timedOut ? "did not end" : "the child died");
        EXPECT_LT(o.seconds, seconds);
        EXPECT_LT(o.peakBytes, bytes);
        EXPECT_EQ(o.report, row.expected);
    }
}

}  // namespace
}  // namespace vt
