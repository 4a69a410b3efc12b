/*
 * Checks the static instruction table against itself and the encoder. Every opcode except A5h must
 * be claimed exactly once, counting the variants each row stands for. Each row's recorded size
 * must match the bytes Encode emits. Rows of one mnemonic must lie in the range RowsFor returns.
 */
#include "tasm/Encoder.h"
#include "tasm/InstructionTable.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

// One row stands for several opcodes: an Abs11 row covers eight, a row with Rn the eight
// registers, a row with @Ri two.
int Variants(const tasm::Instruction& row) {
  std::string pattern = row.operands;
  if (row.encoding == tasm::Encoding::Abs11) return 8;
  if (pattern.find("Rn") != std::string::npos) return 8;
  if (pattern.find("@Ri") != std::string::npos) return 2;
  return 1;
}

// Abs11 rows carry A10-8 in the top three opcode bits, so their variants are 20h apart; the other
// rows' variants are consecutive.
int OpcodeStep(const tasm::Instruction& row) {
  return row.encoding == tasm::Encoding::Abs11 ? 0x20 : 1;
}

TEST(InstructionTable, CoversEveryOpcodeButA5ExactlyOnce) {
  std::array<int, 256> seen{};
  tasm::InstructionRows rows = tasm::AllInstructions();
  for (const tasm::Instruction* row = rows.begin; row != rows.end; ++row) {
    for (int i = 0; i < Variants(*row); ++i)
      ++seen[static_cast<std::size_t>(row->opcode + i * OpcodeStep(*row)) & 0xFF];
  }
  for (int opcode = 0; opcode < 256; ++opcode)
    EXPECT_EQ(seen[static_cast<std::size_t>(opcode)], opcode == 0xA5 ? 0 : 1)
        << "opcode " << opcode;
}

// Every operand evaluates to 0, no label is ever missing and errors are dropped, so Encode runs
// for any row.
class FixedOperands : public tasm::OperandContext {
 public:
  std::int32_t Value(std::string_view) override { return 0; }
  std::string_view MissingLabel() const override { return {}; }
  void Error(const std::string&) override {}
};

// Pass 1 counts a row's size; pass 2 emits what the encoder builds. They must agree.
TEST(InstructionTable, SizeOfEveryRowMatchesItsEncoding) {
  FixedOperands operands;
  tasm::InstructionRows rows = tasm::AllInstructions();
  for (const tasm::Instruction* row = rows.begin; row != rows.end; ++row) {
    // Uses an empty OperandMatch at address 0.
    auto bytes = tasm::Encode(*row, tasm::OperandMatch{}, 0, operands);
    EXPECT_EQ(bytes.size(), row->size) << row->mnemonic << " " << row->operands;
  }
}

TEST(InstructionTable, RowsOfAMnemonicAreContiguous) {
  tasm::InstructionRows rows = tasm::AllInstructions();
  for (const tasm::Instruction* row = rows.begin; row != rows.end; ++row) {
    tasm::InstructionRows same = tasm::RowsFor(row->mnemonic);
    EXPECT_TRUE(row >= same.begin && row < same.end) << row->mnemonic << " " << row->operands;
  }
}

}  // namespace
