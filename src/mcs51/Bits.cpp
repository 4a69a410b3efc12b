#include "Core.h"
#include "Handlers.h"

namespace mcs51 {

// B2/B3 CPL, C2/C3 CLR, D2/D3 SETB; even: a bit, odd: C.
std::uint16_t SetBitFamily(Core& core, Fetch in) {
  const bool onCarry = (in.opcode & 1) != 0;
  const bool now = onCarry ? core.Carry() : core.BitLatch(in.operand1);
  const bool after = in.opcode >= 0xD0 ? true : in.opcode >= 0xC0 ? false : !now;
  if (onCarry) {
    core.SetCarry(after);
  } else {
    core.SetBit(in.operand1, after);
  }
  return in.next;
}

// 72 ORL C,bit; 82 ANL C,bit; A0 ORL C,/bit; B0 ANL C,/bit.
std::uint16_t CarryLogicFamily(Core& core, Fetch in) {
  const bool inverted = (in.opcode & 0x0F) == 0;
  const bool bit = core.Bit(in.operand1) != inverted;
  const bool isAnd = in.opcode == 0x82 || in.opcode == 0xB0;
  core.SetCarry(isAnd ? core.Carry() && bit : core.Carry() || bit);
  return in.next;
}

std::uint16_t MoveCarryFromBit(Core& core, Fetch in) {
  core.SetCarry(core.Bit(in.operand1));
  return in.next;
}

std::uint16_t MoveBitFromCarry(Core& core, Fetch in) {
  core.SetBit(in.operand1, core.Carry());
  return in.next;
}

}  // namespace mcs51
