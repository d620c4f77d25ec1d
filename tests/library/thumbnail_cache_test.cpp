#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "TestSupport.h"
#include "base/Md5.h"
#include "library/ThumbnailCache.h"
#include "support/Pictures.h"

namespace vt {
namespace {

using test::PhotoLike;
using test::Solid;

TEST(ThumbnailNames, Md5AndUrisAreTheDesktops) {
    // RFC 1321's own vectors, and lengths either side of the padding's block boundary.
    const std::pair<std::string, const char*> digests[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {std::string(55, 'A'), "e38a93ffe074a99b3fed47dfbe37db21"},
        {std::string(56, 'A'), "a2f3e2024931bd470555002aa5ccc010"},
        {std::string(64, 'A'), "d289a97565bc2d27ac8b8545a5ddba45"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        // The convention's own example of a thumbnail name.
        {"file:///home/jens/photos/me.png", "c6ee772d9e49320e97ec29a7eb5b1697"},
    };
    for (const auto& [text, digest] : digests) EXPECT_EQ(Md5Hex(text), digest) << text.size() << " bytes";

    // What GLib's g_filename_to_uri, which file managers name thumbnails by, gives for each.
    const std::pair<const char*, const char*> uris[] = {
        {"/home/u/a b.png", "file:///home/u/a%20b.png"},
        {"/x/\xc3\xbc.jpg", "file:///x/%C3%BC.jpg"},
        {"/x/#;?%.jpg", "file:///x/%23%3B%3F%25.jpg"},
        {"/x/!$&'()*+,=:@~-_.jpg", "file:///x/!$&'()*+,=:@~-_.jpg"},
        {"/x/[]{}|\\^`\"<>.png", "file:///x/%5B%5D%7B%7D%7C%5C%5E%60%22%3C%3E.png"},
        {"/x/tab\t.png", "file:///x/tab%09.png"},
    };
    for (const auto& [path, uri] : uris) EXPECT_EQ(FileUri(path), uri);
}

struct ThumbnailCacheTest : ::testing::Test {
    test::TempDir dir;
    std::string root = dir.file("cache/thumbnails");
    std::string photo = dir.file("photos/a photo.jpg");

    void SetUp() override {
        std::filesystem::create_directories(dir.file("photos"));
        Picture p = PhotoLike(800, 600);
        ASSERT_TRUE(p.Save(photo, kTypeJpeg)) << p.LastError();
    }
    int64_t MTime(const std::string& path) {
        struct stat st {};
        ::stat(path.c_str(), &st);
        return int64_t(st.st_mtime);
    }
    void SetMTime(const std::string& path, int64_t seconds) {
        const timespec times[2] = {{time_t(seconds), 0}, {time_t(seconds), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
};

TEST_F(ThumbnailCacheTest, MadeOnceStoredByTheConventionThenRead) {
    ThumbnailCache first(root);
    Picture made;
    ASSERT_TRUE(first.Get(photo, ThumbnailSize::kNormal, made));
    EXPECT_EQ(first.made(), 1);
    EXPECT_EQ(made.Width(), 128u);  // fitted, its shape kept
    EXPECT_EQ(made.Height(), 96u);

    const std::string cached = first.PathFor(photo, ThumbnailSize::kNormal);
    EXPECT_EQ(cached, root + "/normal/" + Md5Hex(FileUri(photo)) + ".png");
    const ThumbnailKeys keys = ReadThumbnailKeys(test::ReadFileBytes(cached));
    EXPECT_EQ(keys.uri, FileUri(photo));
    EXPECT_EQ(keys.mtime, MTime(photo));
    struct stat st {};
    ASSERT_EQ(::stat(cached.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((root + "/normal").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Another reader of PNG finds the keys too: the chunks are well formed, checksums and all.
    std::string said;
    ASSERT_EQ(
        test::RunProgram({"/usr/bin/identify", "-format", "%[Thumb::URI] %[Thumb::MTime]", cached}, &said),
        0);
    EXPECT_EQ(said, FileUri(photo) + " " + std::to_string(MTime(photo)));

    // A second opening decodes nothing and gets the same pixels.
    ThumbnailCache second(root);
    Picture read;
    ASSERT_TRUE(second.Get(photo, ThumbnailSize::kNormal, read));
    EXPECT_EQ(second.made(), 0);
    EXPECT_EQ(test::PictureRgba(read), test::PictureRgba(made));

    // The large size is a thumbnail of its own.
    ASSERT_TRUE(second.Get(photo, ThumbnailSize::kLarge, read));
    EXPECT_EQ(second.made(), 1);
    EXPECT_EQ(read.Width(), 256u);
}

TEST_F(ThumbnailCacheTest, StaleDamagedOrForeignThumbnailsAreMadeAgain) {
    ThumbnailCache cache(root);
    Picture out;
    ASSERT_TRUE(cache.Get(photo, ThumbnailSize::kNormal, out));
    const std::string cached = cache.PathFor(photo, ThumbnailSize::kNormal);

    // The photo changed since: a new thumbnail, with the new time.
    Picture other = Solid(300, 300, MakeRgb(200, 10, 10));
    ASSERT_TRUE(other.Save(photo, kTypeJpeg));
    SetMTime(photo, MTime(photo) + 60);
    ASSERT_TRUE(cache.Get(photo, ThumbnailSize::kNormal, out));
    EXPECT_EQ(cache.made(), 2);
    EXPECT_EQ(out.Width(), 128u);
    EXPECT_EQ(out.Height(), 128u);
    EXPECT_EQ(ReadThumbnailKeys(test::ReadFileBytes(cached)).mtime, MTime(photo));

    // Cut short, or made for another file under this name: made again, never trusted.
    const std::vector<uint8_t> whole = test::ReadFileBytes(cached);
    test::WriteFileBytes(cached, std::vector<uint8_t>(whole.begin(), whole.begin() + long(whole.size() / 2)));
    ASSERT_TRUE(cache.Get(photo, ThumbnailSize::kNormal, out));
    EXPECT_EQ(cache.made(), 3);
    ASSERT_TRUE(Solid(10, 10, MakeRgb(0, 0, 0)).Save(dir.file("foreign.png"), kTypePng));
    std::filesystem::copy_file(dir.file("foreign.png"), cached,
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(cache.Get(photo, ThumbnailSize::kNormal, out));
    EXPECT_EQ(cache.made(), 4);
    EXPECT_EQ(out.Width(), 128u);
}

TEST_F(ThumbnailCacheTest, WhatIsNoPictureGetsNoThumbnail) {
    ThumbnailCache cache(root);
    Picture out = Solid(5, 5, MakeRgb(1, 2, 3));
    test::WriteFileText(dir.file("photos/notes.jpg"), "not a picture");
    EXPECT_FALSE(cache.Get(dir.file("photos/notes.jpg"), ThumbnailSize::kNormal, out));
    EXPECT_FALSE(cache.Get(dir.file("photos/missing.jpg"), ThumbnailSize::kNormal, out));
    EXPECT_FALSE(cache.Get(dir.file("photos"), ThumbnailSize::kNormal, out));
    EXPECT_EQ(out.Width(), 5u);  // untouched
    EXPECT_FALSE(std::filesystem::exists(root + "/normal"));

    // A picture smaller than the size is kept as it is, never enlarged; one in the cache itself
    // is not cached again.
    Picture small = PhotoLike(40, 30);
    ASSERT_TRUE(small.Save(dir.file("photos/small.png"), kTypePng));
    ASSERT_TRUE(cache.Get(dir.file("photos/small.png"), ThumbnailSize::kNormal, out));
    EXPECT_EQ(out.Width(), 40u);
    const std::string cached = cache.PathFor(dir.file("photos/small.png"), ThumbnailSize::kNormal);
    ASSERT_TRUE(cache.Get(cached, ThumbnailSize::kNormal, out));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root + "/normal"), {}), 1);
}

TEST(ThumbnailKeys, HostileChunksAreRead) {
    // Lengths past the end, a text chunk without its zero byte, and a time that is no number.
    auto png = [](std::vector<uint8_t> chunks) {
        std::vector<uint8_t> bytes = {137, 80, 78, 71, 13, 10, 26, 10};
        bytes.insert(bytes.end(), chunks.begin(), chunks.end());
        return bytes;
    };
    auto chunk = [](const std::string& type, const std::string& data, uint32_t length) {
        std::vector<uint8_t> c = {uint8_t(length >> 24), uint8_t(length >> 16), uint8_t(length >> 8),
                                  uint8_t(length)};
        c.insert(c.end(), type.begin(), type.end());
        c.insert(c.end(), data.begin(), data.end());
        c.insert(c.end(), 4, 0);  // the checksum is not what the keys are read by
        return c;
    };
    const std::string uri = std::string("Thumb::URI") + '\0' + "file:///a";
    EXPECT_EQ(ReadThumbnailKeys(png(chunk("tEXt", uri, uint32_t(uri.size())))).uri, "file:///a");
    EXPECT_EQ(ReadThumbnailKeys(png(chunk("tEXt", uri, 0xffffffffu))).uri, "");
    EXPECT_EQ(ReadThumbnailKeys(png(chunk("tEXt", "Thumb::URI", 10))).uri, "");
    const std::string badTime = std::string("Thumb::MTime") + '\0' + "12x";
    EXPECT_EQ(ReadThumbnailKeys(png(chunk("tEXt", badTime, uint32_t(badTime.size())))).mtime, 0);
    const std::string fraction = std::string("Thumb::MTime") + '\0' + "1700000000.25";
    EXPECT_EQ(ReadThumbnailKeys(png(chunk("tEXt", fraction, uint32_t(fraction.size())))).mtime, 1700000000);
    EXPECT_EQ(ReadThumbnailKeys({1, 2, 3}).uri, "");
}

}  // namespace
}  // namespace vt
