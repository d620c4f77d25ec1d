#include "imaging/codecs/Codecs.h"

namespace vt::codecs {

bool DecodeRaw(Bytes, Picture&, const DecodeHints&, std::string& error) {
    error = "Raw reader not built yet";
    return false;
}
bool EncodeRaw(const Picture&, std::vector<uint8_t>&, std::string& error) {
    error = "Raw writer not built yet";
    return false;
}

}  // namespace vt::codecs
