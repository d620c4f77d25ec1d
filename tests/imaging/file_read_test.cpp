/*
 * Checks what reading a whole file gives when the file shrinks under the reader, and which paths
 * are refused. The shrinking tests write known bytes, then pass ReadWholeFile the Truncate
 * callback with a Change that cuts the file once it is open. The reader must succeed with the
 * bytes that remain; noticing that they are too few is left to the picture decoder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "imaging/FileRead.h"
#include "imaging/Picture.h"
#include "support/TestSupport.h"

namespace vt {
namespace {

using test::TempDir;

std::vector<uint8_t> Counting(size_t n) {
    std::vector<uint8_t> bytes(n);
    // The i / 256 term makes neighbouring 256-byte runs differ: byte 0 is 0 and byte 256 is 1, so
    // data from the wrong block shows up.
    for (size_t i = 0; i < n; ++i) bytes[i] = uint8_t(i * 7 + i / 256);
    return bytes;
}

// What another program does to the file between our open and our read.
struct Change {
    std::string path;
    off_t newSize;
};

void Truncate(void* user) {
    auto* change = static_cast<Change*>(user);
    ASSERT_EQ(::truncate(change->path.c_str(), change->newSize), 0);
}

TEST(FileRead, AFileShortenedWhileOpenGivesWhatIsLeft) {
    TempDir dir;
    const std::vector<uint8_t> original = Counting(300000);
    struct Case {
        const char* name;
        off_t newSize;
    } cases[] = {{"to half", 150000}, {"to one byte", 1}, {"to nothing", 0}, {"unchanged", 300000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Change change{dir.file("photo.bin"), c.newSize};
        // Written again each round, because the round before left the file cut.
        test::WriteFileBytes(change.path, original);
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(ReadWholeFile(change.path, bytes, error, Truncate, &change)) << error;
        // Must hold before std::equal, which takes its length from bytes and would run past
        // original if bytes were longer.
        ASSERT_EQ(bytes.size(), size_t(c.newSize));
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), original.begin()));
    }
}

TEST(FileRead, APictureShortenedWhileOpenIsADamagedFile) {
    TempDir dir;
    Picture source;
    ASSERT_TRUE(source.Create(200, 100, 24));
    std::vector<uint8_t> bmp;
    ASSERT_TRUE(source.Encode(bmp, kTypeBmp));
    Change change{dir.file("shrinks.bmp"), off_t(bmp.size() / 2)};
    test::WriteFileBytes(change.path, bmp);
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(ReadWholeFile(change.path, bytes, error, Truncate, &change)) << error;
    Picture p;
    EXPECT_FALSE(p.Decode(bytes, kTypeBmp));
    EXPECT_EQ(p.LastError(), "BMP: file truncated");
}

TEST(FileRead, OnlyRegularFilesAreRead) {
    TempDir dir;
    const std::string fifo = dir.file("pipe.bmp");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A FIFO nobody writes to must be refused at once, not wait for a writer.
    for (const std::string& path : {fifo, dir.path(), dir.file("absent.bmp")}) {
        SCOPED_TRACE(path);
        Picture p;
        EXPECT_FALSE(p.Load(path, kTypeBmp));
        EXPECT_EQ(p.LastError(), "can't open the file: " + path);
        Picture reduced;
        // The JPEG type does not matter for these paths, as opening has to fail before any
        // decoding.
        EXPECT_FALSE(reduced.LoadReduced(path, kTypeJpeg, 10, 10));
        EXPECT_EQ(reduced.LastError(), "can't open the file: " + path);
    }
}

}  // namespace
}  // namespace vt
