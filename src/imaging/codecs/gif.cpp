#include "imaging/codecs/Codecs.h"

namespace vt::codecs {

bool DecodeGif(Bytes, Picture&, const DecodeHints&, std::string& error) {
    error = "Gif reader not built yet";
    return false;
}
bool EncodeGif(const Picture&, std::vector<uint8_t>&, std::string& error) {
    error = "Gif writer not built yet";
    return false;
}

}  // namespace vt::codecs
