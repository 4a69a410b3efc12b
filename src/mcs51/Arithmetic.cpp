#include "Core.h"
#include "Handlers.h"
#include "Operands.h"

namespace mcs51 {

namespace {

std::uint8_t Flags(bool carry, bool auxiliaryCarry, bool overflow) {
  return static_cast<std::uint8_t>((carry ? kCy : 0) | (auxiliaryCarry ? kAc : 0) |
                                   (overflow ? kOv : 0));
}

// A + value + carryIn into A, with CY, AC and OV.
void AddToA(Core& core, std::uint8_t value, unsigned carryIn) {
  const unsigned a = core.A();
  const unsigned sum = a + value + carryIn;
  core.SetPswBits(kCy | kAc | kOv, Flags(sum > 0xFF, (a & 0x0F) + (value & 0x0Fu) + carryIn > 0x0F,
                                         ((a ^ sum) & (value ^ sum) & 0x80) != 0));
  core.SetA(static_cast<std::uint8_t>(sum));
}

// A - value - borrowIn into A, with CY, AC and OV.
void SubtractFromA(Core& core, std::uint8_t value, unsigned borrowIn) {
  const unsigned a = core.A();
  const unsigned difference = a - value - borrowIn;
  core.SetPswBits(kCy | kAc | kOv,
                  Flags(a < value + borrowIn, (a & 0x0F) < (value & 0x0Fu) + borrowIn,
                        ((a ^ value) & (a ^ difference) & 0x80) != 0));
  core.SetA(static_cast<std::uint8_t>(difference));
}

template <Form form>
std::uint16_t AddFamily(Core& core, Fetch in) {
  const bool withCarry = (in.opcode & 0xF0) == 0x30;
  AddToA(core, Source<form>(core, in), withCarry && core.Carry() ? 1 : 0);
  return in.next;
}

template <Form form>
std::uint16_t SubbFamily(Core& core, Fetch in) {
  SubtractFromA(core, Source<form>(core, in), core.Carry() ? 1 : 0);
  return in.next;
}

template <Form form>
std::uint16_t IncFamily(Core& core, Fetch in) {
  SetPlace<form>(core, in, static_cast<std::uint8_t>(PlaceLatch<form>(core, in) + 1));
  return in.next;
}

template <Form form>
std::uint16_t DecFamily(Core& core, Fetch in) {
  SetPlace<form>(core, in, static_cast<std::uint8_t>(PlaceLatch<form>(core, in) - 1));
  return in.next;
}

}  // namespace

Forms AddForms() {
  return {AddFamily<Form::kA>, AddFamily<Form::kDirect>, AddFamily<Form::kIndirect>,
          AddFamily<Form::kRegister>};
}

Forms SubbForms() {
  return {SubbFamily<Form::kA>, SubbFamily<Form::kDirect>, SubbFamily<Form::kIndirect>,
          SubbFamily<Form::kRegister>};
}

Forms IncForms() {
  return {IncFamily<Form::kA>, IncFamily<Form::kDirect>, IncFamily<Form::kIndirect>,
          IncFamily<Form::kRegister>};
}

Forms DecForms() {
  return {DecFamily<Form::kA>, DecFamily<Form::kDirect>, DecFamily<Form::kIndirect>,
          DecFamily<Form::kRegister>};
}

std::uint16_t IncDptr(Core& core, Fetch in) {
  core.SetDptr(static_cast<std::uint16_t>(core.Dptr() + 1));
  return in.next;
}

std::uint16_t Mul(Core& core, Fetch in) {
  const unsigned product = static_cast<unsigned>(core.A()) * core.B();
  core.SetA(static_cast<std::uint8_t>(product));
  core.SetB(static_cast<std::uint8_t>(product >> 8));
  core.SetCarry(false);
  core.SetPswBit(kOv, product > 0xFF);
  return in.next;
}

// Division by zero sets OV and leaves A and B as they were.
std::uint16_t Div(Core& core, Fetch in) {
  core.SetCarry(false);
  const std::uint8_t divisor = core.B();
  core.SetPswBit(kOv, divisor == 0);
  if (divisor == 0) return in.next;
  const std::uint8_t dividend = core.A();
  core.SetA(static_cast<std::uint8_t>(dividend / divisor));
  core.SetB(static_cast<std::uint8_t>(dividend % divisor));
  return in.next;
}

// Adds 06h and 60h as the digits need; sets CY, never clears it.
std::uint16_t DecimalAdjust(Core& core, Fetch in) {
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
  return in.next;
}

}  // namespace mcs51
