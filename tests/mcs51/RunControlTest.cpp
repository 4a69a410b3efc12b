/*
 * Tests of the core's run control: that Run in slices of any size ends where stepping ends, how
 * breakpoints stop Run but not Step, when InterruptPossible reports that an interrupt can still
 * come, and what InstructionAt tells a debugger about one instruction. The breakpoint and
 * interrupt tests build a small program at 0100h with Prepare; the run-versus-step test uses
 * assembled programs.
 */
#include <gtest/gtest.h>

#include "Assemble.h"
#include "CoreState.h"
#include "TableRows.h"
#include "Traces.h"
#include "mcs51/Opcodes.h"

namespace {

constexpr int kTcon = 0x88, kTmod = 0x89, kTh0 = 0x8C, kTh1 = 0x8D, kPcon = 0x87, kScon = 0x98,
              kSbuf = 0x99, kIe = 0xA8, kP3 = 0xB0, kIp = 0xB8, kT2con = 0xC8;

// Folds the registers, internal RAM and a fixed set of SFRs into one hash, so two cores can be
// compared by a single value; nullptr means nothing is written out.
std::uint64_t Observed(const mcs51::Core& core) {
  traces::Hash hash;
  traces::Observe(core, hash, nullptr);
  return hash.Value();
}

// Programs from tests/mcs51/programs that wait in loops on themselves,
// which Run takes many rounds at a time, while timers and the serial port
// come due.
class RunMatchesStep : public ::testing::TestWithParam<const char*> {};

TEST_P(RunMatchesStep, AtEveryStopOfRun) {
  const std::vector<std::uint8_t> image = Assemble(GetParam());
  ASSERT_FALSE(image.empty()) << "tasm.exe could not assemble " << GetParam();
  mcs51::Core run;
  mcs51::Core step;
  for (mcs51::Core* core : {&run, &step}) core->LoadCode(0, image.data(), image.size());
  // Slices range from one cycle up to 5000, with short ones again after long ones, so the stops
  // land both inside and outside the loops that wait on themselves.
  for (std::uint64_t slice : {1, 5, 17, 300, 1000, 4000, 1, 2, 5000}) {
    const std::uint64_t end = step.Cycles() + slice;
    run.Run(slice);
    while (step.Cycles() < end) step.Step();
    // ASSERT, because every later slice would be compared from a different cycle.
    ASSERT_EQ(step.Cycles(), run.Cycles()) << "after a slice of " << slice;
    EXPECT_EQ(step.Pc(), run.Pc()) << "after a slice of " << slice;
    EXPECT_EQ(Observed(step), Observed(run)) << "after a slice of " << slice;
  }
}

INSTANTIATE_TEST_SUITE_P(SelfLoops, RunMatchesStep,
                         ::testing::Values("wait_djnz", "wait_serial", "wait_flag"));

// INC R0 / INC R1 / SJMP back, from 0100h.
class Breakpoints : public ::testing::Test {
 protected:
  void SetUp() override { Prepare(core, 0x0100, {0x08, 0x09, 0x80, 0xFC}, {}); }
  mcs51::Core core;
};

TEST_F(Breakpoints, RunStopsBeforeTheInstructionAndGoesOnPastIt) {
  core.SetBreakpoint(0x0101, true);
  // Starting at 0100h, Run executes INC R0 in 1 cycle and stops before 0101h.
  core.Run(1000);
  EXPECT_TRUE(core.AtBreakpoint());
  EXPECT_EQ(core.Pc(), 0x0101);
  EXPECT_EQ(core.Cycles(), 1u);
  EXPECT_EQ(core.Reg(1), 0) << "INC R1 not run";
  // Run at a breakpoint first executes that instruction: INC R1 (1 cycle), SJMP (2) and INC R0 (1)
  // add 4 cycles, giving 5, before Run stops at 0101h again.
  core.Run(1000);
  EXPECT_TRUE(core.AtBreakpoint());
  EXPECT_EQ(core.Pc(), 0x0101);
  EXPECT_EQ(core.Cycles(), 5u);
  EXPECT_EQ(core.Reg(0), 2);
  EXPECT_EQ(core.Reg(1), 1);
  core.SetBreakpoint(0x0101, false);
  core.Run(1000);
  EXPECT_FALSE(core.AtBreakpoint());
  // With the breakpoint cleared, the full 1000-cycle slice runs on top of the earlier 5 cycles.
  EXPECT_GE(core.Cycles(), 1005u);
}

TEST_F(Breakpoints, StepRunsTheInstructionAtOne) {
  core.SetBreakpoint(0x0100, true);
  // Step ignores a breakpoint at PC, runs one instruction and returns its cycle count.
  EXPECT_EQ(core.Step(), 1);
  EXPECT_EQ(core.Reg(0), 1);
  EXPECT_FALSE(core.AtBreakpoint());
}

TEST_F(Breakpoints, KeptWhenCodeIsLoadedOverThem) {
  core.SetBreakpoint(0x0101, true);
  const std::uint8_t incR2 = 0x0A;
  // Breakpoints belong to addresses, not to the bytes stored there.
  core.LoadCode(0x0101, &incR2, 1);
  core.Run(1000);
  EXPECT_TRUE(core.AtBreakpoint());
  EXPECT_EQ(core.Pc(), 0x0101);
}

TEST_F(Breakpoints, AtALoopOnItselfStopsEveryRound) {
  // A 2-byte loop on itself at 0200h that counts R7 down from 3; the breakpoint at its address is
  // hit after every round instead of Run taking the whole loop at once.
  Prepare(core, 0x0200, {0xDF, 0xFE, 0x0C}, {R(7, 3)});
  core.SetBreakpoint(0x0200, true);
  core.Run(1000);
  EXPECT_EQ(core.Reg(7), 2);
  EXPECT_EQ(core.Pc(), 0x0200);
  core.Run(1000);
  EXPECT_EQ(core.Reg(7), 1);
  // Run(2) covers one more 2-cycle round: R7 reaches 0, the loop falls through to 0202h, and Run
  // ends because the slice is spent, not at a breakpoint.
  core.Run(2);
  EXPECT_EQ(core.Reg(7), 0);
  EXPECT_EQ(core.Pc(), 0x0202);
  EXPECT_FALSE(core.AtBreakpoint());
}

TEST_F(Breakpoints, AtAnInterruptVectorStopsAfterTheCall) {
  // Timer 0 overflows after 3 cycles; its vector holds a breakpoint.
  Prepare(core, 0x0100, {0x80, 0xFE},
          {D(kTmod, 0x01), D(0x8A, 0xFD), D(kTh0, 0xFF), D(kIe, 0x82), D(kTcon, 0x10)});
  // 000Bh is timer 0's vector; Run stops there only after the call has pushed the return address,
  // which takes SP from 07h to 09h.
  core.SetBreakpoint(0x000B, true);
  core.Run(1000);
  EXPECT_TRUE(core.AtBreakpoint());
  EXPECT_EQ(core.Pc(), 0x000B);
  EXPECT_EQ(core.Sp(), 0x09);
  EXPECT_EQ(core.Cycles(), 4u + 2u) << "two SJMPs, then the call";
}

// Whether an interrupt can still come, as the end of a program at a jump to
// itself needs it.
struct PossibleCase {
  const char* name;
  std::vector<Cell> before;
  bool possible;
  // Run with Step after Prepare; the rows that use 2 steps enter timer 0's handler this way.
  int steps = 0;             // NOPs run first
  const char* receive = "";  // bytes for the receiver
  bool is8052 = false;
};
void PrintTo(const PossibleCase& row, std::ostream* out) { *out << row.name; }

class InterruptPossible : public ::testing::TestWithParam<PossibleCase> {};

TEST_P(InterruptPossible, AsTheSourcesStand) {
  const PossibleCase& c = GetParam();
  mcs51::Core core(c.is8052);
  Prepare(core, 0x0100, {}, c.before);
  // Bytes are queued for the receiver before any step runs.
  for (const char* byte = c.receive; *byte != '\0'; ++byte)
    core.Receive(static_cast<std::uint8_t>(*byte));
  for (int i = 0; i < c.steps; ++i) core.Step();
  EXPECT_EQ(core.InterruptPossible(), c.possible);
}

// The priority rows set TF0 pending with timer 1 running, so after two steps the core is in timer
// 0's handler. Timer 1 can then still interrupt only if IP raises it above timer 0, and nothing
// can interrupt once timer 0 is high as well.
INSTANTIATE_TEST_SUITE_P(
    Sources, InterruptPossible,
    ::testing::Values(
        PossibleCase{"NotWithEaClear", {D(kIe, 0x02), D(kTmod, 0x01), D(kTcon, 0x10)}, false},
        PossibleCase{
            "NotWithNoSourceEnabled", {D(kIe, 0x80), D(kTmod, 0x01), D(kTcon, 0x10)}, false},
        PossibleCase{"RunningTimer", {D(kIe, 0x82), D(kTmod, 0x01), D(kTcon, 0x10)}, true},
        PossibleCase{"NotFromAStoppedTimer", {D(kIe, 0x82), D(kTmod, 0x01)}, false},
        PossibleCase{"PendingFlagOfAStoppedTimer", {D(kIe, 0x82), D(kTcon, 0x20)}, true},
        PossibleCase{
            "NotFromACounterOfStillPins", {D(kIe, 0x82), D(kTmod, 0x05), D(kTcon, 0x10)}, false},
        PossibleCase{"NotThroughAClosedGate",
                     {D(kIe, 0x82), D(kTmod, 0x09), D(kTcon, 0x11), D(kP3, 0xFB)},
                     false},
        PossibleCase{"NotFromAnEdgeInputAtRest", {D(kIe, 0x81), D(kTcon, 0x01)}, false},
        PossibleCase{"LevelInputHeldLow", {D(kIe, 0x81), D(kP3, 0xFB)}, true},
        PossibleCase{"FrameBeingSent",
                     {D(kIe, 0x90), D(kTmod, 0x20), D(kTh1, 0xFD), D(kTcon, 0x40), D(kScon, 0x40),
                      D(kSbuf, 'x')},
                     true},
        PossibleCase{
            "NotFromAFrameWithoutClock", {D(kIe, 0x90), D(kScon, 0x40), D(kSbuf, 'x')}, false},
        PossibleCase{"FrameInMode2", {D(kIe, 0x90), D(kScon, 0x80), D(kSbuf, 'x')}, true},
        PossibleCase{"ByteWaitingForTheReceiver",
                     {D(kIe, 0x90), D(kTmod, 0x20), D(kTcon, 0x40), D(kScon, 0x50)},
                     true,
                     0,
                     "a"},
        PossibleCase{"NotForAByteWithTheReceiverOff",
                     {D(kIe, 0x90), D(kTmod, 0x20), D(kTcon, 0x40), D(kScon, 0x40)},
                     false,
                     0,
                     "a"},
        PossibleCase{
            "Tf1FromTh0WithTimer0InMode3", {D(kIe, 0x88), D(kTmod, 0x03), D(kTcon, 0x40)}, true},
        PossibleCase{
            "NotFromTimer1HeldInMode3", {D(kIe, 0x88), D(kTmod, 0x30), D(kTcon, 0x40)}, false},
        PossibleCase{"NotWhenPoweredDown",
                     {D(kIe, 0x82), D(kTmod, 0x01), D(kTcon, 0x10), D(kPcon, 0x02)},
                     false},
        // TF0 is taken at the second step; timer 1 runs on.
        PossibleCase{
            "NotALowSourceInALowHandler", {D(kIe, 0x8A), D(kTmod, 0x10), D(kTcon, 0x60)}, false, 2},
        PossibleCase{"AHighSourceInALowHandler",
                     {D(kIe, 0x8A), D(kIp, 0x08), D(kTmod, 0x10), D(kTcon, 0x60)},
                     true,
                     2},
        PossibleCase{"NothingInAHighHandler",
                     {D(kIe, 0x8A), D(kIp, 0x0A), D(kTmod, 0x10), D(kTcon, 0x60)},
                     false,
                     2},
        PossibleCase{"RunningTimer2", {D(kIe, 0xA0), D(kT2con, 0x04)}, true, 0, "", true},
        PossibleCase{"NotFromTimer2AsBaudRateGenerator",
                     {D(kIe, 0xA0), D(kT2con, 0x34)},
                     false,
                     0,
                     "",
                     true}),
    RowName);

// What a debugger learns of the instruction at 0100h.
struct InstructionCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  int length, cycles;
  // isCall marks the call forms; jumpsToItself is set only for unconditional jumps whose target is
  // their own address, as JnbToItselfIsAWait shows.
  bool isCall, jumpsToItself;
};
void PrintTo(const InstructionCase& row, std::ostream* out) { *out << row.name; }

