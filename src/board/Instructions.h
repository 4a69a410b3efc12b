/*
 * Checks on the code bytes at an address: whether the instruction is a call, whether it jumps to
 * itself, and how long it is.
 */
#pragma once

#include <cstdint>

#include "mcs51/Core.h"
#include "mcs51/Opcodes.h"

namespace board {

// ACALL or LCALL at `pc`.
inline bool IsCall(const mcs51::Core& core, std::uint16_t pc) {
  const std::uint8_t opcode = core.Code(pc);
  // LCALL is 0x12; ACALL's low five bits are 10001 with address bits 10 to 8 in its top three, so
  // all eight ACALL opcodes pass the mask.
  return opcode == 0x12 || (opcode & 0x1F) == 0x11;
}

// SJMP, AJMP or LJMP to its own address at `pc`.
inline bool JumpsToItself(const mcs51::Core& core, std::uint16_t pc) {
  const std::uint8_t opcode = core.Code(pc);
  const std::uint8_t first = core.Code(static_cast<std::uint16_t>(pc + 1));
  const std::uint8_t second = core.Code(static_cast<std::uint16_t>(pc + 2));
  if (opcode == 0x80) return first == 0xFE;
  if (opcode == 0x02) return (first << 8 | second) == pc;
  if ((opcode & 0x1F) == 0x01) {
    const unsigned next = static_cast<std::uint16_t>(pc + 2);
    // AJMP keeps the top five bits of the next address (pc + 2) and takes bits 10 to 8 from the
    // opcode; e.g. 0x21 0x00 at 0x0100 gives (0x0102 & 0xF800) | 0x100 | 0x00 = 0x0100.
    return ((next & 0xF800) | (opcode & 0xE0) << 3 | first) == pc;
  }
  return false;
}

inline int LengthAt(const mcs51::Core& core, std::uint16_t pc) {
  return mcs51::OpcodeRow(core.Code(pc)).length;
}

}  // namespace board
