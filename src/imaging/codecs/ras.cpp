#include "imaging/codecs/Codecs.h"

namespace vt::codecs {

bool DecodeRas(Bytes, Picture&, const DecodeHints&, std::string& error) {
    error = "Ras reader not built yet";
    return false;
}
bool EncodeRas(const Picture&, std::vector<uint8_t>&, std::string& error) {
    error = "Ras writer not built yet";
    return false;
}

}  // namespace vt::codecs
