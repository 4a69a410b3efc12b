/*
 * Runs single MCS-51 instructions on mcs51::Core from tables. Each row gives the instruction bytes
 * placed at 0100h, the cells to set first, the cells expected after one Step, and the cycle count
 * Step must return. The is8052 flag picks a core that has internal RAM above 7Fh. A second
 * parameterised test checks that LoadCode keeps only the part of an image that fits below 10000h.
 */
#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>

#include "CoreState.h"
#include "TableRows.h"

namespace {

constexpr std::uint16_t kStart = 0x0100;

struct InstructionCase {
  const char* name;
  std::vector<std::uint8_t> bytes;  // placed at 0100h
  std::vector<Cell> before;
  // Only the listed cells are checked. For AddRegisterCarryHalfCarryOverflow, 88h + 88h = 110h
  // leaves A = 10h and sets CY, AC (8 + 8 in the low digits), OV (two negative values give a
  // positive one) and P (10h has one bit set, an odd count), so PSW = 80 + 40 + 04 + 01 = C5h.
  std::vector<Cell> after;  // PC: past the bytes unless listed
  // Rows expect 1, 2 or 4 from Step: MUL and DIV take 4.
  int cycles;
  bool is8052 = false;
};
// Lets gtest print a row by its name alone in failure output.
void PrintTo(const InstructionCase& row, std::ostream* out) { *out << row.name; }

class Instruction : public ::testing::TestWithParam<InstructionCase> {};

TEST_P(Instruction, TurnsStateBeforeIntoStateAfter) {
  const InstructionCase& c = GetParam();
  mcs51::Core core(c.is8052);
  Prepare(core, kStart, c.bytes, c.before);

  // Step runs one instruction and returns the cycles it took.
  EXPECT_EQ(core.Step(), c.cycles) << "cycles";

  bool pcListed = false;
  for (const Cell& cell : c.after) {
    pcListed = pcListed || cell.where == Cell::kPc;
    // Both sides are printed as upper-case hex strings, so a failure shows e.g. "C5" against "C4",
    // tagged with the cell's Describe name.
    std::ostringstream expected;
    expected << std::hex << std::uppercase << cell.value;
    std::ostringstream actual;
    actual << std::hex << std::uppercase << Read(core, cell);
    EXPECT_EQ(actual.str(), expected.str()) << Describe(cell);
  }
  // Without a Pc cell, PC must stand just past the bytes: a two-byte instruction leaves it at
  // 0102h.
  if (!pcListed) {
    EXPECT_EQ(core.Pc(), kStart + c.bytes.size()) << "PC";
  }
}

// PSW bits: CY 80, AC 40, RS1 10, RS0 08, OV 04, P 01.
INSTANTIATE_TEST_SUITE_P(
    Arithmetic, Instruction,
    ::testing::Values(
        InstructionCase{"AddRegisterCarryHalfCarryOverflow",
                        {0x28},
                        {A(0x88), R(0, 0x88)},
                        {A(0x10), Psw(0xC5)},
                        1},
        InstructionCase{
            "AddImmediateSignedOverflow", {0x24, 0x40}, {A(0x40)}, {A(0x80), Psw(0x05)}, 1},
        InstructionCase{"AddcDirectCarryIn",
                        {0x35, 0x30},
                        {Psw(0x80), A(0xFF), D(0x30, 0x00)},
                        {A(0x00), Psw(0xC0)},
                        1},
        InstructionCase{"AddcIndirectHalfCarryFromCarryIn",
                        {0x37},
                        {Psw(0x80), A(0x0E), R(1, 0x40), D(0x40, 0x01)},
                        {A(0x10), Psw(0x41)},
                        1},
        InstructionCase{
            "SubbRegisterNegativeOverflow", {0x9A}, {A(0x80), R(2, 0x01)}, {A(0x7F), Psw(0x45)}, 1},
        InstructionCase{"SubbImmediateBorrowInToZero",
                        {0x94, 0x0F},
                        {Psw(0x80), A(0x10)},
                        {A(0x00), Psw(0x40)},
                        1},
        InstructionCase{"SubbBorrowsOut", {0x94, 0x01}, {A(0x00)}, {A(0xFF), Psw(0xC0)}, 1},
        InstructionCase{"SubbDirectPositiveOverflow",
                        {0x95, 0x30},
                        {A(0x7F), D(0x30, 0xFF)},
                        {A(0x80), Psw(0x85)},
                        1},
        InstructionCase{"SubbIndirectBorrowInBorrowsOut",
                        {0x96},
                        {Psw(0x80), A(0x05), R(0, 0x31), D(0x31, 0x05)},
                        {A(0xFF), Psw(0xC0)},
                        1},
        InstructionCase{
            "IncAWrapsFlagsKept", {0x04}, {Psw(0xC4), A(0xFF)}, {A(0x00), Psw(0xC4)}, 1},
        InstructionCase{"IncDirect", {0x05, 0x30}, {D(0x30, 0x7F)}, {D(0x30, 0x80), Psw(0x00)}, 1},
        InstructionCase{"IncIndirect", {0x06}, {R(0, 0x31), D(0x31, 0x10)}, {D(0x31, 0x11)}, 1},
        InstructionCase{"IncRegisterInBank3",
                        {0x0F},
                        {Psw(0x18), D(0x1F, 0x09), D(0x07, 0x50)},
                        {D(0x1F, 0x0A), D(0x07, 0x50)},
                        1},
        InstructionCase{"DecAWraps", {0x14}, {A(0x00)}, {A(0xFF), Psw(0x00)}, 1},
        InstructionCase{
            "DecRegisterInBank1", {0x1B}, {Psw(0x08), D(0x0B, 0x00)}, {D(0x0B, 0xFF)}, 1},
        InstructionCase{"DecPortLatch", {0x15, 0x90}, {}, {D(0x90, 0xFE)}, 1},
        InstructionCase{"DecIndirect", {0x17}, {R(1, 0x7F), D(0x7F, 0x01)}, {D(0x7F, 0x00)}, 1},
        InstructionCase{"IncDptrCarriesIntoHigh", {0xA3}, {Dptr(0x12FF)}, {Dptr(0x1300)}, 2},
        InstructionCase{"MulOverflowClearsCarry",
                        {0xA4},
                        {Psw(0x80), A(0x50), B(0xA0)},
                        {A(0x00), B(0x32), Psw(0x04)},
                        4},
        InstructionCase{"MulFitsClearsOverflow",
                        {0xA4},
                        {Psw(0x04), A(0x0F), B(0x0F)},
                        {A(0xE1), B(0x00), Psw(0x00)},
                        4},
        InstructionCase{"DivQuotientRemainder",
                        {0x84},
                        {Psw(0x84), A(0xFB), B(0x12)},
                        {A(0x0D), B(0x11), Psw(0x01)},
                        4},
        InstructionCase{"DivByZeroSetsOverflowKeepsAB",
                        {0x84},
                        {Psw(0x80), A(0x42), B(0x00)},
                        {A(0x42), B(0x00), Psw(0x04)},
                        4},
        InstructionCase{"DecimalAdjustBothDigits", {0xD4}, {A(0xBD)}, {A(0x23), Psw(0x81)}, 1},
        InstructionCase{
            "DecimalAdjustHalfCarry", {0xD4}, {Psw(0x40), A(0x32)}, {A(0x38), Psw(0x41)}, 1},
        InstructionCase{
            "DecimalAdjustCarryIn", {0xD4}, {Psw(0x80), A(0x10)}, {A(0x70), Psw(0x81)}, 1},
        InstructionCase{
            "DecimalAdjustLowDigitCarriesThrough", {0xD4}, {A(0x9A)}, {A(0x00), Psw(0x80)}, 1},
        InstructionCase{"DecimalAdjustKeepsCarryAndOverflow",
                        {0xD4},
                        {Psw(0x84), A(0x45)},
                        {A(0xA5), Psw(0x84)},
                        1}),
    RowName);

// Logic results set P from A's bit count: 37h AND 0Fh = 07h has three bits set, so PSW = 01h,
// while F0h AND 3Ch = 30h has two, so PSW = 00h. RL A turns 81h into 03h and leaves CY alone; RLC
// A turns 81h into 02h with CY = 1 and P = 1, so PSW = 81h.
INSTANTIATE_TEST_SUITE_P(
    Logic, Instruction,
    ::testing::Values(
        InstructionCase{"AnlARegister", {0x58}, {A(0xF0), R(0, 0x3C)}, {A(0x30), Psw(0x00)}, 1},
        InstructionCase{"AnlAImmediate", {0x54, 0x0F}, {A(0x37)}, {A(0x07), Psw(0x01)}, 1},
        InstructionCase{"OrlDirectA", {0x42, 0x30}, {A(0xF0), D(0x30, 0x0F)}, {D(0x30, 0xFF)}, 1},
        InstructionCase{"OrlAIndirect", {0x46}, {A(0x01), R(0, 0x40), D(0x40, 0x80)}, {A(0x81)}, 1},
        InstructionCase{"XrlPortImmediate", {0x63, 0x90, 0x0F}, {}, {D(0x90, 0xF0)}, 2},
        InstructionCase{"XrlADirect", {0x65, 0x30}, {A(0xFF), D(0x30, 0x0F)}, {A(0xF0)}, 1},
        InstructionCase{
            "AnlDirectImmediate", {0x53, 0x30, 0xAA}, {D(0x30, 0x0F)}, {D(0x30, 0x0A)}, 2},
        InstructionCase{"ClrA", {0xE4}, {A(0x55)}, {A(0x00), Psw(0x00)}, 1},
        InstructionCase{"CplA", {0xF4}, {A(0x55)}, {A(0xAA)}, 1},
        InstructionCase{"RlKeepsCarry", {0x23}, {Psw(0x80), A(0x81)}, {A(0x03), Psw(0x80)}, 1},
        InstructionCase{"RlcBitSevenToCarry", {0x33}, {A(0x81)}, {A(0x02), Psw(0x81)}, 1},
        InstructionCase{"RlcCarryToBitZero", {0x33}, {Psw(0x80), A(0x01)}, {A(0x03), Psw(0x00)}, 1},
        InstructionCase{"Rr", {0x03}, {A(0x81)}, {A(0xC0), Psw(0x00)}, 1},
        InstructionCase{"RrcBitZeroToCarry", {0x13}, {A(0x81)}, {A(0x40), Psw(0x81)}, 1},
        InstructionCase{
            "RrcCarryToBitSeven", {0x13}, {Psw(0x80), A(0x00)}, {A(0x80), Psw(0x01)}, 1},
        InstructionCase{"Swap", {0xC4}, {A(0x5A)}, {A(0xA5)}, 1}),
    RowName);

// Bit addresses 00h to 7Fh lie in RAM bytes 20h to 2Fh, eight bits per byte: bit 07h is bit 7 of
// 20h and bit 7Fh is bit 7 of 2Fh. Bits from 80h up lie in SFRs: bit 97h is bit 7 of port 90h,
// whose latch starts at FFh, so moving C = 0 into it gives 7Fh. Jump offsets count from the next
// instruction: FDh is −3, so 0103h − 3 = 0100h.
INSTANTIATE_TEST_SUITE_P(
    Bits, Instruction,
    ::testing::Values(
        InstructionCase{"SetbRamBit", {0xD2, 0x07}, {}, {D(0x20, 0x80)}, 1},
        InstructionCase{"SetbLastRamBit", {0xD2, 0x7F}, {}, {D(0x2F, 0x80)}, 1},
        InstructionCase{"ClrPortBit", {0xC2, 0x90}, {}, {D(0x90, 0xFE)}, 1},
        InstructionCase{"CplAccBitChangesParity", {0xB2, 0xE7}, {A(0x00)}, {A(0x80), Psw(0x01)}, 1},
        InstructionCase{"SetbPswBankBit", {0xD2, 0xD3}, {}, {Psw(0x08)}, 1},
        InstructionCase{"SetbC", {0xD3}, {}, {Psw(0x80)}, 1},
        InstructionCase{"ClrC", {0xC3}, {Psw(0x80)}, {Psw(0x00)}, 1},
        InstructionCase{"CplC", {0xB3}, {}, {Psw(0x80)}, 1},
        InstructionCase{"MovCFromRamBit", {0xA2, 0x7F}, {D(0x2F, 0x80)}, {Psw(0x80)}, 1},
        InstructionCase{"MovPortBitFromC", {0x92, 0x97}, {}, {D(0x90, 0x7F)}, 2},
        InstructionCase{"AnlCNotBit", {0xB0, 0x00}, {Psw(0x80), D(0x20, 0x01)}, {Psw(0x00)}, 2},
        InstructionCase{"AnlCBit", {0x82, 0x00}, {Psw(0x80), D(0x20, 0x01)}, {Psw(0x80)}, 2},
        InstructionCase{"OrlCBBit", {0x72, 0xF3}, {B(0x08)}, {Psw(0x80)}, 2},
        InstructionCase{"OrlCNotBit", {0xA0, 0xF3}, {B(0x08)}, {Psw(0x00)}, 2},
        InstructionCase{"JbcSetClearsAndJumps",
                        {0x10, 0x00, 0x05},
                        {D(0x20, 0x01)},
                        {D(0x20, 0x00), Pc(0x0108)},
                        2},
        InstructionCase{"JbcClearFallsThrough",
                        {0x10, 0x00, 0x05},
                        {D(0x20, 0x02)},
                        {D(0x20, 0x02), Pc(0x0103)},
                        2},
        InstructionCase{
            "JbcTimerFlag", {0x10, 0x8D, 0x10}, {D(0x88, 0x30)}, {D(0x88, 0x10), Pc(0x0113)}, 2},
        InstructionCase{"JbBackward", {0x20, 0xE0, 0xFD}, {A(0x01)}, {Pc(0x0100)}, 2},
        InstructionCase{"JnbSetFallsThrough", {0x30, 0xE0, 0xFD}, {A(0x01)}, {Pc(0x0103)}, 2}),
    RowName);

// Worked targets, all counted from the address after the instruction: SJMP FEh goes to 0102h − 2 =
// 0100h, and JZ with offset 80h goes to 0102h − 128 = 0082h. AJMP E1h 23h puts the opcode's top
// three bits (111) above the page byte, giving 0723h. ACALL pushes the return address 0102h on SP
// 07h, low byte first, so 08h = 02h, 09h = 01h and SP = 09h. DJNZ on B (direct F0h) going from 1
// to 0 falls through to 0103h and leaves PSW as it was.
INSTANTIATE_TEST_SUITE_P(
    Branch, Instruction,
    ::testing::Values(
        InstructionCase{"Nop", {0x00}, {}, {}, 1},
        InstructionCase{"UndefinedA5RunsAsNop", {0xA5}, {A(0x12)}, {A(0x12)}, 1},
        InstructionCase{"AjmpWithinPage", {0xE1, 0x23}, {}, {Pc(0x0723)}, 2},
        InstructionCase{"AcallPushesReturn",
                        {0x31, 0x55},
                        {},
                        {Pc(0x0155), Sp(0x09), D(0x08, 0x02), D(0x09, 0x01)},
                        2},
        InstructionCase{"Ljmp", {0x02, 0x12, 0x34}, {}, {Pc(0x1234)}, 2},
        InstructionCase{"Lcall",
                        {0x12, 0x20, 0x00},
                        {Sp(0x30)},
                        {Pc(0x2000), Sp(0x32), D(0x31, 0x03), D(0x32, 0x01)},
                        2},
        InstructionCase{
            "Ret", {0x22}, {Sp(0x32), D(0x31, 0x34), D(0x32, 0x12)}, {Pc(0x1234), Sp(0x30)}, 2},
        InstructionCase{
            "Reti", {0x32}, {Sp(0x09), D(0x08, 0x21), D(0x09, 0x03)}, {Pc(0x0321), Sp(0x07)}, 2},
        InstructionCase{"SjmpToItself", {0x80, 0xFE}, {}, {Pc(0x0100)}, 2},
        InstructionCase{"JmpAPlusDptr", {0x73}, {A(0x10), Dptr(0x2000)}, {Pc(0x2010)}, 2},
        InstructionCase{"JcTaken", {0x40, 0x10}, {Psw(0x80)}, {Pc(0x0112)}, 2},
        InstructionCase{"JncNotTaken", {0x50, 0x10}, {Psw(0x80)}, {Pc(0x0102)}, 2},
        InstructionCase{"JzTaken", {0x60, 0x80}, {A(0x00)}, {Pc(0x0082)}, 2},
        InstructionCase{"JnzNotTaken", {0x70, 0x10}, {A(0x00)}, {Pc(0x0102)}, 2},
        InstructionCase{
            "CjneALessSetsCarry", {0xB4, 0x20, 0x10}, {A(0x10)}, {Pc(0x0113), Psw(0x81)}, 2},
        InstructionCase{"CjneEqualClearsCarry",
                        {0xB4, 0x20, 0x10},
                        {Psw(0x80), A(0x20)},
                        {Pc(0x0103), Psw(0x01)},
                        2},
        InstructionCase{"CjneADirectGreater",
                        {0xB5, 0x40, 0x10},
                        {Psw(0x80), A(0x30), D(0x40, 0x20)},
                        {Pc(0x0113), Psw(0x00)},
                        2},
        InstructionCase{"CjneIndirectLess",
                        {0xB7, 0x80, 0xF0},
                        {R(1, 0x30), D(0x30, 0x7F)},
                        {Pc(0x00F3), Psw(0x80)},
                        2},
        InstructionCase{
            "CjneRegister", {0xBF, 0x05, 0x02}, {R(7, 0x06)}, {Pc(0x0105), Psw(0x00)}, 2},
        InstructionCase{
            "DjnzRegisterJumps", {0xDA, 0xFE}, {R(2, 0x02)}, {R(2, 0x01), Pc(0x0100)}, 2},
        InstructionCase{
            "DjnzRegisterReachesZero", {0xDA, 0xFE}, {R(2, 0x01)}, {R(2, 0x00), Pc(0x0102)}, 2},
        InstructionCase{"DjnzDirectReachesZero",
                        {0xD5, 0x30, 0xFD},
                        {D(0x30, 0x01)},
                        {D(0x30, 0x00), Pc(0x0103)},
                        2},
        InstructionCase{"DjnzDirectWrapsAndJumps",
                        {0xD5, 0x30, 0xFD},
                        {D(0x30, 0x00)},
                        {D(0x30, 0xFF), Pc(0x0100)},
                        2},
        InstructionCase{"DjnzDirectLeavesFlags",
                        {0xD5, 0xF0, 0x00},
                        {Psw(0xC4), B(0x01)},
                        {B(0x00), Psw(0xC4)},
                        2}),
    RowName);

// A MOVC row with A = 02h adds A to the PC after the one-byte instruction, 0101h, and reads 0103h,
// where the test placed 66h; PC is listed because only one of the four bytes is the instruction.
// Parity always follows A: writing 01h to PSW with A = 00h leaves P clear. MOVX through Ri takes
// its high byte from P2 (A0h): 12h and R0 = 34h give 1234h, while 0034h stays untouched. POP into
// SP keeps the popped value 60h rather than the decremented 3Fh.
INSTANTIATE_TEST_SUITE_P(
    Transfer, Instruction,
    ::testing::Values(
        InstructionCase{"MovAImmediateSetsParity", {0x74, 0x01}, {}, {A(0x01), Psw(0x01)}, 1},
        InstructionCase{"MovAFromPswShowsParity", {0xE5, 0xD0}, {A(0x07)}, {A(0x01), Psw(0x01)}, 1},
        InstructionCase{"MovPswCannotSetParity", {0x75, 0xD0, 0x01}, {A(0x00)}, {Psw(0x00)}, 2},
        InstructionCase{"MovAIndirect", {0xE7}, {R(1, 0x45), D(0x45, 0x99)}, {A(0x99)}, 1},
        InstructionCase{"MovARegister", {0xED}, {R(5, 0x3C)}, {A(0x3C)}, 1},
        InstructionCase{
            "MovDirectDirectSourceFirst", {0x85, 0x30, 0x40}, {D(0x30, 0x99)}, {D(0x40, 0x99)}, 2},
        InstructionCase{"MovPortImmediate", {0x75, 0x90, 0x55}, {}, {D(0x90, 0x55)}, 2},
        InstructionCase{"MovIndirectImmediate", {0x76, 0x77}, {R(0, 0x50)}, {D(0x50, 0x77)}, 1},
        InstructionCase{"MovRegisterImmediate", {0x7E, 0x42}, {}, {R(6, 0x42)}, 1},
        InstructionCase{
            "MovDirectIndirect", {0x87, 0x50}, {R(1, 0x31), D(0x31, 0x07)}, {D(0x50, 0x07)}, 2},
        InstructionCase{"MovDirectRegister", {0x8B, 0xF0}, {R(3, 0x12)}, {B(0x12)}, 2},
        InstructionCase{"MovRegisterDirect", {0xAB, 0x30}, {D(0x30, 0x66)}, {R(3, 0x66)}, 2},
        InstructionCase{"MovIndirectDirect", {0xA6, 0x81}, {R(0, 0x40)}, {D(0x40, 0x07)}, 2},
        InstructionCase{"MovDirectA", {0xF5, 0x30}, {A(0x5A)}, {D(0x30, 0x5A)}, 1},
        InstructionCase{"MovIndirectA", {0xF7}, {A(0x5A), R(1, 0x60)}, {D(0x60, 0x5A)}, 1},
        InstructionCase{"MovRegisterA", {0xF8}, {A(0x5A)}, {R(0, 0x5A)}, 1},
        InstructionCase{"MovDptr", {0x90, 0x12, 0x34}, {}, {Dptr(0x1234)}, 2},
        InstructionCase{"MovBitFromCarryIntoRamBit", {0x92, 0x08}, {Psw(0x80)}, {D(0x21, 0x01)}, 2},
        InstructionCase{
            "MovcAPlusDptr", {0x93}, {A(0x05), Dptr(0x2000), CodeAt(0x2005, 0x77)}, {A(0x77)}, 2},
        InstructionCase{"MovcAPlusPcAfterInstruction",
                        {0x83, 0x00, 0x00, 0x66},
                        {A(0x02)},
                        {A(0x66), Pc(0x0101)},
                        2},
        InstructionCase{"MovxReadDptr", {0xE0}, {Dptr(0x1234), X(0x1234, 0x5A)}, {A(0x5A)}, 2},
        InstructionCase{"MovxWriteRiUsesP2",
                        {0xF2},
                        {A(0x3C), D(0xA0, 0x12), R(0, 0x34)},
                        {X(0x1234, 0x3C), X(0x0034, 0x00)},
                        2},
        InstructionCase{
            "MovxReadRiUsesP2", {0xE3}, {D(0xA0, 0x80), R(1, 0x01), X(0x8001, 0x44)}, {A(0x44)}, 2},
        InstructionCase{"MovxWriteDptr", {0xF0}, {A(0x11), Dptr(0xFFFF)}, {X(0xFFFF, 0x11)}, 2},
        InstructionCase{"Push", {0xC0, 0x30}, {D(0x30, 0x11)}, {Sp(0x08), D(0x08, 0x11)}, 2},
        InstructionCase{"Pop", {0xD0, 0xF0}, {Sp(0x40), D(0x40, 0x22)}, {Sp(0x3F), B(0x22)}, 2},
        InstructionCase{
            "PopIntoSpTakesValue", {0xD0, 0x81}, {Sp(0x40), D(0x40, 0x60)}, {Sp(0x60)}, 2},
        InstructionCase{"XchARegister", {0xC8}, {A(0x01), R(0, 0x02)}, {A(0x02), R(0, 0x01)}, 1},
        InstructionCase{
            "XchADirect", {0xC5, 0x30}, {A(0x01), D(0x30, 0x02)}, {A(0x02), D(0x30, 0x01)}, 1},
        InstructionCase{"XchAIndirect",
                        {0xC7},
                        {A(0x01), R(1, 0x30), D(0x30, 0x02)},
                        {A(0x02), D(0x30, 0x01)},
                        1},
        InstructionCase{"XchdLowDigits",
                        {0xD6},
                        {A(0x36), R(0, 0x20), D(0x20, 0x75)},
                        {A(0x35), D(0x20, 0x76)},
                        1}),
    RowName);

// Internal RAM above 7Fh: an 8052 holds it behind @Ri and the stack; the
// direct addresses there stay the SFRs.
INSTANTIATE_TEST_SUITE_P(UpperRam, Instruction,
                         ::testing::Values(InstructionCase{"IndirectWriteLeavesPort",
                                                           {0xF6},
                                                           {A(0x12), R(0, 0x90)},
                                                           {I(0x90, 0x12), D(0x90, 0xFF)},
                                                           1,
                                                           true},
                                           InstructionCase{"PushAbove7F",
                                                           {0xC0, 0xE0},
                                                           {A(0x34), Sp(0x7F)},
                                                           {Sp(0x80), I(0x80, 0x34), D(0x80, 0xFF)},
                                                           2,
                                                           true},
                                           InstructionCase{"On8051IndirectAbove7FReadsFF",
                                                           {0xE6},
                                                           {R(0, 0x90), D(0x90, 0x12)},
                                                           {A(0xFF)},
                                                           1,
                                                           false}),
                         RowName);

// An image runs off the end of the code space past the load address: what
// fits is kept, nothing wraps round to 0000h.
struct LoadCase {
  // The row name, load address, image length and the count LoadCode must report as stored.
  const char* name;
  std::uint16_t at;
  std::size_t count;
  std::size_t fits;
};
// Lets gtest print a row by its name alone in failure output.
void PrintTo(const LoadCase& row, std::ostream* out) { *out << row.name; }

class LoadCode : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadCode, KeepsWhatFitsBelow10000h) {
  const LoadCase& c = GetParam();
  // Every byte of the image is A5h, so any code byte that reads A5h came from this load.
  const std::vector<std::uint8_t> image(c.count, 0xA5);
  mcs51::Core core;
  EXPECT_EQ(core.LoadCode(c.at, image.data(), image.size()), c.fits);
  // The last stored byte is at + fits − 1, cut to 16 bits: for the whole code space that is 0 +
  // 10000h − 1 = FFFFh.
  EXPECT_EQ(core.Code(static_cast<std::uint16_t>(c.at + c.fits - 1)), 0xA5) << "last byte kept";
  // Address 0000h must stay 00h unless the load began there, which shows that no byte wrapped past
  // FFFFh.
  EXPECT_EQ(core.Code(0x0000), c.at == 0 ? 0xA5 : 0x00) << "nothing wrapped";
}

// From FFFEh only FFFEh and FFFFh take bytes, so four bytes give 2. From 8000h, 10001h bytes fill
// 8000h to FFFFh, which is 8000h bytes.
INSTANTIATE_TEST_SUITE_P(Images, LoadCode,
                         ::testing::Values(LoadCase{"WholeCodeSpace", 0x0000, 0x10000, 0x10000},
                                           LoadCase{"EndsAtFFFF", 0xFFF0, 0x10, 0x10},
                                           LoadCase{"PastFFFF", 0xFFFE, 4, 2},
                                           LoadCase{"LargerThanTheCodeSpace", 0x8000, 0x10001,
                                                    0x8000}),
                         RowName);

}  // namespace
