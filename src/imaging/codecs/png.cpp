#include "imaging/codecs/Codecs.h"

namespace vt::codecs {

bool DecodePng(Bytes, Picture&, const DecodeHints&, std::string& error) {
    error = "Png reader not built yet";
    return false;
}
bool EncodePng(const Picture&, std::vector<uint8_t>&, std::string& error) {
    error = "Png writer not built yet";
    return false;
}

}  // namespace vt::codecs
