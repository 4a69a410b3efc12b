#include "Core.h"
#include "Handlers.h"
#include "Operands.h"

namespace mcs51 {

namespace {

// 74 #data, E5 direct, E6-E7 @Ri, E8-EF Rn.
template <Form form>
std::uint16_t MoveToA(Core& core, Fetch in) {
  core.SetA(Source<form>(core, in));
  return in.next;
}

// 75 direct,#data; 76-77 @Ri,#data; 78-7F Rn,#data.
template <Form form>
std::uint16_t MoveImmediate(Core& core, Fetch in) {
  SetPlace<form>(core, in, form == Form::kDirect ? in.operand2 : in.operand1);
  return in.next;
}

// 85 direct,direct (source first); 86-87 direct,@Ri; 88-8F direct,Rn.
template <Form form>
std::uint16_t MoveToDirect(Core& core, Fetch in) {
  if constexpr (form == Form::kDirect) {
    core.SetDirect(in.operand2, core.Direct(in.operand1));
  } else {
    core.SetDirect(in.operand1, Source<form>(core, in));
  }
  return in.next;
}

// A6-A7 @Ri,direct; A8-AF Rn,direct.
template <Form form>
std::uint16_t MoveFromDirect(Core& core, Fetch in) {
  SetPlace<form>(core, in, core.Direct(in.operand1));
  return in.next;
}

// F5 direct,A; F6-F7 @Ri,A; F8-FF Rn,A.
template <Form form>
std::uint16_t MoveFromA(Core& core, Fetch in) {
  SetPlace<form>(core, in, core.A());
  return in.next;
}

// C5 direct, C6-C7 @Ri, C8-CF Rn.
template <Form form>
std::uint16_t Exchange(Core& core, Fetch in) {
  const std::uint8_t a = core.A();
  core.SetA(Place<form>(core, in));
  SetPlace<form>(core, in, a);
  return in.next;
}

}  // namespace

Forms MoveToAForms() {
  return {MoveToA<Form::kA>, MoveToA<Form::kDirect>, MoveToA<Form::kIndirect>,
          MoveToA<Form::kRegister>};
}

Forms MoveImmediateForms() {
  return {nullptr, MoveImmediate<Form::kDirect>, MoveImmediate<Form::kIndirect>,
          MoveImmediate<Form::kRegister>};
}

Forms MoveToDirectForms() {
  return {nullptr, MoveToDirect<Form::kDirect>, MoveToDirect<Form::kIndirect>,
          MoveToDirect<Form::kRegister>};
}

Forms MoveFromDirectForms() {
  return {nullptr, nullptr, MoveFromDirect<Form::kIndirect>, MoveFromDirect<Form::kRegister>};
}

Forms MoveFromAForms() {
  return {nullptr, MoveFromA<Form::kDirect>, MoveFromA<Form::kIndirect>,
          MoveFromA<Form::kRegister>};
}

Forms ExchangeForms() {
  return {nullptr, Exchange<Form::kDirect>, Exchange<Form::kIndirect>, Exchange<Form::kRegister>};
}

std::uint16_t MoveDptr(Core& core, Fetch in) {
  core.SetDptr(static_cast<std::uint16_t>(in.operand1 << 8 | in.operand2));
  return in.next;
}

// 83 A,@A+PC; 93 A,@A+DPTR.
std::uint16_t MoveCode(Core& core, Fetch in) {
  const std::uint16_t base = in.opcode == 0x83 ? in.next : core.Dptr();
  core.SetA(core.Code(static_cast<std::uint16_t>(base + core.A())));
  return in.next;
}

// E0/F0 @DPTR; E2-E3/F2-F3 @Ri with P2's latch as the upper address byte.
std::uint16_t MoveExternal(Core& core, Fetch in) {
  const std::uint16_t address =
      (in.opcode & 0x0F) == 0
          ? core.Dptr()
          : static_cast<std::uint16_t>(core.DirectLatch(kP2) << 8 | core.Reg(in.opcode & 1));
  if (in.opcode < 0xF0) {
    core.SetA(core.External(address));
  } else {
    core.SetExternal(address, core.A());
  }
  return in.next;
}

std::uint16_t PushDirect(Core& core, Fetch in) {
  core.Push(core.Direct(in.operand1));
  return in.next;
}

std::uint16_t PopDirect(Core& core, Fetch in) {
  const std::uint8_t value = core.Pop();
  core.SetDirect(in.operand1, value);
  return in.next;
}

std::uint16_t ExchangeDigit(Core& core, Fetch in) {
  const std::uint8_t address = core.Reg(in.opcode & 1);
  const std::uint8_t a = core.A();
  const std::uint8_t other = core.Indirect(address);
  core.SetA(static_cast<std::uint8_t>((a & 0xF0) | (other & 0x0F)));
  core.SetIndirect(address, static_cast<std::uint8_t>((other & 0xF0) | (a & 0x0F)));
  return in.next;
}

}  // namespace mcs51
