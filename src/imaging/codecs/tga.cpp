#include "imaging/codecs/Codecs.h"

namespace vt::codecs {

bool DecodeTga(Bytes, Picture&, const DecodeHints&, std::string& error) {
    error = "Tga reader not built yet";
    return false;
}
bool EncodeTga(const Picture&, std::vector<uint8_t>&, std::string& error) {
    error = "Tga writer not built yet";
    return false;
}

}  // namespace vt::codecs
