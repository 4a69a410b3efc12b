#include "Hex.h"

namespace common {
namespace {

std::string HexDigits(std::uint32_t value, int digits, const char* alphabet) {
  char text[8];
  int size = 0;
  do {
    text[size++] = alphabet[value & 0xF];
    value >>= 4;
  } while (value != 0);
  std::string out(digits > size ? static_cast<std::size_t>(digits - size) : 0, '0');
  while (size > 0) out += text[--size];
  return out;
}

}  // namespace

std::string HexUpper(std::uint32_t value, int digits) {
  return HexDigits(value, digits, "0123456789ABCDEF");
}

std::string HexLower(std::uint32_t value, int digits) {
  return HexDigits(value, digits, "0123456789abcdef");
}

}  // namespace common
