#pragma once
// Colour management of loaded pictures. Pictures are sRGB in memory and in every file written; a
// file that carries another colour space (an embedded ICC profile, or the primaries of a HEIF/AVIF
// file) is converted to sRGB by Little CMS once its pixels are decoded, with the perceptual intent.
// A file without a profile, or with an sRGB one, is left exactly as decoded.

#include <cstdint>
#include <span>
#include <vector>

#include "imaging/Picture.h"

namespace vt {

// Converts a 24-bit picture, or the palette of a colour palette picture, from the space of the ICC
// profile to sRGB and records the profile's description (Picture::ColourProfile). Grey-scale
// pictures, profiles of other colour spaces (grey, CMYK), damaged profiles and sRGB profiles leave
// the picture as it is: such a picture is taken as sRGB, as one without a profile.
void ConvertProfileToSrgb(Picture& picture, std::span<const uint8_t> icc);

// The same for a space given by its primaries and white point (CIE x, y: red, green, blue, white)
// and the sRGB tone curve, as HEIF and AVIF files may describe it instead of a profile; name is
// what Picture::ColourProfile reports.
void ConvertPrimariesToSrgb(Picture& picture, const double (&xy)[8], const char* name);

// An ICC profile split over JPEG APP2 "ICC_PROFILE" markers, joined in the order of their sequence
// numbers; empty when there is none or the pieces do not make one whole profile.
std::vector<uint8_t> JoinJpegIccMarkers(const std::vector<std::span<const uint8_t>>& app2Bodies);

}  // namespace vt
