#include "imaging/Picture.h"

namespace vt {

bool Picture::Resample(uint32_t, uint32_t) {
    SetLastError("Resample not built yet");
    return false;
}

bool Picture::DecreaseBpp8() {
    SetLastError("DecreaseBpp not built yet");
    return false;
}

}  // namespace vt
