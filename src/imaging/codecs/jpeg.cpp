#include "imaging/codecs/Codecs.h"

namespace vt::codecs {

bool DecodeJpeg(Bytes, Picture&, const DecodeHints&, std::string& error) {
    error = "Jpeg reader not built yet";
    return false;
}
bool EncodeJpeg(const Picture&, std::vector<uint8_t>&, std::string& error) {
    error = "Jpeg writer not built yet";
    return false;
}

}  // namespace vt::codecs
