/*
 * Runs assembled example programs on a full core and checks what they do from outside, through a
 * listener that records each port change and each sent byte with the machine cycle at which it was
 * reported.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Assemble.h"
#include "mcs51/Core.h"

namespace {

// What the program did, with the machine cycle of each event.
struct Recorder : mcs51::Listener {
  explicit Recorder(const mcs51::Core& core) : core(core) {}
  void PortChanged(int port, std::uint8_t latch) override {
    // Cycles is read inside the callback, so each event carries the core's cycle count at the
    // moment it was reported.
    ports.push_back({core.Cycles(), port, latch});
  }
  void ByteSent(std::uint8_t byte) override {
    sent += static_cast<char>(byte);
    sentAt.push_back(core.Cycles());
  }
  struct PortEvent {
    std::uint64_t cycle;
    int port;
    std::uint8_t latch;
  };
  const mcs51::Core& core;
  std::vector<PortEvent> ports;
  std::string sent;
  std::vector<std::uint64_t> sentAt;
};

class Program : public ::testing::Test {
 protected:
  void Load(const std::string& name) {
    const std::vector<std::uint8_t> image = Assemble(name);
    ASSERT_FALSE(image.empty()) << "tasm.exe could not assemble " << name;
    core.LoadCode(0, image.data(), image.size());
    core.SetListener(&recorder);
  }
  mcs51::Core core;
  // Declared after core, so core is already constructed when the recorder keeps its reference to
  // it.
  Recorder recorder{core};
};

TEST_F(Program, TimerInterruptTogglesThePinEvery200Cycles) {
  Load("timer_blink");
  core.Run(10000);
  const auto& toggles = recorder.ports;
  // 10000 cycles hold at most 50 toggles spaced 200 cycles apart; the lower bound leaves room for
  // start-up before the first toggle.
  ASSERT_GE(toggles.size(), 45u);
  EXPECT_LE(toggles.size(), 50u);
  for (std::size_t i = 0; i < toggles.size(); ++i) {
    EXPECT_EQ(toggles[i].port, 1);
    // The first toggle clears bit 0 of P1, so even-numbered events show 0xFE and odd ones 0xFF.
    EXPECT_EQ(toggles[i].latch, i % 2 == 0 ? 0xFE : 0xFF) << "toggle " << i;
    if (i > 0) {
      EXPECT_EQ(toggles[i].cycle - toggles[i - 1].cycle, 200u) << "toggle " << i;
    }
  }
  EXPECT_EQ(core.Direct(0x30), toggles.size()) << "the handler's count";
  EXPECT_EQ(core.Sp(), 0x07) << "every call returned";
}

TEST_F(Program, SerialEchoGreetsThenEchoesInUpperCase) {
  Load("serial_echo");
  for (char c : std::string("ok, 1!")) core.Receive(static_cast<std::uint8_t>(c));
  core.Run(30000);
  EXPECT_EQ(recorder.sent, "hello\r\nOK, 1!");
  ASSERT_GE(recorder.sentAt.size(), 7u);
  // Gaps between the first seven bytes sent, which are the greeting.
  for (std::size_t i = 1; i < 7; ++i) {
    const std::uint64_t gap = recorder.sentAt[i] - recorder.sentAt[i - 1];
    EXPECT_GE(gap, 960u) << "a frame at 9600 baud, byte " << i;
    EXPECT_LE(gap, 990u) << "byte " << i;
  }
}

TEST_F(Program, SerialEchoWaitsForInput) {
  Load("serial_echo");
  core.Run(30000);
  EXPECT_EQ(recorder.sent, "hello\r\n");
  // Input given after the greeting has gone out is still picked up and echoed in upper case.
  core.Receive('x');
  core.Run(5000);
  EXPECT_EQ(recorder.sent, "hello\r\nX");
}

}  // namespace
