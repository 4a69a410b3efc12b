#pragma once

#include <array>
#include <cstdint>

namespace mcs51 {

class Core;

// An instruction as fetched: its opcode, the two bytes after it (its
// operands, where it has them) and the address after it.
struct Fetch {
  std::uint8_t opcode;
  std::uint8_t operand1;
  std::uint8_t operand2;
  std::uint16_t next;
};

// Runs one instruction; returns the address of the instruction to run next:
// `in.next`, or where it jumps.
using Handler = std::uint16_t (*)(Core& core, Fetch in);

struct Opcode {
  std::uint8_t length;  // bytes
  std::uint8_t cycles;  // machine cycles
  Handler handler;
};

// Every opcode's row, 00h to FFh.
extern const std::array<Opcode, 256> kOpcodeTable;

inline const Opcode& OpcodeRow(std::uint8_t opcode) { return kOpcodeTable[opcode]; }

// What a debugger needs of the instruction at an address.
struct Instruction {
  std::uint8_t length;  // bytes
  std::uint8_t cycles;  // machine cycles
  // ACALL or LCALL, which stepping over runs until it returns.
  bool isCall;
  // SJMP, AJMP or LJMP to its own address: where a program ends when no
  // interrupt can come.
  bool jumpsToItself;
};

Instruction InstructionAt(const Core& core, std::uint16_t address);

}  // namespace mcs51
