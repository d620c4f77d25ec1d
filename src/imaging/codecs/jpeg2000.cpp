#include "imaging/codecs/Codecs.h"

namespace vt::codecs {

bool DecodeJp2(Bytes, Picture&, const DecodeHints&, std::string& error) {
    error = "Jp2 reader not built yet";
    return false;
}
bool EncodeJp2(const Picture&, std::vector<uint8_t>&, std::string& error) {
    error = "Jp2 writer not built yet";
    return false;
}

bool DecodeJpc(Bytes, Picture&, const DecodeHints&, std::string& error) {
    error = "Jpc reader not built yet";
    return false;
}
bool EncodeJpc(const Picture&, std::vector<uint8_t>&, std::string& error) {
    error = "Jpc writer not built yet";
    return false;
}

}  // namespace vt::codecs
