#pragma once

#include <array>
#include <cstdint>

namespace mcs51 {

class Core;

// Runs one instruction; the program counter already points past it.
using Handler = void (*)(Core& core, std::uint8_t opcode);

struct Opcode {
  std::uint8_t length;  // bytes
  std::uint8_t cycles;  // machine cycles
  Handler handler;
};

// Every opcode's row, 00h to FFh.
extern const std::array<Opcode, 256> kOpcodeTable;

inline const Opcode& OpcodeRow(std::uint8_t opcode) { return kOpcodeTable[opcode]; }

}  // namespace mcs51
