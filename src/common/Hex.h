#pragma once

#include <cstdint>
#include <string>

namespace common {

// value in hex with at least `digits` digits, zeros in front.
std::string HexUpper(std::uint32_t value, int digits = 1);
std::string HexLower(std::uint32_t value, int digits = 1);

}  // namespace common
