#include "imaging/codecs/Codecs.h"

namespace vt::codecs {

bool DecodeIcon(Bytes, Picture&, const DecodeHints&, std::string& error) {
    error = "Icon reader not built yet";
    return false;
}
bool EncodeIcon(const Picture&, std::vector<uint8_t>&, std::string& error) {
    error = "Icon writer not built yet";
    return false;
}

}  // namespace vt::codecs
