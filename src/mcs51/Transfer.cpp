#include "Core.h"
#include "Handlers.h"
#include "Operands.h"

namespace mcs51 {

// 74 #data, E5 direct, E6-E7 @Ri, E8-EF Rn.
void MoveToA(Core& core, std::uint8_t opcode) { core.SetA(Source(core, opcode)); }

// 75 direct,#data; 76-77 @Ri,#data; 78-7F Rn,#data.
void MoveImmediate(Core& core, std::uint8_t opcode) {
  SetPlace(core, opcode, opcode == 0x75 ? core.Operand2() : core.Operand1());
}

// 85 direct,direct (source first); 86-87 direct,@Ri; 88-8F direct,Rn.
void MoveToDirect(Core& core, std::uint8_t opcode) {
  if (opcode == 0x85) {
    core.SetDirect(core.Operand2(), core.Direct(core.Operand1()));
  } else {
    core.SetDirect(core.Operand1(), Source(core, opcode));
  }
}

// A6-A7 @Ri,direct; A8-AF Rn,direct.
void MoveFromDirect(Core& core, std::uint8_t opcode) {
  SetPlace(core, opcode, core.Direct(core.Operand1()));
}

// F5 direct,A; F6-F7 @Ri,A; F8-FF Rn,A.
void MoveFromA(Core& core, std::uint8_t opcode) { SetPlace(core, opcode, core.A()); }

void MoveDptr(Core& core, std::uint8_t) {
  core.SetDptr(static_cast<std::uint16_t>(core.Operand1() << 8 | core.Operand2()));
}

// 83 A,@A+PC; 93 A,@A+DPTR.
void MoveCode(Core& core, std::uint8_t opcode) {
  const std::uint16_t base = opcode == 0x83 ? core.Pc() : core.Dptr();
  core.SetA(core.Code(static_cast<std::uint16_t>(base + core.A())));
}

// E0/F0 @DPTR; E2-E3/F2-F3 @Ri with P2's latch as the upper address byte.
void MoveExternal(Core& core, std::uint8_t opcode) {
  const std::uint16_t address =
      (opcode & 0x0F) == 0
          ? core.Dptr()
          : static_cast<std::uint16_t>(core.DirectLatch(kP2) << 8 | core.Reg(opcode & 1));
  if (opcode < 0xF0) {
    core.SetA(core.External(address));
  } else {
    core.SetExternal(address, core.A());
  }
}

void PushDirect(Core& core, std::uint8_t) { core.Push(core.Direct(core.Operand1())); }

void PopDirect(Core& core, std::uint8_t) {
  const std::uint8_t value = core.Pop();
  core.SetDirect(core.Operand1(), value);
}

// C5 direct, C6-C7 @Ri, C8-CF Rn.
void ExchangeFamily(Core& core, std::uint8_t opcode) {
  const std::uint8_t a = core.A();
  core.SetA(Place(core, opcode));
  SetPlace(core, opcode, a);
}

void ExchangeDigit(Core& core, std::uint8_t opcode) {
  const std::uint8_t address = core.Reg(opcode & 1);
  const std::uint8_t a = core.A();
  const std::uint8_t other = core.Indirect(address);
  core.SetA(static_cast<std::uint8_t>((a & 0xF0) | (other & 0x0F)));
  core.SetIndirect(address, static_cast<std::uint8_t>((other & 0xF0) | (a & 0x0F)));
}

}  // namespace mcs51
