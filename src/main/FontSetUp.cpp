#include "main/FontSetUp.h"

#include <future>

#include "editor/TextFont.h"

namespace vt {

namespace {

// Set on the program's first thread before any thread that waits for it is started; waiting only
// reads it.
std::shared_future<void>& SetUp() {
    static std::shared_future<void> setUp;
    return setUp;
}

}  // namespace

void StartFontSetUp() {
    if (SetUp().valid()) return;
    SetUp() = std::async(std::launch::async, [] { LoadFontConfiguration(); }).share();
}

void WaitForFontSetUp() {
    if (SetUp().valid()) SetUp().wait();
}

}  // namespace vt
