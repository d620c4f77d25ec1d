#include "imaging/codecs/Codecs.h"

namespace vt::codecs {

bool DecodeMng(Bytes, Picture&, const DecodeHints&, std::string& error) {
    error = "Mng reader not built yet";
    return false;
}
bool EncodeMng(const Picture&, std::vector<uint8_t>&, std::string& error) {
    error = "Mng writer not built yet";
    return false;
}

}  // namespace vt::codecs
