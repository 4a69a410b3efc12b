#include "Core.h"
#include "Handlers.h"
#include "Operands.h"

namespace mcs51 {

namespace {

std::uint8_t Combine(std::uint8_t opcode, std::uint8_t left, std::uint8_t right) {
  switch (opcode & 0xF0) {
    case 0x40: return static_cast<std::uint8_t>(left | right);
    case 0x50: return static_cast<std::uint8_t>(left & right);
    default: return static_cast<std::uint8_t>(left ^ right);
  }
}

}  // namespace

// x2: direct,A; x3: direct,#data; x4-xF: A,<source>.
void LogicFamily(Core& core, std::uint8_t opcode) {
  const std::uint8_t form = opcode & 0x0F;
  if (form == 2 || form == 3) {
    const std::uint8_t address = core.Operand1();
    const std::uint8_t value = form == 2 ? core.A() : core.Operand2();
    core.SetDirect(address, Combine(opcode, core.DirectLatch(address), value));
    return;
  }
  core.SetA(Combine(opcode, core.A(), Source(core, opcode)));
}

void ClearA(Core& core, std::uint8_t) { core.SetA(0); }

void ComplementA(Core& core, std::uint8_t) { core.SetA(static_cast<std::uint8_t>(~core.A())); }

// 03 RR, 13 RRC, 23 RL, 33 RLC.
void RotateFamily(Core& core, std::uint8_t opcode) {
  const unsigned a = core.A();
  const bool left = opcode >= 0x20;
  const bool throughCarry = (opcode & 0x10) != 0;
  const unsigned out = left ? a >> 7 : a & 1;
  const unsigned in = throughCarry ? (core.Carry() ? 1 : 0) : out;
  core.SetA(static_cast<std::uint8_t>(left ? a << 1 | in : a >> 1 | in << 7));
  if (throughCarry) core.SetCarry(out != 0);
}

void SwapA(Core& core, std::uint8_t) {
  const unsigned a = core.A();
  core.SetA(static_cast<std::uint8_t>(a << 4 | a >> 4));
}

}  // namespace mcs51
