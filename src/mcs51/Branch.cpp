#include "Core.h"
#include "Handlers.h"
#include "Operands.h"

namespace mcs51 {

namespace {

void PushPc(Core& core) {
  core.Push(static_cast<std::uint8_t>(core.Pc()));
  core.Push(static_cast<std::uint8_t>(core.Pc() >> 8));
}

}  // namespace

void NoOperation(Core&, std::uint8_t) {}

// x1: AJMP with an even high nibble, ACALL with an odd one; the opcode's
// top three bits are address bits 10-8 within the current 2 KiB page.
void AbsoluteJump(Core& core, std::uint8_t opcode) {
  if ((opcode & 0x10) != 0) PushPc(core);
  core.SetPc(
      static_cast<std::uint16_t>((core.Pc() & 0xF800) | (opcode & 0xE0) << 3 | core.Operand1()));
}

void LongJump(Core& core, std::uint8_t) {
  core.SetPc(static_cast<std::uint16_t>(core.Operand1() << 8 | core.Operand2()));
}

void LongCall(Core& core, std::uint8_t opcode) {
  PushPc(core);
  LongJump(core, opcode);
}

// 22 RET, 32 RETI.
void Return(Core& core, std::uint8_t opcode) {
  const std::uint8_t high = core.Pop();
  const std::uint8_t low = core.Pop();
  core.SetPc(static_cast<std::uint16_t>(high << 8 | low));
  if (opcode == 0x32) core.ReturnFromInterrupt();
}

void ShortJump(Core& core, std::uint8_t) { JumpRelative(core, core.Operand1()); }

void JumpIndirect(Core& core, std::uint8_t) {
  core.SetPc(static_cast<std::uint16_t>(core.Dptr() + core.A()));
}

// 40 JC, 50 JNC, 60 JZ, 70 JNZ.
void ConditionalJump(Core& core, std::uint8_t opcode) {
  bool taken = false;
  switch (opcode) {
    case 0x40: taken = core.Carry(); break;
    case 0x50: taken = !core.Carry(); break;
    case 0x60: taken = core.A() == 0; break;
    default: taken = core.A() != 0; break;
  }
  if (taken) JumpRelative(core, core.Operand1());
}

// 10 JBC (clears the bit it jumps on, reading a port's latch), 20 JB, 30 JNB.
void BitJump(Core& core, std::uint8_t opcode) {
  const bool set =
      opcode == 0x10 ? core.BitLatch(core.Operand1()) : core.Bit(core.Operand1());
  if (opcode == 0x30 ? set : !set) return;
  if (opcode == 0x10) core.SetBit(core.Operand1(), false);
  JumpRelative(core, core.Operand2());
}

// B4 A,#data; B5 A,direct; B6-B7 @Ri,#data; B8-BF Rn,#data. CY: first < second.
void CompareJump(Core& core, std::uint8_t opcode) {
  std::uint8_t first = 0;
  std::uint8_t second = core.Operand1();
  if ((opcode & 0x0F) == 5) {
    first = core.A();
    second = core.Direct(core.Operand1());
  } else {
    first = Place(core, opcode);
  }
  core.SetCarry(first < second);
  if (first != second) JumpRelative(core, core.Operand2());
}

// D5 direct,rel; D8-DF Rn,rel.
void DecrementJump(Core& core, std::uint8_t opcode) {
  const std::uint8_t value = static_cast<std::uint8_t>(PlaceLatch(core, opcode) - 1);
  SetPlace(core, opcode, value);
  if (value != 0) JumpRelative(core, opcode == 0xD5 ? core.Operand2() : core.Operand1());
}

}  // namespace mcs51
