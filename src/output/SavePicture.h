#pragma once
// Writing a finished picture to the file a user named: the format comes from the name.

#include <string>

#include "imaging/Picture.h"

namespace vt {

// Prepares a copy of source for the format of path and saves it, leaving source unchanged:
// GIF is reduced to 8 bits; a name ending in "jpg" (any case) is made 24-bit unless it is
// grey-scale and written at quality 99. qualityOverride, when 0..100, replaces the quality.
// The file is replaced only once the whole picture is written, and only when it is a regular file
// (a link to one is written through); on failure nothing is left behind and error holds the
// reason (the picture's last-error text, or why the file could not be written).
bool SavePictureToPath(const Picture& source, const std::string& path, std::string& error,
                       int qualityOverride = -1);

}  // namespace vt