class InstructionAt : public ::testing::TestWithParam<InstructionCase> {};

TEST_P(InstructionAt, TellsLengthCallAndJumpToItself) {
  const InstructionCase& c = GetParam();
  mcs51::Core core;
  core.LoadCode(0x0100, c.bytes.data(), c.bytes.size());
  const mcs51::Instruction instruction = mcs51::InstructionAt(core, 0x0100);
  EXPECT_EQ(instruction.length, c.length);
  EXPECT_EQ(instruction.cycles, c.cycles);
  EXPECT_EQ(instruction.isCall, c.isCall);
  EXPECT_EQ(instruction.jumpsToItself, c.jumpsToItself);
}

// LjmpToItself targets 0100h, its own address, while LjmpElsewhere targets 0101h; length counts
// the opcode and its operand bytes.
INSTANTIATE_TEST_SUITE_P(
    Forms, InstructionAt,
    ::testing::Values(InstructionCase{"SjmpToItself", {0x80, 0xFE}, 2, 2, false, true},
                      InstructionCase{"SjmpOnward", {0x80, 0x00}, 2, 2, false, false},
                      InstructionCase{"LjmpToItself", {0x02, 0x01, 0x00}, 3, 2, false, true},
                      InstructionCase{"LjmpElsewhere", {0x02, 0x01, 0x01}, 3, 2, false, false},
                      InstructionCase{"AjmpToItself", {0x21, 0x00}, 2, 2, false, true},
                      InstructionCase{"AjmpInAnotherPage", {0x01, 0x00}, 2, 2, false, false},
                      InstructionCase{"Acall", {0x31, 0x00}, 2, 2, true, false},
                      InstructionCase{"Lcall", {0x12, 0x12, 0x34}, 3, 2, true, false},
                      InstructionCase{"JnbToItselfIsAWait", {0x30, 0x99, 0xFD}, 3, 2, false, false},
                      InstructionCase{"MovImmediate", {0x74, 0x01}, 2, 1, false, false}),
    RowName);

}  // namespace
