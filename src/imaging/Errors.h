#pragma once
// Error texts of the picture model that more than one place reports. Each is defined here once so
// that every reader, writer and picture operation reports the same condition in the same words:
// the texts are what the program has always shown and what its users and tests know.

namespace vt {

// Picture memory: the size limit, and an allocation that failed.
inline constexpr const char* kErrMaxMemory = "CXIMAGE_MAX_MEMORY exceeded";
inline constexpr const char* kErrCantAllocate = "CxImage::Create can't allocate memory";
inline constexpr const char* kErrEncodeOutOfMemory = "Encode: out of memory";
inline constexpr const char* kErrResampleSize = "Resample: width and height must be greater than zero";

// The writers of ids 11 to 15 share one restriction.
inline constexpr const char* kErrGreyOrRgbOnly = "JasPer can save only RGB or GrayScale images";

// Device-independent bitmaps (BMP files and icon entries), after the format's name and ": ".
inline constexpr const char* kErrDibTruncated = "file truncated";
inline constexpr const char* kErrDibCompression = "unsupported compression";
inline constexpr const char* kErrDibSize = "invalid width or height";

inline constexpr const char* kErrIcoTruncated = "ICO: file truncated";
inline constexpr const char* kErrTgaTruncated = "TGA: file truncated";
inline constexpr const char* kErrTgaColourMap = "TGA: invalid colour map";
inline constexpr const char* kErrPcxTruncated = "PCX: file truncated";
inline constexpr const char* kErrPngTruncated = "Read Error: the PNG file is truncated";
inline constexpr const char* kErrPngOutOfMemory = "PNG: out of memory";
inline constexpr const char* kErrTiffPixels = "TIFF: can't read the picture data";
inline constexpr const char* kErrTiffUnsupported = "TIFF: unsupported picture";
inline constexpr const char* kErrJ2kStream = "JPEG 2000: cannot create the stream";
inline constexpr const char* kErrPnmTruncated = "PNM: file is truncated";
inline constexpr const char* kErrPnmHeader = "PNM: bad header";
inline constexpr const char* kErrPnmPamHeader = "PNM: bad PAM header";
inline constexpr const char* kErrPgxHeader = "PGX: bad header";
inline constexpr const char* kErrRasTruncated = "Sun raster: file is truncated";
inline constexpr const char* kErrRasRleTruncated = "Sun raster: RLE data is truncated";
inline constexpr const char* kErrWmfNotMetafile = "WMF: not a metafile";
inline constexpr const char* kErrWmfRecord = "WMF: truncated or damaged record";
inline constexpr const char* kErrWmfRender = "WMF: cannot render the file";

}  // namespace vt
