#include "imaging/codecs/Codecs.h"

namespace vt::codecs {

bool DecodeSka(Bytes, Picture&, const DecodeHints&, std::string& error) {
    error = "Ska reader not built yet";
    return false;
}
bool EncodeSka(const Picture&, std::vector<uint8_t>&, std::string& error) {
    error = "Ska writer not built yet";
    return false;
}

}  // namespace vt::codecs
