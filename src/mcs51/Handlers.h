#pragma once

#include <cstdint>

#include "Opcodes.h"

namespace mcs51 {

// The operand form the low nibble of an opcode names, where a family has
// several: x4 A (#data where it is a source), x5 direct, x6-x7 @R0/@R1,
// x8-xF R0-R7.
enum class Form { kA, kDirect, kIndirect, kRegister };

// A family's handler for each form.
struct Forms {
  Handler a;
  Handler direct;
  Handler indirect;
  Handler reg;
  Handler For(int opcode) const {
    switch (opcode & 0x0F) {
      case 4: return a;
      case 5: return direct;
      case 6:
      case 7: return indirect;
      default: return reg;
    }
  }
};

// One handler per instruction family; the opcode picks the operation.
// Arithmetic.cpp
Forms AddForms();  // ADD, ADDC
Forms SubbForms();
Forms IncForms();
Forms DecForms();
std::uint16_t IncDptr(Core& core, Fetch in);
std::uint16_t Mul(Core& core, Fetch in);
std::uint16_t Div(Core& core, Fetch in);
std::uint16_t DecimalAdjust(Core& core, Fetch in);
// Logic.cpp
std::uint16_t LogicToDirect(Core& core, Fetch in);  // ORL, ANL, XRL direct,A and direct,#data
Forms LogicForms();                                 // ORL, ANL, XRL A,<source>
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
Forms MoveToAForms();
Forms MoveImmediateForms();
Forms MoveToDirectForms();
Forms MoveFromDirectForms();
Forms MoveFromAForms();
std::uint16_t MoveDptr(Core& core, Fetch in);
std::uint16_t MoveCode(Core& core, Fetch in);      // MOVC
std::uint16_t MoveExternal(Core& core, Fetch in);  // MOVX
std::uint16_t PushDirect(Core& core, Fetch in);
std::uint16_t PopDirect(Core& core, Fetch in);
Forms ExchangeForms();                              // XCH
std::uint16_t ExchangeDigit(Core& core, Fetch in);  // XCHD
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
Forms CompareJumpForms();                             // CJNE
Forms DecrementJumpForms();                           // DJNZ

}  // namespace mcs51
