#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include "board/Loader.h"
#include "board/Owners.h"

namespace {

class FakeClock : public board::Clock {
 public:
  double NowMs() override { return 0; }
};

class StartedView : public board::BoardView {
 public:
  void Received(long, long) override {}
  void Started(const std::string& program) override { started.push_back(program); }
  void Sent(const std::string&) override {}
  void Draw(const board::Picture&) override {}

  std::vector<std::string> started;
};

// An upload that never pauses holds no more than the code space takes; the
// rest is counted as left out.
TEST(Loader, HoldsWhatTheCodeSpaceTakesAndCountsTheRest) {
  const struct {
    std::uint16_t loadAt;
    std::size_t bytes;
    const char* said;
  } uploads[] = {
      {0x0000, 3 << 20, "65536 bytes at 0000h, 3080192 past FFFFh left out, 11.0592 MHz"},
      {0xFFF0, 100, "16 bytes at FFF0h, 84 past FFFFh left out, 11.0592 MHz"},
      {0x8000, 10, "10 bytes at 8000h, 11.0592 MHz"},
  };
  for (const auto& upload : uploads) {
    board::BoardOptions options;
    options.silent = true;
    options.run.run = true;
    options.run.loadAt = upload.loadAt;
    FakeClock clock;
    StartedView view;
    board::BoardRunner runner(options.run, clock, view);
    board::Loader loader(options, -1, -1, &runner, view);
    const std::uint8_t chunk[64] = {};
    for (std::size_t sent = 0; sent < upload.bytes; sent += sizeof chunk) {
      loader.Received(chunk, std::min(sizeof chunk, upload.bytes - sent), 0);
      ASSERT_LE(loader.Held(), 0x10000u - upload.loadAt);
    }
    loader.Quiet(1000);
    EXPECT_EQ(view.started, std::vector<std::string>{upload.said});
  }
}

// A host that sends and never reads: the answers it has no room for are
// lost and counted, never waited for.
TEST(Loader, NeverWaitsForAFarEndThatDoesNotRead) {
  board::PseudoTerminal terminal;
  std::string failed;
  ASSERT_TRUE(terminal.Open(failed)) << failed;
  board::BoardOptions options;
  StartedView view;
  board::Loader loader(options, terminal.Master(), -1, nullptr, view);
  const std::uint8_t chunk[64] = {};
  for (int i = 0; i < 4096; ++i) loader.Received(chunk, sizeof chunk, 0);
  EXPECT_GT(loader.Dropped(), 0);
}

}  // namespace
