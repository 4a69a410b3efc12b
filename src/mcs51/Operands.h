#pragma once

#include <cstdint>

#include "Core.h"
#include "Opcodes.h"

// The operand forms the instruction families share, decoded from the low
// nibble of the opcode.
namespace mcs51 {

// 4: A, 5: direct, 6-7: @R0/@R1, 8-F: R0-R7 (INC, DEC, XCH, MOV ...,A).
// Registers first: they are the most used.
inline std::uint8_t Place(const Core& core, Fetch in) {
  if ((in.opcode & 0x08) != 0) return core.Reg(in.opcode & 7);
  switch (in.opcode & 0x0F) {
    case 4: return core.A();
    case 5: return core.Direct(in.operand1);
    default: return core.Indirect(core.Reg(in.opcode & 1));
  }
}

// Place as read-modify-write instructions read it: a port gives its latch.
inline std::uint8_t PlaceLatch(const Core& core, Fetch in) {
  if ((in.opcode & 0x08) != 0) return core.Reg(in.opcode & 7);
  return (in.opcode & 0x0F) == 5 ? core.DirectLatch(in.operand1) : Place(core, in);
}

// 4: #data, then as Place (ADD, ORL, MOV A,... ).
inline std::uint8_t Source(const Core& core, Fetch in) {
  return (in.opcode & 0x0F) == 4 ? in.operand1 : Place(core, in);
}

inline void SetPlace(Core& core, Fetch in, std::uint8_t value) {
  if ((in.opcode & 0x08) != 0) {
    core.SetReg(in.opcode & 7, value);
    return;
  }
  switch (in.opcode & 0x0F) {
    case 4: core.SetA(value); break;
    case 5: core.SetDirect(in.operand1, value); break;
    default: core.SetIndirect(core.Reg(in.opcode & 1), value); break;
  }
}

// A relative jump from the end of the instruction.
inline std::uint16_t Relative(Fetch in, std::uint8_t offset) {
  return static_cast<std::uint16_t>(in.next + static_cast<std::int8_t>(offset));
}

}  // namespace mcs51
