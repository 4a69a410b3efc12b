/*
 * Runs ORL, ANL and XRL into A or a direct address, along with CLR A, CPL A, the four rotates and
 * SWAP A, each returning the next PC. The logic handlers share Combine, which takes the operation
 * from the opcode's high nibble. LogicForms returns one LogicFamily instance for each operand
 * form.
 */
#include "Core.h"
#include "Handlers.h"
#include "Operands.h"

namespace mcs51 {

namespace {

// High nibble 4 gives OR and 5 gives AND; any other nibble, as with the 6x XRL opcodes, gives XOR.
std::uint8_t Combine(std::uint8_t opcode, std::uint8_t left, std::uint8_t right) {
  switch (opcode & 0xF0) {
    case 0x40: return static_cast<std::uint8_t>(left | right);
    case 0x50: return static_cast<std::uint8_t>(left & right);
    default: return static_cast<std::uint8_t>(left ^ right);
  }
}

// x4-xF: A,<source>.
template <Form form>
std::uint16_t LogicFamily(Core& core, Fetch in) {
  core.SetA(Combine(in.opcode, core.A(), Source<form>(core, in)));
  return in.next;
}

}  // namespace

// x2: direct,A; x3: direct,#data.
std::uint16_t LogicToDirect(Core& core, Fetch in) {
  // The destination is read as its latch, so port pins pulled low are not written back.
  const std::uint8_t value = (in.opcode & 0x0F) == 2 ? core.A() : in.operand2;
  core.SetDirect(in.operand1, Combine(in.opcode, core.DirectLatch(in.operand1), value));
  return in.next;
}

Forms LogicForms() {
  return {LogicFamily<Form::kA>, LogicFamily<Form::kDirect>, LogicFamily<Form::kIndirect>,
          LogicFamily<Form::kRegister>};
}

std::uint16_t ClearA(Core& core, Fetch in) {
  core.SetA(0);
  return in.next;
}

std::uint16_t ComplementA(Core& core, Fetch in) {
  core.SetA(static_cast<std::uint8_t>(~core.A()));
  return in.next;
}

// 03 RR, 13 RRC, 23 RL, 33 RLC.
std::uint16_t RotateFamily(Core& core, Fetch in) {
  const unsigned a = core.A();
  const bool left = in.opcode >= 0x20;
  const bool throughCarry = (in.opcode & 0x10) != 0;
  // The bit shifted out wraps to the other end unless the carry is used. RL of 0x81 gives 0x03,
  // and RRC of 0x01 with C=1 gives 0x80 with C=1.
  const unsigned out = left ? a >> 7 : a & 1;
  const unsigned carryIn = throughCarry ? (core.Carry() ? 1 : 0) : out;
  core.SetA(static_cast<std::uint8_t>(left ? a << 1 | carryIn : a >> 1 | carryIn << 7));
  if (throughCarry) core.SetCarry(out != 0);
  return in.next;
}

std::uint16_t SwapA(Core& core, Fetch in) {
  const unsigned a = core.A();
  // The cast drops the shifted-out bits, so 0x3C becomes 0xC3.
  core.SetA(static_cast<std::uint8_t>(a << 4 | a >> 4));
  return in.next;
}

}  // namespace mcs51
