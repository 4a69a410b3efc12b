#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <functional>
#include <utility>

#include "board/BoardRunner.h"
#include "mcs51/Sfr.h"
#include "ScratchFolder.h"
#include "TableRows.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Stands still, or goes on by stepMs at each look, as the host's time does
// while the runner works.
class FakeClock : public board::Clock {
 public:
  double NowMs() override { return std::exchange(nowMs, nowMs + stepMs); }
  double nowMs = 0;
  double stepMs = 0;
};

// Keeps what the runner shows.
class RecordingView : public board::BoardView {
 public:
  void Received(long, long) override {}
  void Started(const std::string& program) override { started.push_back(program); }
  void Sent(const std::string& bytes) override { sent.push_back(bytes); }
  void Draw(const board::Picture& picture) override { pictures.push_back(picture); }

  std::vector<std::string> started;
  std::vector<std::string> sent;
  std::vector<board::Picture> pictures;
};

const Bytes kLoop = {0x80, 0xFE};  // SJMP $
// Serial mode 1 at 9600 baud (timer 1 in mode 2), then each byte that
// comes in goes back out.
const Bytes kEcho = {
    0x75, 0x89, 0x20,  // MOV TMOD,#20h
    0x75, 0x8D, 0xFD,  // MOV TH1,#0FDh
    0xD2, 0x8E,        // SETB TR1
    0x75, 0x98, 0x50,  // MOV SCON,#50h
    0x30, 0x98, 0xFD,  // 000B: JNB RI,$
    0xC2, 0x98,        // CLR RI
    0xE5, 0x99,        // MOV A,SBUF
    0xF5, 0x99,        // MOV SBUF,A
    0x80, 0xF5,        // SJMP 000B
};

struct Board {
  explicit Board(std::function<void(board::RunOptions&)> set = {}) {
    if (set) set(options);
  }
  board::RunOptions options;
  FakeClock clock;
  RecordingView view;
};

struct PaceCase {
  const char* name;
  std::function<void(board::RunOptions&)> set;
  std::vector<double> ticksAtMs;
  std::uint64_t fewest, most;  // cycles run
  int waitMs;
  double clockStepMs = 0;
};
void PrintTo(const PaceCase& row, std::ostream* out) { *out << row.name; }

class Pacing : public ::testing::TestWithParam<PaceCase> {};

TEST_P(Pacing, RunsAsMuchAsTheClockSays) {
  const PaceCase& c = GetParam();
  Board b(c.set);
  b.clock.stepMs = c.clockStepMs;
  board::BoardRunner runner(b.options, b.clock, b.view);
  runner.Start(kLoop);
  int waitMs = -1;
  for (double ms : c.ticksAtMs) {
    b.clock.nowMs = ms;
    waitMs = runner.Tick();
  }
  ASSERT_NE(runner.Core(), nullptr);
  EXPECT_GE(runner.Core()->Cycles(), c.fewest);
  EXPECT_LE(runner.Core()->Cycles(), c.most);
  EXPECT_EQ(waitMs, c.waitMs);
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, Pacing,
    ::testing::Values(
        // 921.6 machine cycles a millisecond; each tick may overshoot by a few.
        PaceCase{"RealTime", {}, {10}, 9216, 9220, 10},
        PaceCase{"AnotherCrystal",
                 [](board::RunOptions& o) { o.clockHz = 12e6; },
                 {10},
                 10000,
                 10004,
                 10},
        PaceCase{"ALongStopIsNotCaughtUp", {}, {10, 2010}, 9216 + 230400, 9216 + 230400 + 8, 10},
        PaceCase{
            "Unpaced", [](board::RunOptions& o) { o.fast = true; }, {0, 0}, 2000000, 2000004, 0},
        // 250 ms behind at 1 GHz, traced without limit: the tick stops on the
        // host's clock long before the 20.8 million cycles.
        PaceCase{"ATickWorksABoundedTime",
                 [](board::RunOptions& o) {
                   o.clockHz = 1e9;
                   o.trace = "/dev/null";
                   o.traceLimit = LONG_MAX;
                 },
                 {250},
                 1,
                 200000,
                 10,
                 25}),
    RowName);

TEST(Runner, KeysReachTheReceiverAndWhatIsSentGoesToTheViewAndTheLogOnceATick) {
  int log[2];
  ASSERT_EQ(pipe2(log, O_NONBLOCK), 0);
  Board b;
  board::BoardRunner runner(b.options, b.clock, b.view, log[1]);
  runner.Start(kEcho);
  runner.Typed(reinterpret_cast<const std::uint8_t*>("ok"), 2);
  b.clock.nowMs = 10;  // two frames at 9600 baud take about 2 ms
  runner.Tick();
  EXPECT_EQ(b.view.sent, std::vector<std::string>{"ok"});
  char logged[8] = {};
  EXPECT_EQ(read(log[0], logged, sizeof logged), 2);
  EXPECT_STREQ(logged, "ok");
  close(log[0]);
  close(log[1]);
}

