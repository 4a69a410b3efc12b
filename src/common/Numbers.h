#pragma once

#include <cstdint>
#include <string_view>

namespace common {

// The digits of a text read in a base (2 to 16), as unsigned 64-bit
// arithmetic wraps them.
struct DigitsValue {
  std::uint64_t value = 0;
  bool valid = false;  // not empty, and every character a digit of the base
  bool exact = true;   // the value did not wrap
};

// 0 to 9, then A to F in either case; 16 for anything else.
unsigned DigitValue(char c);

DigitsValue ReadDigits(std::string_view text, unsigned base);

// A whole number in `base` from low to high, digits only: no sign, no
// blank, no prefix.
bool ParseNumber(std::string_view text, unsigned base, std::uint64_t low, std::uint64_t high,
                 std::uint64_t& value);

}  // namespace common
