#include "imaging/codecs/Codecs.h"

namespace vt::codecs {

bool DecodePcx(Bytes, Picture&, const DecodeHints&, std::string& error) {
    error = "Pcx reader not built yet";
    return false;
}
bool EncodePcx(const Picture&, std::vector<uint8_t>&, std::string& error) {
    error = "Pcx writer not built yet";
    return false;
}

}  // namespace vt::codecs
