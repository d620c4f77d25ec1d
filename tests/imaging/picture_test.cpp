/*
 * Checks how a file name is mapped to a picture type, from a table of names and expected results.
 * No file is opened.
 */
#include <gtest/gtest.h>

#include "imaging/Picture.h"

namespace vt {
namespace {

// Case does not matter, and a bare "bmp" counts as an extension. A dot in a directory name does
// not, so "dir.png/file" is unknown, and so is a partial match such as "a.bm".
TEST(PictureTypeFromExtension, TableOfNames) {
    struct Case {
        const char* name;
        PictureType type;
    } cases[] = {
        {"photo.JPEG", kTypeJpeg}, {"a.jpg", kTypeJpeg}, {"a.jfif", kTypeJpeg}, {"picture.orf", kTypeRaw},
        {"picture.jbg", kTypeUnknown}, {"x.3fr", kTypeRaw}, {"a.J2K", kTypeJp2}, {"a.j2c", kTypeJpc},
        {"a.Wbmp", kTypeWbmp}, {"a.emf", kTypeMetafile}, {"a.jng", kTypeMng}, {"a.pgm", kTypePnm},
        {"a.tiff", kTypeTiff}, {"bmp", kTypeBmp}, {"a.bm", kTypeUnknown}, {"noext", kTypeUnknown},
        {"dir.png/file", kTypeUnknown}, {"a.ska", kTypeSka}, {"a.cur", kTypeIcon}, {"a.ras", kTypeRas},
    };
    for (const Case& c : cases) EXPECT_EQ(PictureTypeFromExtension(c.name), c.type) << c.name;
}

}  // namespace
}  // namespace vt
