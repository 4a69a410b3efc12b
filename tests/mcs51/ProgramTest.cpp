#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mcs51/Core.h"

extern char** environ;

namespace {

// Assembles a program from tests/mcs51/programs with the bundled tasm.exe;
// the image, or empty when that failed.
std::vector<std::uint8_t> Assemble(const std::string& name) {
  char folder[] = "/tmp/mcs51-program-XXXXXX";
  if (mkdtemp(folder) == nullptr) return {};
  const std::string source = std::string(MCS51_PROGRAMS) + "/" + name + ".asm";
  const std::string image = std::string(folder) + "/work.bin";
  const std::string listing = std::string(folder) + "/work.lst";
  std::vector<std::string> args = {TASM_EXE, "-51", "-b", source, image, listing};
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int status = -1;
  if (posix_spawn(&pid, TASM_EXE, &actions, nullptr, argv.data(), environ) == 0)
    waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  std::ifstream file(image, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
  for (const std::string& made : {image, listing}) std::remove(made.c_str());
  rmdir(folder);
  if (status != 0) return {};
  return bytes;
}

// What the program did, with the machine cycle of each event.
struct Recorder : mcs51::Listener {
  explicit Recorder(const mcs51::Core& core) : core(core) {}
  void PortChanged(int port, std::uint8_t latch) override {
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
  Recorder recorder{core};
};

TEST_F(Program, TimerInterruptTogglesThePinEvery200Cycles) {
  Load("timer_blink");
  core.Run(10000);
  const auto& toggles = recorder.ports;
  ASSERT_GE(toggles.size(), 45u);
  EXPECT_LE(toggles.size(), 50u);
  for (std::size_t i = 0; i < toggles.size(); ++i) {
    EXPECT_EQ(toggles[i].port, 1);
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
  core.Receive('x');
  core.Run(5000);
  EXPECT_EQ(recorder.sent, "hello\r\nX");
}

}  // namespace
