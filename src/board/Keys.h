#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace board {

// A key of the view, read from the terminal's bytes.
struct Key {
  enum class Kind { Byte, Run, Pause, StepOver, StepInto, Tab };
  Kind kind;
  std::uint8_t byte = 0;  // for Kind::Byte
};

// Splits typed bytes into keys: F5, F6, F10 and F11 by their escape
// sequences (VT220 and xterm), Tab, and every other byte as it came.
std::vector<Key> ReadKeys(const std::uint8_t* bytes, std::size_t count);

}  // namespace board
