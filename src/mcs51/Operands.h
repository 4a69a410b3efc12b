#pragma once

#include <cstdint>

#include "Core.h"
#include "Handlers.h"
#include "Opcodes.h"

// The operand forms the instruction families share. The opcode table holds
// a family's handler for each form, so that the form is settled when the
// table is built rather than at every instruction.
namespace mcs51 {

// x5: direct, x6-x7: @R0/@R1, x8-xF: R0-R7.
template <Form form>
std::uint8_t Place(const Core& core, Fetch in) {
  static_assert(form != Form::kA, "x4 is A or #data: Source or the family's own rule");
  if constexpr (form == Form::kDirect) return core.Direct(in.operand1);
  if constexpr (form == Form::kIndirect) return core.Indirect(core.Reg(in.opcode & 1));
  if constexpr (form == Form::kRegister) return core.Reg(in.opcode & 7);
}

// Place as read-modify-write instructions read it: a port gives its latch.
// x4 is A.
template <Form form>
std::uint8_t PlaceLatch(const Core& core, Fetch in) {
  if constexpr (form == Form::kA) return core.A();
  if constexpr (form == Form::kDirect) return core.DirectLatch(in.operand1);
  if constexpr (form != Form::kA && form != Form::kDirect) return Place<form>(core, in);
}

// x4 is #data (ADD, ORL, MOV A,...).
template <Form form>
std::uint8_t Source(const Core& core, Fetch in) {
  if constexpr (form == Form::kA) return in.operand1;
  if constexpr (form != Form::kA) return Place<form>(core, in);
}

// x4 is A.
template <Form form>
void SetPlace(Core& core, Fetch in, std::uint8_t value) {
  if constexpr (form == Form::kA) core.SetA(value);
  if constexpr (form == Form::kDirect) core.SetDirect(in.operand1, value);
  if constexpr (form == Form::kIndirect) core.SetIndirect(core.Reg(in.opcode & 1), value);
  if constexpr (form == Form::kRegister) core.SetReg(in.opcode & 7, value);
}

// A relative jump from the end of the instruction.
inline std::uint16_t Relative(Fetch in, std::uint8_t offset) {
  return static_cast<std::uint16_t>(in.next + static_cast<std::int8_t>(offset));
}

}  // namespace mcs51
