/*
 * Runs short programs on an mcs51::Core and checks timer, Timer 2, interrupt, idle, power-down and
 * serial behaviour through SFR and memory cells. Each StepsCase row is loaded at 0100h with its
 * preset cells, stepped a fixed number of times, and its after cells are read back. Rows set
 * is8052 when they need Timer 2. Interrupt rows place handler bytes at the vectors as code cells
 * and join them with Plus. SerialFrame rows time one sent byte, from the write to SBUF until TI
 * lets JNB fall through, in machine cycles.
 */
#include <gtest/gtest.h>

#include "CoreState.h"
#include "TableRows.h"

namespace {

// A few instructions from 0100h (NOPs unless given), then the state.
struct StepsCase {
  const char* name;
  std::vector<std::uint8_t> code;
  // Cells written before the first step. GateOpenByHighPin relies on P3.2 reading high when P3 is
  // not listed.
  std::vector<Cell> before;
  int steps;
  std::vector<Cell> after;
  int lastStepCycles = 0;  // 0: not checked
  // Builds the core as an 8052, which the Timer 2 rows need for T2CON, T2MOD, RCAP2 and TH2/TL2.
  bool is8052 = false;
};
// Lets GoogleTest print a failing row by its name instead of its bytes.
void PrintTo(const StepsCase& row, std::ostream* out) { *out << row.name; }

class Peripherals : public ::testing::TestWithParam<StepsCase> {};

TEST_P(Peripherals, StepsLeaveTheState) {
  const StepsCase& c = GetParam();
  mcs51::Core core(c.is8052);
  Prepare(core, 0x0100, c.code, c.before);
  int cycles = 0;
  // Each call overwrites cycles, so only the last step's count, including any interrupt call taken
  // in it, is compared with lastStepCycles.
  for (int i = 0; i < c.steps; ++i) cycles = core.Step();
  for (const Cell& cell : c.after) EXPECT_EQ(Read(core, cell), cell.value) << Describe(cell);
  if (c.lastStepCycles != 0) {
    EXPECT_EQ(cycles, c.lastStepCycles);
  }
}

// Direct addresses of the SFRs as on the 8051/8052 data sheet. P3 and P1 carry the INT0, INT1, T0
// and T2EX pins the rows toggle.
constexpr int kTcon = 0x88, kTmod = 0x89, kTl0 = 0x8A, kTl1 = 0x8B, kTh0 = 0x8C, kTh1 = 0x8D;
constexpr int kIe = 0xA8, kIp = 0xB8, kScon = 0x98, kP3 = 0xB0;
constexpr int kP1 = 0x90, kT2con = 0xC8, kT2mod = 0xC9, kRcap2l = 0xCA, kRcap2h = 0xCB, kTl2 = 0xCC,
              kTh2 = 0xCD;

// NOPs take one cycle each, so steps equal counts. Mode 0: TL0's low five bits go 1Eh, 1Fh, then
// overflow into TH0, FFh to 00h, setting TF0 (TCON 30h). Mode 2: FEh plus 4 passes FFh, wraps to
// 00h and reloads 80h, then 81h, 82h. Mode 3: TH0 counts under TR1 and sets TF1. Down-count: 1001h
// goes to 1000h, which matches RCAP2, so it underflows to FFFFh with TF2 and EXF2 set, then goes
// to FFFEh. Baud generator: 18 counts from FFF0h wrap after 16 and reload, leaving FFF2h with no
// TF2.
INSTANTIATE_TEST_SUITE_P(
    Timers, Peripherals,
    ::testing::Values(
        StepsCase{"Mode0ThirteenBitsOverflow",
                  {},
                  {D(kTmod, 0x00), D(kTh0, 0xFF), D(kTl0, 0x1E), D(kTcon, 0x10)},
                  2,
                  {D(kTh0, 0x00), D(kTl0, 0x00), D(kTcon, 0x30)}},
        StepsCase{"Mode1SixteenBits",
                  {},
                  {D(kTmod, 0x01), D(kTh0, 0xFF), D(kTl0, 0xFE), D(kTcon, 0x10)},
                  3,
                  {D(kTh0, 0x00), D(kTl0, 0x01), D(kTcon, 0x30)}},
        StepsCase{"Mode1Timer1",
                  {},
                  {D(kTmod, 0x10), D(kTh1, 0x12), D(kTl1, 0xFF), D(kTcon, 0x40)},
                  1,
                  {D(kTh1, 0x13), D(kTl1, 0x00), D(kTcon, 0x40)}},
        StepsCase{"Mode2Reloads",
                  {},
                  {D(kTmod, 0x02), D(kTh0, 0x80), D(kTl0, 0xFE), D(kTcon, 0x10)},
                  4,
                  {D(kTl0, 0x82), D(kTh0, 0x80), D(kTcon, 0x30)}},
        StepsCase{"Mode3SplitsTimer0",
                  {},
                  {D(kTmod, 0x03), D(kTl0, 0xFF), D(kTh0, 0xFE), D(kTcon, 0x50)},
                  2,
                  {D(kTl0, 0x01), D(kTh0, 0x00), D(kTcon, 0xF0)}},
        StepsCase{"Timer1InMode3Holds",
                  {},
                  {D(kTmod, 0x30), D(kTl1, 0x05), D(kTcon, 0x40)},
                  3,
                  {D(kTl1, 0x05)}},
        StepsCase{"StoppedTimerHolds", {}, {D(kTmod, 0x01), D(kTl0, 0x05)}, 3, {D(kTl0, 0x05)}},
        StepsCase{"GateClosedByLowPin",
                  {},
                  {D(kTmod, 0x09), D(kP3, 0xFB), D(kTcon, 0x10)},
                  3,
                  {D(kTl0, 0x00)}},
        StepsCase{"GateOpenByHighPin", {}, {D(kTmod, 0x09), D(kTcon, 0x10)}, 3, {D(kTl0, 0x03)}},
        // CPL P3.4 four times: two falling edges.
        StepsCase{"CounterCountsFallingEdges",
                  {0xB2, 0xB4, 0xB2, 0xB4, 0xB2, 0xB4, 0xB2, 0xB4},
                  {D(kTmod, 0x05), D(kTcon, 0x10)},
                  4,
                  {D(kTl0, 0x02)}},
        // Timer 2 of the 8052, one row a mode.
        StepsCase{
            "Timer2AutoReload",
            {},
            {D(kRcap2h, 0x12), D(kRcap2l, 0x34), D(kTh2, 0xFF), D(kTl2, 0xFE), D(kT2con, 0x04)},
            3,
            {D(kTh2, 0x12), D(kTl2, 0x35), D(kT2con, 0x84)},
            0,
            true},
        StepsCase{"Timer2CountsDownWithDcenAndT2exLow",
                  {},
                  {D(kT2mod, 0x01), D(kP1, 0xFD), D(kRcap2h, 0x10), D(kRcap2l, 0x00), D(kTh2, 0x10),
                   D(kTl2, 0x01), D(kT2con, 0x04)},
                  3,
                  {D(kTh2, 0xFF), D(kTl2, 0xFE), D(kT2con, 0xC4)},
                  0,
                  true},
        // CLR P1.1: a falling edge on T2EX.
        StepsCase{"Timer2CapturesOnT2exEdge",
                  {0xC2, 0x91},
                  {D(kTh2, 0x56), D(kTl2, 0x78), D(kT2con, 0x09)},
                  1,
                  {D(kRcap2h, 0x56), D(kRcap2l, 0x78), D(kT2con, 0x49)},
                  0,
                  true},
        StepsCase{"Timer2ReloadsOnT2exEdge",
                  {0xC2, 0x91},
                  {D(kRcap2h, 0xAB), D(kRcap2l, 0xCD), D(kT2con, 0x08)},
                  1,
                  {D(kTh2, 0xAB), D(kTl2, 0xCD), D(kT2con, 0x48)},
                  0,
                  true},
        // Six counts a machine cycle, reloading without TF2.
        StepsCase{
            "Timer2BaudRateGenerator",
            {},
            {D(kRcap2h, 0xFF), D(kRcap2l, 0xF0), D(kTh2, 0xFF), D(kTl2, 0xF0), D(kT2con, 0x14)},
            3,
            {D(kTh2, 0xFF), D(kTl2, 0xF2), D(kT2con, 0x14)},
            0,
            true}),
    RowName);

// Code at 0100h: MOV IE,#.. then NOPs; handlers at their vectors.
std::vector<std::uint8_t> EnableThenNops(std::uint8_t ie) {
  // MOV IE,#data is three bytes and two cycles. The first NOP therefore sits at 0103h, and the
  // return address pushed after it is 0104h.
  return {0x75, 0xA8, ie, 0x00, 0x00, 0x00};
}
// Timer 0 handler: SETB TF1, NOP, RETI.
const std::vector<Cell> kTimer0Handler = {CodeAt(0x0B, 0xD2), CodeAt(0x0C, 0x8F),
                                          CodeAt(0x0D, 0x00), CodeAt(0x0E, 0x32)};

// Both lists are taken by value, so kTimer0Handler is left unchanged by each use.
std::vector<Cell> Plus(std::vector<Cell> cells, std::vector<Cell> more) {
  cells.insert(cells.end(), more.begin(), more.end());
  return cells;
}

// Each step runs one instruction or one idle cycle, then any interrupt call it takes, which adds
// two cycles, as the 1 + 2 row checks. Calls push from SP 07h, low byte first: 0104h goes to 08h
// and 09h. Timer 0's handler sets TF1, which waits at the same level but nests at 001Bh, pushing
// 000Dh, when IP 08h raises timer 1. TF0 and IE0 clear on the call, while IE1 from a low INT1 pin,
// TI and TF2 stay set. In idle, ORL's two cycles plus three idle steps give TL0 05h.
INSTANTIATE_TEST_SUITE_P(
    Interrupts, Peripherals,
    ::testing::Values(
        StepsCase{"NotTakenRightAfterWriteToIe",
                  EnableThenNops(0x82),
                  {D(kTcon, 0x20)},
                  1,
                  {Pc(0x0103), D(kTcon, 0x20)}},
        StepsCase{"TakenOneInstructionLaterInTwoCycles",
                  EnableThenNops(0x82),
                  {D(kTcon, 0x20)},
                  2,
                  {Pc(0x000B), Sp(0x09), D(0x08, 0x04), D(0x09, 0x01), D(kTcon, 0x00)},
                  1 + 2},
        StepsCase{"NotTakenRightAfterWriteToIp",
                  {0x75, 0xB8, 0x02, 0x00},
                  {D(kIe, 0x82), D(kTcon, 0x20)},
                  1,
                  {Pc(0x0103)}},
        StepsCase{"LowHandlerNotInterruptedByLow",
                  EnableThenNops(0x8A),
                  Plus(kTimer0Handler, {D(kTcon, 0x20)}),
                  3,
                  {Pc(0x000D), D(kTcon, 0x80)}},
        StepsCase{"LowHandlerInterruptedByHigh",
                  EnableThenNops(0x8A),
                  Plus(kTimer0Handler, {D(kIp, 0x08), D(kTcon, 0x20)}),
                  3,
                  {Pc(0x001B), Sp(0x0B), D(0x0A, 0x0D)}},
        StepsCase{"HighHandlerNotInterruptedByHigh",
                  EnableThenNops(0x8A),
                  Plus(kTimer0Handler, {D(kIp, 0x0A), D(kTcon, 0x20)}),
                  3,
                  {Pc(0x000D)}},
        StepsCase{"NotTakenRightAfterReti",
                  EnableThenNops(0x8A),
                  Plus(kTimer0Handler, {D(kTcon, 0x20)}),
                  5,
                  {Pc(0x0104), Sp(0x07), D(kTcon, 0x80)}},
        StepsCase{"PendingTakenOneInstructionAfterReti",
                  EnableThenNops(0x8A),
                  Plus(kTimer0Handler, {D(kTcon, 0x20)}),
                  6,
                  {Pc(0x001B), D(0x08, 0x05), D(kTcon, 0x00)}},
        StepsCase{"SameLevelInPollingOrder",
                  EnableThenNops(0x83),
                  {D(kTcon, 0x23)},
                  2,
                  {Pc(0x0003), D(kTcon, 0x21)}},
        StepsCase{"HigherLevelBeforePollingOrder",
                  EnableThenNops(0x83),
                  {D(kIp, 0x02), D(kTcon, 0x23)},
                  2,
                  {Pc(0x000B), D(kTcon, 0x03)}},
        StepsCase{"FallingEdgeOnInt0",
                  {0x75, 0xA8, 0x81, 0xC2, 0xB2, 0x00},
                  {D(kTcon, 0x01)},
                  2,
                  {Pc(0x0003), D(kTcon, 0x01)}},
        StepsCase{"LowLevelOnInt1StaysRequested",
                  {0x75, 0xA8, 0x84, 0xC2, 0xB3, 0x00},
                  {},
                  2,
                  {Pc(0x0013), D(kTcon, 0x08)}},
        StepsCase{"SerialKeepsItsFlags",
                  EnableThenNops(0x90),
                  {D(kScon, 0x42)},
                  2,
                  {Pc(0x0023), D(kScon, 0x42)}},
        StepsCase{
            "MaskedSourceWaits", EnableThenNops(0x82), {D(kTcon, 0x08 | 0x04)}, 3, {Pc(0x0105)}},
        // ORL PCON,#01h (idle) or #02h (power-down), with timer 0 running.
        StepsCase{"IdleHoldsThePcWhileTimersRun",
                  {0x43, 0x87, 0x01, 0x00},
                  {D(kTmod, 0x01), D(kTcon, 0x10)},
                  4,
                  {Pc(0x0103), D(kTl0, 0x05), D(0x87, 0x01)}},
        StepsCase{"InterruptEndsIdle",
                  {0x43, 0x87, 0x01, 0x00},
                  {D(kIe, 0x82), D(kTmod, 0x01), D(kTh0, 0xFF), D(kTl0, 0xFD), D(kTcon, 0x10)},
                  2,
                  {Pc(0x000B), D(0x08, 0x03), D(0x87, 0x00)}},
        StepsCase{"PowerDownStopsTimers",
                  {0x43, 0x87, 0x02, 0x00},
                  {D(kIe, 0x82), D(kTmod, 0x01), D(kTh0, 0xFF), D(kTl0, 0xFD), D(kTcon, 0x10)},
                  4,
                  {Pc(0x0103), D(kTl0, 0xFF), D(kTcon, 0x10)}},
        StepsCase{"Timer2KeepsItsFlags",
                  EnableThenNops(0xA0),
                  {D(kT2con, 0x80)},
                  2,
                  {Pc(0x002B), D(kT2con, 0x80)},
                  0,
                  true},
        StepsCase{"Timer2LastInPollingOrder",
                  EnableThenNops(0xB0),
                  {D(kT2con, 0x40), D(kScon, 0x01)},
                  2,
                  {Pc(0x0023)},
                  0,
                  true}),
    RowName);

// MOV SBUF,A then JNB TI,$: one frame of ten bits at 9600 baud from a
// 11.0592 MHz clock is 960 machine cycles, half with SMOD.
struct SerialCase {
  const char* name;
  // TH1 is also copied into TL1, so the first overflow takes a full reload period. A pcon of 80h
  // sets SMOD.
  int tmod, th1, pcon;
  // Worked example: TH1 E8h overflows every 24 cycles and mode 1 needs 32 overflows a bit, so a
  // frame is 24 × 32 × 10 = 7680.
  int frameCycles;
  // T2CON 14h sets TCLK and TR2. RCAP2 FFDCh overflows every 36 counts, which is 6 cycles at six
  // counts a cycle, and 16 overflows a bit give 96 cycles a bit, 960 a frame, even with SMOD set.
  int t2con = 0, rcap2 = 0;  // an 8052 where timer 2 is the clock
};
void PrintTo(const SerialCase& row, std::ostream* out) { *out << row.name; }

class SerialFrame : public ::testing::TestWithParam<SerialCase> {};

TEST_P(SerialFrame, TiComesOneFrameAfterTheWrite) {
  const SerialCase& c = GetParam();
  mcs51::Core core(c.t2con != 0);
  // MOV SBUF,A sits at 0100h, JNB TI,$ at 0102h jumps back to itself, and NOP sits at 0105h. SCON
  // 40h selects mode 1 with TI clear, and TCON 40h runs timer 1.
  Prepare(core, 0x0100, {0xF5, 0x99, 0x30, 0x99, 0xFD, 0x00},
          {D(kTmod, c.tmod), D(kTh1, c.th1), D(kTl1, c.th1), D(0x87, c.pcon), D(kScon, 0x40),
           D(kTcon, 0x40), A('x'), D(kRcap2h, c.rcap2 >> 8), D(kRcap2l, c.rcap2),
           D(kTh2, c.rcap2 >> 8), D(kTl2, c.rcap2), D(kT2con, c.t2con)});
  // The first step is the SBUF write, so the frame is counted from the end of that write.
  core.Step();
  const std::uint64_t start = core.Cycles();
  while (core.Pc() != 0x0105 && core.Cycles() < 100000) core.Step();
  // The loop stops at 0105h once JNB sees TI, or at the 100000-cycle cap, so a TI that never comes
  // fails instead of hanging.
  const auto took = static_cast<int>(core.Cycles() - start);
  // JNB takes two cycles a pass, so TI can be seen up to a pass late. The bounds allow a few
  // cycles either way.
  EXPECT_GE(took, c.frameCycles - 3);
  EXPECT_LE(took, c.frameCycles + 5);
}

// TH1 FDh overflows every 3 cycles: 3 × 32 = 96 cycles a bit, 960 a frame. SMOD halves the 32 to
// 16, giving 480.
INSTANTIATE_TEST_SUITE_P(Baud, SerialFrame,
                         ::testing::Values(SerialCase{"Mode2Reload9600", 0x20, 0xFD, 0x00, 960},
                                           SerialCase{"Mode2Reload9600Smod", 0x20, 0xFD, 0x80, 480},
                                           SerialCase{"Mode2Reload1200", 0x20, 0xE8, 0x00, 7680},
                                           SerialCase{"Timer2BaudRate9600", 0x00, 0x00, 0x80, 960,
                                                      0x14, 0xFFDC}),
                         RowName);

}  // namespace
