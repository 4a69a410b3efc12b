#pragma once

#include <cstdint>

#include "Opcodes.h"

namespace mcs51 {

// One handler per instruction family; the opcode picks the form.
// Arithmetic.cpp
std::uint16_t AddFamily(Core& core, Fetch in);  // ADD, ADDC
std::uint16_t SubbFamily(Core& core, Fetch in);
std::uint16_t IncFamily(Core& core, Fetch in);
std::uint16_t DecFamily(Core& core, Fetch in);
std::uint16_t IncDptr(Core& core, Fetch in);
std::uint16_t Mul(Core& core, Fetch in);
std::uint16_t Div(Core& core, Fetch in);
std::uint16_t DecimalAdjust(Core& core, Fetch in);
// Logic.cpp
std::uint16_t LogicFamily(Core& core, Fetch in);  // ORL, ANL, XRL
std::uint16_t ClearA(Core& core, Fetch in);
std::uint16_t ComplementA(Core& core, Fetch in);
std::uint16_t RotateFamily(Core& core, Fetch in);  // RR, RRC, RL, RLC
std::uint16_t SwapA(Core& core, Fetch in);
// Bits.cpp
std::uint16_t SetBitFamily(Core& core, Fetch in);      // CLR, SETB, CPL on bits and C
std::uint16_t CarryLogicFamily(Core& core, Fetch in);  // ANL/ORL C,bit and C,/bit
std::uint16_t MoveCarryFromBit(Core& core, Fetch in);
std::uint16_t MoveBitFromCarry(Core& core, Fetch in);
// Transfer.cpp
std::uint16_t MoveToA(Core& core, Fetch in);
std::uint16_t MoveImmediate(Core& core, Fetch in);
std::uint16_t MoveToDirect(Core& core, Fetch in);
std::uint16_t MoveFromDirect(Core& core, Fetch in);
std::uint16_t MoveFromA(Core& core, Fetch in);
std::uint16_t MoveDptr(Core& core, Fetch in);
std::uint16_t MoveCode(Core& core, Fetch in);      // MOVC
std::uint16_t MoveExternal(Core& core, Fetch in);  // MOVX
std::uint16_t PushDirect(Core& core, Fetch in);
std::uint16_t PopDirect(Core& core, Fetch in);
std::uint16_t ExchangeFamily(Core& core, Fetch in);  // XCH
std::uint16_t ExchangeDigit(Core& core, Fetch in);   // XCHD
// Branch.cpp
std::uint16_t NoOperation(Core& core, Fetch in);
std::uint16_t AbsoluteJump(Core& core, Fetch in);  // AJMP, ACALL
std::uint16_t LongJump(Core& core, Fetch in);
std::uint16_t LongCall(Core& core, Fetch in);
std::uint16_t Return(Core& core, Fetch in);  // RET, RETI
std::uint16_t ShortJump(Core& core, Fetch in);
std::uint16_t JumpIndirect(Core& core, Fetch in);
std::uint16_t ConditionalJump(Core& core, Fetch in);  // JC, JNC, JZ, JNZ
std::uint16_t BitJump(Core& core, Fetch in);          // JBC, JB, JNB
std::uint16_t CompareJump(Core& core, Fetch in);      // CJNE
std::uint16_t DecrementJump(Core& core, Fetch in);    // DJNZ

}  // namespace mcs51
