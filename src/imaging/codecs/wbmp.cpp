#include "imaging/codecs/Codecs.h"

namespace vt::codecs {

bool DecodeWbmp(Bytes, Picture&, const DecodeHints&, std::string& error) {
    error = "Wbmp reader not built yet";
    return false;
}
bool EncodeWbmp(const Picture&, std::vector<uint8_t>&, std::string& error) {
    error = "Wbmp writer not built yet";
    return false;
}

}  // namespace vt::codecs
