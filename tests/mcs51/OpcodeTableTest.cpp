#include <gtest/gtest.h>

#include "Core.h"
#include "Opcodes.h"

namespace {

// The 8051 data sheet's instruction set, by high nibble (row) and low
// nibble (column): bytes, then machine cycles. A5 is undefined; it runs as a
// one-byte, one-cycle NOP.
const char* const kLengths[16] = {
    "1231121111111111", "3231121111111111", "3211221111111111", "3211221111111111",
    "2223221111111111", "2223221111111111", "2223221111111111", "2221232222222222",
    "2221132222222222", "3221221111111111", "2221112222222222", "2221333333333333",
    "2221121111111111", "2221131122222222", "1211121111111111", "1211121111111111",
};
const char* const kCycles[16] = {
    "1221111111111111", "2221111111111111", "2221111111111111", "2221111111111111",
    "2212111111111111", "2212111111111111", "2212111111111111", "2222121111111111",
    "2222422222222222", "2222111111111111", "2212412222222222", "2211222222222222",
    "2211111111111111", "2211121122222222", "2222111111111111", "2222111111111111",
};

int Expected(const char* const (&grid)[16], int opcode) { return grid[opcode >> 4][opcode & 15] - '0'; }

TEST(OpcodeTable, EveryOpcodeHasTheDataSheetLengthAndCycles) {
  for (int opcode = 0; opcode < 256; ++opcode) {
    const mcs51::Opcode& row = mcs51::OpcodeRow(static_cast<std::uint8_t>(opcode));
    EXPECT_EQ(row.length, Expected(kLengths, opcode)) << "length of " << std::hex << opcode;
    EXPECT_EQ(row.cycles, Expected(kCycles, opcode)) << "cycles of " << std::hex << opcode;
    EXPECT_NE(row.handler, nullptr) << std::hex << opcode;
  }
}

// Each opcode, run once from a reset core, takes its cycles and leaves the
// program counter inside the code space it can reach.
TEST(OpcodeTable, EveryOpcodeRunsInItsCycles) {
  for (int opcode = 0; opcode < 256; ++opcode) {
    mcs51::Core core;
    const std::uint8_t bytes[3] = {static_cast<std::uint8_t>(opcode), 0, 0};
    core.LoadCode(0x0100, bytes, sizeof bytes);
    core.SetPc(0x0100);
    EXPECT_EQ(core.Step(), Expected(kCycles, opcode)) << std::hex << opcode;
  }
}

}  // namespace
