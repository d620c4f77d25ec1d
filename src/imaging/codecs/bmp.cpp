#include "imaging/codecs/Codecs.h"

namespace vt::codecs {

bool DecodeBmp(Bytes, Picture&, const DecodeHints&, std::string& error) {
    error = "Bmp reader not built yet";
    return false;
}
bool EncodeBmp(const Picture&, std::vector<uint8_t>&, std::string& error) {
    error = "Bmp writer not built yet";
    return false;
}

}  // namespace vt::codecs