TEST(Runner, ANewUploadStopsTheProgram) {
  Board b;
  board::BoardRunner runner(b.options, b.clock, b.view);
  runner.Start(kLoop);
  runner.Loading(3);
  EXPECT_EQ(runner.Core(), nullptr);
  b.clock.nowMs = 100;
  runner.Tick();
  ASSERT_FALSE(b.view.pictures.empty());
  EXPECT_EQ(b.view.pictures.back().status, "loading: 3 bytes");
  EXPECT_EQ(b.view.pictures.back().detail, "");
}

struct StartCase {
  const char* name;
  std::function<void(board::RunOptions&)> set;
  std::size_t imageBytes;
  const char* said;
};
void PrintTo(const StartCase& row, std::ostream* out) { *out << row.name; }

class Starting : public ::testing::TestWithParam<StartCase> {};

TEST_P(Starting, SaysWhatRunsWhere) {
  const StartCase& c = GetParam();
  Board b(c.set);
  board::BoardRunner runner(b.options, b.clock, b.view);
  runner.Start(Bytes(c.imageBytes, 0));
  EXPECT_EQ(b.view.started, std::vector<std::string>{c.said});
}

INSTANTIATE_TEST_SUITE_P(
    Images, Starting,
    ::testing::Values(
        StartCase{"AtZero", {}, 3, "3 bytes at 0000h, 11.0592 MHz"},
        StartCase{"PastTheEnd", [](board::RunOptions& o) { o.loadAt = 0xFFFE; }, 5,
                  "2 bytes at FFFEh, 3 past FFFFh left out, 11.0592 MHz"},
        StartCase{"Unpaced", [](board::RunOptions& o) { o.fast = true; }, 1,
                  "1 bytes at 0000h, unpaced"},
        StartCase{"TraceCannotBeWritten",
                  [](board::RunOptions& o) { o.trace = "/no/such/folder/trace"; }, 1,
                  "1 bytes at 0000h, 11.0592 MHz, no trace: /no/such/folder/trace cannot be "
                  "written"}),
    RowName);

TEST(Runner, TracesTheFirstInstructionsOfEachProgram) {
  ScratchFolder folder;
  Board b([&](board::RunOptions& o) {
    o.trace = folder.Path("trace");
    o.traceLimit = 3;
  });
  board::BoardRunner runner(b.options, b.clock, b.view);
  for (int program = 0; program < 2; ++program) {
    runner.Start(kEcho);
    b.clock.nowMs += 10;
    runner.Tick();
    runner.Loading(0);  // closes the trace
    EXPECT_EQ(folder.Read("trace"),
              "0000  75 89 20  A=00 B=00 PSW=00 SP=07 DPTR=0000 R0-R7=00 00 00 00 00 00 00 00\n"
              "0003  75 8D FD  A=00 B=00 PSW=00 SP=07 DPTR=0000 R0-R7=00 00 00 00 00 00 00 00\n"
              "0006  D2 8E     A=00 B=00 PSW=00 SP=07 DPTR=0000 R0-R7=00 00 00 00 00 00 00 00\n");
  }
}

// A full disk: each file that fails is said once, on the view and to the
// caller, and the program runs on.
TEST(Runner, SaysOnceThatTheLogOrTheTraceCannotBeWritten) {
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full < 0) GTEST_SKIP() << "no /dev/full";
  Board b([](board::RunOptions& o) {
    o.uartLog = "/dev/full";
    o.trace = "/dev/full";
  });
  board::BoardRunner runner(b.options, b.clock, b.view, full);
  const std::string failed = "/dev/full cannot be written: " + std::string(std::strerror(ENOSPC));
  for (int program = 0; program < 2; ++program) {
    runner.Start(kEcho);
    for (int tick = 0; tick < 5; ++tick) {
      runner.Typed(reinterpret_cast<const std::uint8_t*>("ok"), 2);
      b.clock.nowMs += 60;
      runner.Tick();
    }
  }
  EXPECT_EQ(runner.WriteFailures(), (std::vector<std::string>{failed, failed}));
  EXPECT_NE(b.view.pictures.back().detail.find(failed), std::string::npos);
  EXPECT_EQ(b.view.sent.size(), 10u);
  close(full);
}

}  // namespace
