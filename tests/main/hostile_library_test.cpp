// A photo library holding a picture file that once hung its reader: the window, which waits for its
// first photo while it is built and for its thumbnails when it closes, still opens and closes.

#include <unistd.h>

#include "MainWindowFixture.h"
#include "main/ZembraControls.h"

namespace vt {
namespace {

using test::MainWindowFixture;
using namespace zembra;

// An MNG of 90 bytes whose only content is a loop of 2^31 rounds around nothing.
const std::vector<uint8_t> kEndlessLoop = [] {
    const char* hex =
        "8a4d4e470d0a1a0a0000001c4d4844520000001000000010000003e800000000000000000000000000000000"
        "7e34fbfc000000054c4f4f50007fffffffa33daf4300000001454e444c0006a52a3f000000004d454e442120f7d5";
    std::vector<uint8_t> b;
    for (const char* p = hex; p[0] && p[1]; p += 2)
        b.push_back(uint8_t(std::stoi(std::string(p, 2), nullptr, 16)));
    return b;
}();

// A hang ends the test program here, with this test named, rather than at the run's time limit.
struct Deadline {
    Deadline() { alarm(60); }
    ~Deadline() { alarm(0); }
};

TEST_F(MainWindowFixture, OpensOverAPhotoLibraryOfOnlyAnEndlessMngLoop) {
    MakeLibrary(1, 0);
    test::WriteFileBytes(settings.photoFolder + "/loop.mng", kEndlessLoop);
    Deadline deadline;
    DlgZembra& w = Open();
    EXPECT_EQ(w.state().List(LibraryKind::Photo).size(), 1u);
    EXPECT_FALSE(w.state().photoPreview());
    Screenshot("main_window_over_an_endless_mng_loop.png");
}

TEST_F(MainWindowFixture, ClosesWithAnEndlessMngLoopAmongThePhotoThumbnails) {
    MakeLibrary(1, 3);
    test::WriteFileBytes(settings.photoFolder + "/photo9.mng", kEndlessLoop);
    Deadline deadline;
    DlgZembra& w = Open();
    Click(kIdApplyPhotoTab);  // the photos' thumbnails
    w.WaitForThumbnails();
    int withPictures = 0;
    for (int i = 0; i < 10; ++i)
        withPictures += static_cast<SkinButton*>(Control(kIdFirstThumbnail + i))->hasPictures();
    EXPECT_EQ(withPictures, 3);
    window.reset();
}

}  // namespace
}  // namespace vt
