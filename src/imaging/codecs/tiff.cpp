#include "imaging/codecs/Codecs.h"

namespace vt::codecs {

bool DecodeTiff(Bytes, Picture&, const DecodeHints&, std::string& error) {
    error = "Tiff reader not built yet";
    return false;
}
bool EncodeTiff(const Picture&, std::vector<uint8_t>&, std::string& error) {
    error = "Tiff writer not built yet";
    return false;
}

}  // namespace vt::codecs
