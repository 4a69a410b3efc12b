#include "Core.h"
#include "Handlers.h"

namespace mcs51 {

// B2/B3 CPL, C2/C3 CLR, D2/D3 SETB; even: a bit, odd: C.
void SetBitFamily(Core& core, std::uint8_t opcode) {
  const bool onCarry = (opcode & 1) != 0;
  const bool now = onCarry ? core.Carry() : core.BitLatch(core.Operand1());
  const bool next = opcode >= 0xD0 ? true : opcode >= 0xC0 ? false : !now;
  if (onCarry) {
    core.SetCarry(next);
  } else {
    core.SetBit(core.Operand1(), next);
  }
}

// 72 ORL C,bit; 82 ANL C,bit; A0 ORL C,/bit; B0 ANL C,/bit.
void CarryLogicFamily(Core& core, std::uint8_t opcode) {
  const bool inverted = (opcode & 0x0F) == 0;
  const bool bit = core.Bit(core.Operand1()) != inverted;
  const bool isAnd = opcode == 0x82 || opcode == 0xB0;
  core.SetCarry(isAnd ? core.Carry() && bit : core.Carry() || bit);
}

void MoveCarryFromBit(Core& core, std::uint8_t) { core.SetCarry(core.Bit(core.Operand1())); }

void MoveBitFromCarry(Core& core, std::uint8_t) { core.SetBit(core.Operand1(), core.Carry()); }

}  // namespace mcs51
