// Metafiles: our own EMF renderer, and the record walk that checks a WMF before libwmf sees it.
#include <cstdint>
#include <string>

#include "imaging/codecs/Codecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vt::Picture picture;
    std::string error;
    vt::codecs::DecodeMetafile({data, size}, picture, {}, error);
    return 0;
}
