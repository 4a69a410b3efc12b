#include "Core.h"
#include "Handlers.h"
#include "Operands.h"

namespace mcs51 {

namespace {

std::uint16_t Call(Core& core, std::uint16_t from, std::uint16_t to) {
  core.Push(static_cast<std::uint8_t>(from));
  core.Push(static_cast<std::uint8_t>(from >> 8));
  return to;
}

// B4 A,#data; B5 A,direct; B6-B7 @Ri,#data; B8-BF Rn,#data. CY: first < second.
template <Form form>
std::uint16_t CompareJump(Core& core, Fetch in) {
  std::uint8_t first = core.A();
  std::uint8_t second = in.operand1;
  if constexpr (form == Form::kDirect) second = core.Direct(in.operand1);
  if constexpr (form == Form::kIndirect || form == Form::kRegister) first = Place<form>(core, in);
  core.SetCarry(first < second);
  return first != second ? Relative(in, in.operand2) : in.next;
}

// D5 direct,rel; D8-DF Rn,rel.
template <Form form>
std::uint16_t DecrementJump(Core& core, Fetch in) {
  const auto value = static_cast<std::uint8_t>(PlaceLatch<form>(core, in) - 1);
  SetPlace<form>(core, in, value);
  if (value == 0) return in.next;
  return Relative(in, form == Form::kDirect ? in.operand2 : in.operand1);
}

}  // namespace

std::uint16_t NoOperation(Core&, Fetch in) { return in.next; }

// x1: AJMP with an even high nibble, ACALL with an odd one; the opcode's
// top three bits are address bits 10-8 within the 2 KiB page of the
// address after the instruction.
std::uint16_t AbsoluteJump(Core& core, Fetch in) {
  const auto to =
      static_cast<std::uint16_t>((in.next & 0xF800) | (in.opcode & 0xE0) << 3 | in.operand1);
  return (in.opcode & 0x10) != 0 ? Call(core, in.next, to) : to;
}

std::uint16_t LongJump(Core&, Fetch in) {
  return static_cast<std::uint16_t>(in.operand1 << 8 | in.operand2);
}

std::uint16_t LongCall(Core& core, Fetch in) {
  return Call(core, in.next, static_cast<std::uint16_t>(in.operand1 << 8 | in.operand2));
}

// 22 RET, 32 RETI.
std::uint16_t Return(Core& core, Fetch in) {
  const std::uint8_t high = core.Pop();
  const std::uint8_t low = core.Pop();
  if (in.opcode == 0x32) core.ReturnFromInterrupt();
  return static_cast<std::uint16_t>(high << 8 | low);
}

std::uint16_t ShortJump(Core&, Fetch in) { return Relative(in, in.operand1); }

std::uint16_t JumpIndirect(Core& core, Fetch) {
  return static_cast<std::uint16_t>(core.Dptr() + core.A());
}

// 40 JC, 50 JNC, 60 JZ, 70 JNZ.
std::uint16_t ConditionalJump(Core& core, Fetch in) {
  bool taken = false;
  switch (in.opcode) {
    case 0x40: taken = core.Carry(); break;
    case 0x50: taken = !core.Carry(); break;
    case 0x60: taken = core.A() == 0; break;
    default: taken = core.A() != 0; break;
  }
  return taken ? Relative(in, in.operand1) : in.next;
}

// 10 JBC (clears the bit it jumps on, reading a port's latch), 20 JB, 30 JNB.
std::uint16_t BitJump(Core& core, Fetch in) {
  const bool set = in.opcode == 0x10 ? core.BitLatch(in.operand1) : core.Bit(in.operand1);
  if (in.opcode == 0x30 ? set : !set) return in.next;
  if (in.opcode == 0x10) core.SetBit(in.operand1, false);
  return Relative(in, in.operand2);
}

Forms CompareJumpForms() {
  return {CompareJump<Form::kA>, CompareJump<Form::kDirect>, CompareJump<Form::kIndirect>,
          CompareJump<Form::kRegister>};
}

Forms DecrementJumpForms() {
  return {nullptr, DecrementJump<Form::kDirect>, nullptr, DecrementJump<Form::kRegister>};
}

}  // namespace mcs51
