#pragma once
// Which addresses the program hands to the desktop to open: the home and help pages, the first-run
// help page and the download page all come from the user's registry store, which anyone who can
// write that file fills.

#include <string>

namespace vt {

// The address to open for address, or empty when it must not be opened. http and https
// addresses with a host are opened as they are; a help page shipped with the program (an .htm or
// .html file inside programFolder, after links are resolved), named by a file: address or a path
// (a relative one from programFolder), as the file: address of the page itself. Anything else
// (other schemes, other files, blanks or control characters) is never opened.
std::string OpenableAddress(const std::string& address, const std::string& programFolder);

}  // namespace vt
