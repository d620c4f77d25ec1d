#pragma once
// fontconfig reads its configuration and lists the installed fonts once per process, which takes
// longer than anything else before the window can draw its first text. Started on a thread of its
// own as the program starts, it overlaps Qt's and the window's own set-up.

namespace vt {

void StartFontSetUp();
// Returns once the set-up started above is through; at once when none was started.
void WaitForFontSetUp();

}  // namespace vt
