#pragma once
// MD5 of a byte string: the name the desktop's shared thumbnail cache gives a file's thumbnail.
// Not for anything that needs a secure hash.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vt {

std::array<uint8_t, 16> Md5(std::string_view data);
// The digest as 32 lower-case hexadecimal digits.
std::string Md5Hex(std::string_view data);

}  // namespace vt
