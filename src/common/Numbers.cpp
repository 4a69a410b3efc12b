#include "Numbers.h"

namespace common {

unsigned DigitValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  return 16;
}

DigitsValue ReadDigits(std::string_view text, unsigned base) {
  DigitsValue read;
  read.valid = !text.empty();
  for (char c : text) {
    const unsigned digit = DigitValue(c);
    read.valid = read.valid && digit < base;
    const std::uint64_t shifted = read.value * base;
    read.exact = read.exact && shifted / base == read.value && shifted + digit >= shifted;
    read.value = shifted + digit;
  }
  return read;
}

bool ParseNumber(std::string_view text, unsigned base, std::uint64_t low, std::uint64_t high,
                 std::uint64_t& value) {
  const DigitsValue read = ReadDigits(text, base);
  if (!read.valid || !read.exact || read.value < low || read.value > high) return false;
  value = read.value;
  return true;
}

}  // namespace common
