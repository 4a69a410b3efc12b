#include <gtest/gtest.h>

#include "board/BoardRunner.h"
#include "ScratchFolder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class FakeClock : public board::Clock {
 public:
  double NowMs() override { return nowMs; }
  double nowMs = 0;
};

class LastPicture : public board::BoardView {
 public:
  void Received(long, long) override {}
  void Started(const std::string& program) override { started = program; }
  void Sent(const std::string& bytes) override { sent += bytes; }
  void Draw(const board::Picture& drawn) override { picture = drawn; }
  std::string started;
  std::string sent;
  board::Picture picture{};
};

const Bytes kProgram = {
    0x12, 0x00, 0x08,  // 0000: LCALL sub
    0x04,              // 0003: again: INC A
    0x80, 0xFD,        //       SJMP again
    0x00, 0x00,        //
    0x74, 0x07,        // 0008: sub: MOV A,#7
    0x22,              //       RET
};
const char kListing[] =
    "0001   0000 12 00 08    start:  lcall   sub\n"
    "0002   0003 04          again:  inc     a\n"
    "0003   0004 80 FD               sjmp    again\n"
    "0004   0008                     .org    8\n"
    "0005   0008 74 07       sub:    mov     a,#7\n"
    "0006   000A 22                  ret\n";

const std::uint8_t kF5[] = "\x1b[15~";
const std::uint8_t kF6[] = "\x1b[17~";
const std::uint8_t kF10[] = "\x1b[21~";
const std::uint8_t kF11[] = "\x1b[23~";

struct Bench {
  explicit Bench(std::vector<std::string> breaks = {}, bool paused = false) {
    options.fast = true;
    options.paused = paused;
    options.breaks = std::move(breaks);
    folder.Write("work.lst", kListing);
    runner.SetListingPath(folder.Path("work.lst"));
    runner.Start(kProgram);
  }
  void Key(const std::uint8_t* sequence) { runner.Typed(sequence, 5); }
  void Tick() {
    clock.nowMs += 100;
    runner.Tick();
  }
  ScratchFolder folder;
  board::RunOptions options;
  FakeClock clock;
  LastPicture view;
  board::BoardRunner runner{options, clock, view};
};

TEST(Debugger, PausedAtTheStartStepsIntoAndOverCalls) {
  Bench b({}, true);
  b.Tick();
  EXPECT_EQ(b.runner.Core()->Pc(), 0x0000);
  EXPECT_EQ(b.view.picture.status, "paused at the start");
  b.Key(kF11);  // into the call
  EXPECT_EQ(b.runner.Core()->Pc(), 0x0008);
  b.Key(kF10);  // no call: one instruction
  EXPECT_EQ(b.runner.Core()->Pc(), 0x000A);
  b.Tick();
  EXPECT_EQ(b.view.picture.registers.a, 0x07);
  EXPECT_EQ(b.view.picture.registers.sp, 0x09);
  EXPECT_EQ(b.runner.Core()->Pc(), 0x000A);  // still paused

  Bench over({}, true);
  over.Key(kF10);  // the whole call
  over.Tick();
  EXPECT_EQ(over.runner.Core()->Pc(), 0x0003);
  EXPECT_EQ(over.runner.Core()->A(), 0x07);
  EXPECT_EQ(over.view.picture.status, "paused after a step");
}

TEST(Debugger, BreakpointsByLabelOrAddressPauseAndF5GoesOn) {
  Bench b({"again", "0AH"});
  b.Tick();
  EXPECT_EQ(b.runner.Core()->Pc(), 0x000A);
  EXPECT_EQ(b.view.picture.status, "paused at breakpoint 000Ah");
  b.Key(kF5);
  b.Tick();
  EXPECT_EQ(b.runner.Core()->Pc(), 0x0003);
  b.Key(kF5);
  b.Tick();  // once round the loop
  EXPECT_EQ(b.runner.Core()->Pc(), 0x0003);
  EXPECT_EQ(b.runner.Core()->A(), 0x08);
  const auto& source = b.view.picture.source;
  ASSERT_EQ(source.size(), 5u);
  EXPECT_TRUE(source[1].atPc);
  EXPECT_EQ(source[1].number, "0002");
  EXPECT_EQ(source[1].text, "again:  inc     a");
  EXPECT_NE(b.view.started.find("work.lst"), std::string::npos);

  Bench unknown({"nowhere"});
  EXPECT_NE(unknown.view.started.find("no label nowhere"), std::string::npos);
}

TEST(Debugger, F6PausesAndTimeStandsWhilePaused) {
  Bench b;
  b.options.fast = false;
  b.Tick();
  b.Key(kF6);
  const std::uint64_t cycles = b.runner.Core()->Cycles();
  b.Tick();
  b.Tick();
  EXPECT_EQ(b.runner.Core()->Cycles(), cycles);
  b.Key(kF5);
  b.Tick();  // 100 ms later: about 100 ms of cycles, not 300
  EXPECT_LT(b.runner.Core()->Cycles() - cycles, 92160u + 10);
}

TEST(Debugger, TabSendsTheDigitsToTheSwitches) {
  Bench b;
  const std::uint8_t keys[] = {'1', '\t', '0', '3', '3', '7', 'x', '\t', '2'};
  b.runner.Typed(keys, sizeof keys);
  b.Tick();
  EXPECT_EQ(b.view.picture.switches.closed, 0x81);
  EXPECT_FALSE(b.view.picture.switches.keysToSwitches);
  EXPECT_EQ(b.view.picture.switches.port, 2);
  // Closed switches pull their pins low whatever the latch holds; a new
  // upload finds them as they were.
  EXPECT_EQ(b.runner.Core()->Direct(0xA0), 0x7E);
  EXPECT_EQ(b.runner.Core()->PortLatch(2), 0xFF);
  b.runner.Start(kProgram);
  EXPECT_EQ(b.runner.Core()->Direct(0xA0), 0x7E);
}

TEST(Debugger, AListingOfOtherBytesShowsNoSource) {
  Bench b({}, true);
  b.folder.Write("work.lst", "0001   0000 12 00 09    start:  lcall   sub\n");
  b.runner.Start(kProgram);
  b.Tick();
  EXPECT_TRUE(b.view.picture.source.empty());
  EXPECT_TRUE(b.view.picture.hasProgram);
}

}  // namespace
