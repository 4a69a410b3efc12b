#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "mcs51/Core.h"
#include "mcs51/Opcodes.h"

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

int Expected(const char* const (&grid)[16], int opcode) {
  return grid[opcode >> 4][opcode & 15] - '0';
}

TEST(OpcodeTable, EveryOpcodeHasTheDataSheetLengthAndCycles) {
  for (int opcode = 0; opcode < 256; ++opcode) {
    const mcs51::Opcode& row = mcs51::OpcodeRow(static_cast<std::uint8_t>(opcode));
    EXPECT_EQ(row.length, Expected(kLengths, opcode)) << "length of " << std::hex << opcode;
    EXPECT_EQ(row.cycles, Expected(kCycles, opcode)) << "cycles of " << std::hex << opcode;
    EXPECT_NE(row.handler, nullptr) << std::hex << opcode;
  }
}

// Where the program counter goes from 0100h with zero operand bytes: past
// the instruction, as a relative jump by 0 goes too, taken or not; to the
// 2 KiB page's start for AJMP and ACALL; to 0000h for LJMP, LCALL, JMP @A+DPTR
// and for RET and RETI from a stack of zeros.
int ExpectedPc(int opcode) {
  if ((opcode & 0x0F) == 0x01) return (opcode & 0xE0) << 3;
  if (opcode == 0x02 || opcode == 0x12 || opcode == 0x22 || opcode == 0x32 || opcode == 0x73)
    return 0x0000;
  return 0x0100 + Expected(kLengths, opcode);
}

// Each opcode, run once from a reset core, takes its cycles and leaves the
// program counter where the instruction sends it.
TEST(OpcodeTable, EveryOpcodeRunsInItsCyclesToItsNextAddress) {
  for (int opcode = 0; opcode < 256; ++opcode) {
    mcs51::Core core;
    const std::uint8_t bytes[3] = {static_cast<std::uint8_t>(opcode), 0, 0};
    core.LoadCode(0x0100, bytes, sizeof bytes);
    core.SetPc(0x0100);
    EXPECT_EQ(core.Step(), Expected(kCycles, opcode)) << std::hex << opcode;
    EXPECT_EQ(core.Pc(), ExpectedPc(opcode)) << std::hex << opcode;
  }
}

// The reference listing of every instruction form, as the assembler the
// course material uses wrote it: each instruction line's bytes begin with
// the opcode and number as many as its length.
TEST(OpcodeTable, LengthsAgreeWithTheReferenceListing) {
  std::ifstream listing(MCS51_REFERENCE_LISTING);
  if (!listing) GTEST_SKIP() << "no reference listing at " << MCS51_REFERENCE_LISTING;
  std::set<int> seen;
  std::string line;
  while (std::getline(listing, line)) {
    const std::string field = line.size() > 24 ? line.substr(12, 12) : std::string("-");
    if (field.find_first_not_of("0123456789ABCDEF ") != std::string::npos) continue;
    std::string source = line.substr(24);
    const std::size_t label = source.find(':');
    if (label != std::string::npos && source.find_first_of(" \t") > label)
      source.erase(0, label + 1);
    source.erase(0, source.find_first_not_of(" \t"));
    if (source.empty() || source[0] == '.' || source[0] == ';') continue;
    std::istringstream fieldBytes(field);
    std::vector<int> bytes;
    std::string hex;
    while (fieldBytes >> hex) bytes.push_back(std::stoi(hex, nullptr, 16));
    if (bytes.empty()) continue;
    const auto opcode = static_cast<std::uint8_t>(bytes[0]);
    EXPECT_EQ(mcs51::OpcodeRow(opcode).length, bytes.size()) << line;
    seen.insert(opcode);
  }
  EXPECT_GE(seen.size(), 250u) << "opcodes the listing shows";
}

}  // namespace
