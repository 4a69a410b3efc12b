#include "Core.h"
#include "Handlers.h"
#include "Operands.h"

namespace mcs51 {

namespace {

// A + value + carryIn into A, with CY, AC and OV.
void AddToA(Core& core, std::uint8_t value, unsigned carryIn) {
  const unsigned a = core.A();
  const unsigned sum = a + value + carryIn;
  core.SetCarry(sum > 0xFF);
  core.SetPswBit(kAc, (a & 0x0F) + (value & 0x0Fu) + carryIn > 0x0F);
  core.SetPswBit(kOv, ((a ^ sum) & (value ^ sum) & 0x80) != 0);
  core.SetA(static_cast<std::uint8_t>(sum));
}

// A - value - borrowIn into A, with CY, AC and OV.
void SubtractFromA(Core& core, std::uint8_t value, unsigned borrowIn) {
  const unsigned a = core.A();
  const unsigned difference = a - value - borrowIn;
  core.SetCarry(a < value + borrowIn);
  core.SetPswBit(kAc, (a & 0x0F) < (value & 0x0Fu) + borrowIn);
  core.SetPswBit(kOv, ((a ^ value) & (a ^ difference) & 0x80) != 0);
  core.SetA(static_cast<std::uint8_t>(difference));
}

}  // namespace

void AddFamily(Core& core, std::uint8_t opcode) {
  const bool withCarry = (opcode & 0xF0) == 0x30;
  AddToA(core, Source(core, opcode), withCarry && core.Carry() ? 1 : 0);
}

void SubbFamily(Core& core, std::uint8_t opcode) {
  SubtractFromA(core, Source(core, opcode), core.Carry() ? 1 : 0);
}

void IncFamily(Core& core, std::uint8_t opcode) {
  SetPlace(core, opcode, static_cast<std::uint8_t>(PlaceLatch(core, opcode) + 1));
}

void DecFamily(Core& core, std::uint8_t opcode) {
  SetPlace(core, opcode, static_cast<std::uint8_t>(PlaceLatch(core, opcode) - 1));
}

void IncDptr(Core& core, std::uint8_t) {
  core.SetDptr(static_cast<std::uint16_t>(core.Dptr() + 1));
}

void Mul(Core& core, std::uint8_t) {
  const unsigned product = static_cast<unsigned>(core.A()) * core.B();
  core.SetA(static_cast<std::uint8_t>(product));
  core.SetB(static_cast<std::uint8_t>(product >> 8));
  core.SetCarry(false);
  core.SetPswBit(kOv, product > 0xFF);
}

// Division by zero sets OV and leaves A and B as they were.
void Div(Core& core, std::uint8_t) {
  core.SetCarry(false);
  const std::uint8_t divisor = core.B();
  core.SetPswBit(kOv, divisor == 0);
  if (divisor == 0) return;
  const std::uint8_t dividend = core.A();
  core.SetA(static_cast<std::uint8_t>(dividend / divisor));
  core.SetB(static_cast<std::uint8_t>(dividend % divisor));
}

// Adds 06h and 60h as the digits need; sets CY, never clears it.
void DecimalAdjust(Core& core, std::uint8_t) {
  unsigned a = core.A();
  bool carry = core.Carry();
  if ((a & 0x0F) > 9 || (core.Psw() & kAc) != 0) {
    a += 0x06;
    carry = carry || a > 0xFF;
  }
  if ((a & 0x1F0) > 0x90 || carry) {
    a += 0x60;
    carry = carry || a > 0xFF;
  }
  core.SetCarry(carry);
  core.SetA(static_cast<std::uint8_t>(a));
}

}  // namespace mcs51
