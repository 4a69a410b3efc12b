/*
 * Table-driven tests of how the core's ports behave when outside pins are pulled low: which
 * instructions read the pins and which read the latch, and how P1 and P3 pins drive the external
 * interrupts, counters, the timer 0 gate and timer 2 on an 8052. Each row loads its code at 0100h
 * with Prepare and sets its cells. It then applies its actions in order and checks the cells in
 * after. For each port listed in latches, it also checks both the latch and the pins seen from
 * outside.
 */
#include <gtest/gtest.h>

#include "CoreState.h"
#include "TableRows.h"

namespace {

// Something outside pulls pins of a port low (a switch closes), or the core
// runs some instructions.
struct Action {
  // Any negative port makes the action a run of steps; Steps uses -1.
  int port;   // -1: steps
  // For a pull, a bit mask handed to SetPinsPulledLow; a later pull of 0x00 lets the pins go
  // again, which the edge and level rows on P3 rely on.
  int value;  // pins pulled low, or steps
};
Action Pull(int port, int pins) { return {port, pins}; }
Action Steps(int count) { return {-1, count}; }

// Code at 0100h, the cells set, the actions in turn, then the state and the
// port latches.
struct PinsCase {
  const char* name;
  std::vector<std::uint8_t> code;
  std::vector<Cell> before;
  std::vector<Action> actions;
  std::vector<Cell> after;  // direct addresses of ports read the pins
  // Pairs of port number and expected latch; left empty when a row checks no latch.
  std::vector<std::pair<int, int>> latches = {};
  bool is8052 = false;
};
// Lets gtest print a failing row by its name.
void PrintTo(const PinsCase& row, std::ostream* out) { *out << row.name; }

class Pins : public ::testing::TestWithParam<PinsCase> {};

TEST_P(Pins, ActAsTheChipsPinsDo) {
  const PinsCase& c = GetParam();
  mcs51::Core core(c.is8052);
  Prepare(core, 0x0100, c.code, c.before);
  for (const Action& action : c.actions) {
    if (action.port >= 0) {
      core.SetPinsPulledLow(action.port, static_cast<std::uint8_t>(action.value));
    } else {
      for (int i = 0; i < action.value; ++i) core.Step();
    }
  }
  for (const Cell& cell : c.after) EXPECT_EQ(Read(core, cell), cell.value) << Describe(cell);
  for (const auto& [port, latch] : c.latches) {
    EXPECT_EQ(core.PortLatch(port), latch) << "latch of P" << port;
    // The pins are the latch with every pulled bit cleared: in MovReadsLatchAndPins, latch 0xF0
    // with 0x3C pulled gives 0xF0 & ~0x3C = 0xC0, which is also what the program read into A.
    EXPECT_EQ(core.PortPins(port), latch & ~core.PinsPulledLow(port)) << "pins of P" << port;
  }
}

// Direct addresses of the SFRs the rows set or check.
constexpr int kP1 = 0x90, kP2 = 0xA0, kP3 = 0xB0, kTcon = 0x88, kTmod = 0x89, kTl0 = 0x8A,
              kIe = 0xA8, kT2con = 0xC8, kRcap2l = 0xCA, kRcap2h = 0xCB, kTl2 = 0xCC, kTh2 = 0xCD;

// Worked rows: IncReadsTheLatch turns latch 0x7F into 0x80, although the pins read 0x70.
// JbReadsThePin sees the pulled pin low and falls through to 0103h. JbcReadsTheLatch sees the set
// latch bit, jumps to 0105h and clears that bit, leaving 0xFE. PinHeldLowByItsLatchSeesNoEdge
// counts nothing because its own latch already holds the pin low. GateClosedByAPulledPin counts
// only the two steps taken before the pull.
INSTANTIATE_TEST_SUITE_P(
    Ports, Pins,
    ::testing::Values(
        PinsCase{"MovReadsLatchAndPins",
                 {0xE5, 0x90},
                 {D(kP1, 0xF0)},
                 {Pull(1, 0x3C), Steps(1)},
                 {A(0xC0), D(kP1, 0xC0)},
                 {{1, 0xF0}}},
        PinsCase{"AnlReadsTheLatch",
                 {0x53, 0x90, 0xFF},
                 {},
                 {Pull(1, 0x0F), Steps(1)},
                 {D(kP1, 0xF0)},
                 {{1, 0xFF}}},
        PinsCase{"MovDirectToItselfReadsThePins",
                 {0x85, 0x90, 0x90},
                 {},
                 {Pull(1, 0x0F), Steps(1)},
                 {},
                 {{1, 0xF0}}},
        PinsCase{
            "CplBitReadsTheLatch", {0xB2, 0x90}, {}, {Pull(1, 0x01), Steps(1)}, {}, {{1, 0xFE}}},
        PinsCase{"MovBitKeepsTheOtherLatches",
                 {0x92, 0x97},
                 {},
                 {Pull(1, 0x01), Steps(1)},
                 {D(kP1, 0x7E)},
                 {{1, 0x7F}}},
        PinsCase{"IncReadsTheLatch",
                 {0x05, 0x90},
                 {D(kP1, 0x7F)},
                 {Pull(1, 0x0F), Steps(1)},
                 {},
                 {{1, 0x80}}},
        PinsCase{"DjnzReadsTheLatch",
                 {0xD5, 0x90, 0x00},
                 {D(kP1, 0x02)},
                 {Pull(1, 0x02), Steps(1)},
                 {},
                 {{1, 0x01}}},
        PinsCase{"JbReadsThePin", {0x20, 0x90, 0x02}, {}, {Pull(1, 0x01), Steps(1)}, {Pc(0x0103)}},
        PinsCase{"JbcReadsTheLatch",
                 {0x10, 0x90, 0x02},
                 {},
                 {Pull(1, 0x01), Steps(1)},
                 {Pc(0x0105)},
                 {{1, 0xFE}}},
        PinsCase{
            "MovCReadsThePin", {0xA2, 0x90}, {Psw(0x80)}, {Pull(1, 0x01), Steps(1)}, {Psw(0x00)}},
        PinsCase{"MovxPutsP2sLatchOnTheAddress",
                 {0xE2},
                 {D(kP2, 0x12), R(0, 0x10), X(0x1210, 0x5A)},
                 {Pull(2, 0xFF), Steps(1)},
                 {A(0x5A)}},
        // P3: the interrupt and counter inputs.
        PinsCase{"FallingInt0SetsIe0InEdgeMode",
                 {},
                 {D(kTcon, 0x01)},
                 {Pull(3, 0x04), Pull(3, 0x00)},
                 {D(kTcon, 0x03)}},
        PinsCase{"Int0EdgeIsTaken",
                 {},
                 {D(kTcon, 0x01), D(kIe, 0x81)},
                 {Steps(1), Pull(3, 0x04), Steps(1)},
                 {Pc(0x0003), D(kTcon, 0x01)}},
        PinsCase{"Int1FollowsThePinInLevelMode",
                 {},
                 {},
                 {Pull(3, 0x08), Steps(1)},
                 {D(kTcon, 0x08), D(kP3, 0xF7)}},
        PinsCase{
            "Int1LevelEndsWithThePin", {}, {}, {Pull(3, 0x08), Pull(3, 0x00)}, {D(kTcon, 0x00)}},
        PinsCase{"CounterCountsFallingEdges",
                 {},
                 {D(kTmod, 0x05), D(kTcon, 0x10)},
                 {Pull(3, 0x10), Pull(3, 0x00), Pull(3, 0x10)},
                 {D(kTl0, 0x02)}},
        PinsCase{"PinHeldLowByItsLatchSeesNoEdge",
                 {},
                 {D(kP3, 0xEF), D(kTmod, 0x05), D(kTcon, 0x10)},
                 {Pull(3, 0x10), Pull(3, 0x00)},
                 {D(kTl0, 0x00)}},
        PinsCase{"GateClosedByAPulledPin",
                 {},
                 {D(kTmod, 0x09), D(kTcon, 0x11)},
                 {Steps(2), Pull(3, 0x04), Steps(3)},
                 {D(kTl0, 0x02)}},
        PinsCase{"T2PinEdgeCountsTimer2",
                 {},
                 {D(kT2con, 0x06)},
                 {Pull(1, 0x01), Pull(1, 0x00), Pull(1, 0x01)},
                 {D(kTl2, 0x02)},
                 {},
                 true},
        PinsCase{"T2exPinEdgeCaptures",
                 {},
                 {D(kTh2, 0x56), D(kTl2, 0x78), D(kT2con, 0x09)},
                 {Pull(1, 0x02)},
                 {D(kRcap2h, 0x56), D(kRcap2l, 0x78), D(kT2con, 0x49)},
                 {},
                 true}),
    RowName);

}  // namespace
