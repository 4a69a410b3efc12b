#pragma once

#include <cstdint>

namespace mcs51 {

class Core;

// One handler per instruction family; the opcode picks the form.
// Arithmetic.cpp
void AddFamily(Core& core, std::uint8_t opcode);  // ADD, ADDC
void SubbFamily(Core& core, std::uint8_t opcode);
void IncFamily(Core& core, std::uint8_t opcode);
void DecFamily(Core& core, std::uint8_t opcode);
void IncDptr(Core& core, std::uint8_t opcode);
void Mul(Core& core, std::uint8_t opcode);
void Div(Core& core, std::uint8_t opcode);
void DecimalAdjust(Core& core, std::uint8_t opcode);
// Logic.cpp
void LogicFamily(Core& core, std::uint8_t opcode);  // ORL, ANL, XRL
void ClearA(Core& core, std::uint8_t opcode);
void ComplementA(Core& core, std::uint8_t opcode);
void RotateFamily(Core& core, std::uint8_t opcode);  // RR, RRC, RL, RLC
void SwapA(Core& core, std::uint8_t opcode);
// Bits.cpp
void SetBitFamily(Core& core, std::uint8_t opcode);      // CLR, SETB, CPL on bits and C
void CarryLogicFamily(Core& core, std::uint8_t opcode);  // ANL/ORL C,bit and C,/bit
void MoveCarryFromBit(Core& core, std::uint8_t opcode);
void MoveBitFromCarry(Core& core, std::uint8_t opcode);
// Transfer.cpp
void MoveToA(Core& core, std::uint8_t opcode);
void MoveImmediate(Core& core, std::uint8_t opcode);
void MoveToDirect(Core& core, std::uint8_t opcode);
void MoveFromDirect(Core& core, std::uint8_t opcode);
void MoveFromA(Core& core, std::uint8_t opcode);
void MoveDptr(Core& core, std::uint8_t opcode);
void MoveCode(Core& core, std::uint8_t opcode);      // MOVC
void MoveExternal(Core& core, std::uint8_t opcode);  // MOVX
void PushDirect(Core& core, std::uint8_t opcode);
void PopDirect(Core& core, std::uint8_t opcode);
void ExchangeFamily(Core& core, std::uint8_t opcode);  // XCH
void ExchangeDigit(Core& core, std::uint8_t opcode);   // XCHD
// Branch.cpp
void NoOperation(Core& core, std::uint8_t opcode);
void AbsoluteJump(Core& core, std::uint8_t opcode);  // AJMP, ACALL
void LongJump(Core& core, std::uint8_t opcode);
void LongCall(Core& core, std::uint8_t opcode);
void Return(Core& core, std::uint8_t opcode);  // RET, RETI
void ShortJump(Core& core, std::uint8_t opcode);
void JumpIndirect(Core& core, std::uint8_t opcode);
void ConditionalJump(Core& core, std::uint8_t opcode);  // JC, JNC, JZ, JNZ
void BitJump(Core& core, std::uint8_t opcode);          // JBC, JB, JNB
void CompareJump(Core& core, std::uint8_t opcode);      // CJNE
void DecrementJump(Core& core, std::uint8_t opcode);    // DJNZ

}  // namespace mcs51
