#include "imaging/codecs/Codecs.h"

namespace vt::codecs {

bool DecodeMetafile(Bytes, Picture&, const DecodeHints&, std::string& error) {
    error = "Metafile reader not built yet";
    return false;
}
bool EncodeMetafile(const Picture&, std::vector<uint8_t>&, std::string& error) {
    error = "Metafile writer not built yet";
    return false;
}

}  // namespace vt::codecs
