#include "imaging/codecs/Codecs.h"

namespace vt::codecs {

bool DecodePnm(Bytes, Picture&, const DecodeHints&, std::string& error) {
    error = "Pnm reader not built yet";
    return false;
}
bool EncodePnm(const Picture&, std::vector<uint8_t>&, std::string& error) {
    error = "Pnm writer not built yet";
    return false;
}

}  // namespace vt::codecs
