#pragma once

#include <cstdint>

#include "Core.h"

// The operand forms the instruction families share, decoded from the low
// nibble of the opcode.
namespace mcs51 {

// 4: A, 5: direct, 6-7: @R0/@R1, 8-F: R0-R7 (INC, DEC, XCH, MOV ...,A).
inline std::uint8_t Place(const Core& core, std::uint8_t opcode) {
  switch (opcode & 0x0F) {
    case 4: return core.A();
    case 5: return core.Direct(core.Operand1());
    case 6:
    case 7: return core.Indirect(core.Reg(opcode & 1));
    default: return core.Reg(opcode & 7);
  }
}

// Place as read-modify-write instructions read it: a port gives its latch.
inline std::uint8_t PlaceLatch(const Core& core, std::uint8_t opcode) {
  return (opcode & 0x0F) == 5 ? core.DirectLatch(core.Operand1()) : Place(core, opcode);
}

// 4: #data, then as Place (ADD, ORL, MOV A,... ).
inline std::uint8_t Source(const Core& core, std::uint8_t opcode) {
  return (opcode & 0x0F) == 4 ? core.Operand1() : Place(core, opcode);
}

inline void SetPlace(Core& core, std::uint8_t opcode, std::uint8_t value) {
  switch (opcode & 0x0F) {
    case 4: core.SetA(value); break;
    case 5: core.SetDirect(core.Operand1(), value); break;
    case 6:
    case 7: core.SetIndirect(core.Reg(opcode & 1), value); break;
    default: core.SetReg(opcode & 7, value); break;
  }
}

// A relative jump from the end of the instruction.
inline void JumpRelative(Core& core, std::uint8_t offset) {
  core.SetPc(static_cast<std::uint16_t>(core.Pc() + static_cast<std::int8_t>(offset)));
}

}  // namespace mcs51
