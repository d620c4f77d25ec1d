#include "imaging/codecs/Codecs.h"

namespace vt::codecs {

bool DecodePgx(Bytes, Picture&, const DecodeHints&, std::string& error) {
    error = "Pgx reader not built yet";
    return false;
}
bool EncodePgx(const Picture&, std::vector<uint8_t>&, std::string& error) {
    error = "Pgx writer not built yet";
    return false;
}

}  // namespace vt::codecs
