// The editor's windows move by a drag in their top strip, each strip its own height.

#include <gtest/gtest.h>

#include <QTest>
#include <functional>
#include <memory>

#include "DragStrip.h"
#include "Pictures.h"
#include "TestSupport.h"
#include "editor/DlgFilter.h"
#include "editor/DlgMix.h"
#include "editor/DlgText.h"

namespace vt {
namespace {

TEST(EditorWindows, MoveByTheirTopStripOnly) {
    test::TempDir dir;
    const DeviceBitmap photo = MakeDeviceBitmap(test::PhotoLike(320, 240));
    TextInfo text;
    // Each entry holds a factory, so a window is built only on its turn and destroyed before the
    // next is made. Two lambdas capture photo, dir and text by reference, so these must outlive
    // the loop.
    const struct {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> make;
        int strip;
    } windows[] = {
        {"text", [] { return std::make_unique<DlgText>(); }, 38},
        {"photo editor", [&] { return std::make_unique<DlgFilter>(photo, EditorServices()); }, 30},
        {"funny face",
         [&] { return std::make_unique<DlgMix>(photo, dir.path(), dir.path() + "/", text, MixServices()); },
         29},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.name);
        const std::unique_ptr<QWidget> window = w.make();
        window->show();
        // The drag needs a window that is really on screen. A failed ASSERT leaves the whole test,
        // so the windows after it go unchecked.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        test::ExpectDragStrip(*window, w.strip);
    }
}

}  // namespace
}  // namespace vt
