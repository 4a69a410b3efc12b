#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "ModemLineSpy.h"
#include "serial/SerialSeams.h"
#include "TableRows.h"
#include "serial/PosixSerialPlatform.h"
#include "serial/RSCOM.h"

namespace {

using Calls = std::vector<std::string>;

// A pseudo-terminal whose slave stands for COM1; the test plays the board
// on the master side.
class PtyPort : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[256] = {};
    ASSERT_EQ(openpty(&master_, &slave_, name, nullptr, nullptr), 0);
    slavePath_ = name;
    char folder[] = "/tmp/lockfolderXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    lockFolder_ = folder;
    platform_ = std::make_unique<serial::PosixSerialPlatform>(
        [this](const std::string& port) { return port == "COM1" ? slavePath_ : std::string(); },
        std::vector<std::string>{lockFolder_});
    serial::UsePlatform(platform_.get());
    ModemLineCalls().clear();
    IoctlRequests().clear();
  }
  void TearDown() override {
    ClosePort();
    serial::UsePlatform(nullptr);
    if (master_ >= 0) close(master_);
    close(slave_);
    std::filesystem::remove_all(lockFolder_);
  }

  // The UUCP lock file of the terminal, named after its device.
  std::string LockFilePath() const {
    return lockFolder_ + "/LCK.." + slavePath_.substr(slavePath_.rfind('/') + 1);
  }

  void BoardSends(std::uint8_t byte) { ASSERT_EQ(write(master_, &byte, 1), 1); }
  int BoardReceives() {
    pollfd entry{master_, POLLIN, 0};
    if (poll(&entry, 1, 1000) != 1) return -1;
    std::uint8_t byte = 0;
    return read(master_, &byte, 1) == 1 ? byte : -1;
  }
  static double MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
  }

  int master_ = -1;
  int slave_ = -1;
  std::string slavePath_;
  std::string lockFolder_;
  std::unique_ptr<serial::PosixSerialPlatform> platform_;
};

TEST_F(PtyPort, EveryByteValuePassesUnchangedBothWays) {
  ASSERT_TRUE(OpenPort("COM1:9600,N,8,2"));
  for (int value = 0; value < 256; ++value) {
    BoardSends(static_cast<std::uint8_t>(value));
    ASSERT_EQ(ReadByte(), value);
    WriteByte(value);
    ASSERT_EQ(BoardReceives(), value);
  }
}

TEST_F(PtyPort, LineEndAndFlowControlBytesAreData) {
  ASSERT_TRUE(OpenPort("COM1:9600,N,8,2"));
  for (std::uint8_t byte : {0x0D, 0x0A, 0x11, 0x13}) BoardSends(byte);
  for (int expected : {0x0D, 0x0A, 0x11, 0x13}) EXPECT_EQ(ReadByte(), expected);
  EXPECT_EQ(ReadByte(), -1);
}

TEST_F(PtyPort, SilentLineGivesMinusOneAfterTheFullTimeout) {
  ASSERT_TRUE(OpenPort("COM1:9600,N,8,2"));
  for (int i = 0; i < 5; ++i) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ReadByte(), -1);
    EXPECT_GE(MsSince(start), 11.0);
  }
  EXPECT_FALSE(PortDeviceGone()) << "a silent board is no fault";
}

TEST_F(PtyPort, HungUpLineGivesMinusOneAndTellsTheDeviceIsGone) {
  ASSERT_TRUE(OpenPort("COM1:9600,N,8,2"));
  BoardSends(0x42);
  EXPECT_EQ(ReadByte(), 0x42);
  EXPECT_FALSE(PortDeviceGone());
  close(master_);
  master_ = -1;
  EXPECT_EQ(ReadByte(), -1);
  EXPECT_TRUE(PortDeviceGone());
  EXPECT_EQ(ReadByte(), -1);
  WriteByte(0x42);
  EXPECT_TRUE(PortDeviceGone());
  ClosePort();
  EXPECT_FALSE(PortDeviceGone());
}

// Another program holding the terminal: it opens it and keeps it by a
// lock, by exclusive use, or under a UUCP lock file.
class Holder {
 public:
  Holder(const std::string& path, bool lock, bool exclusive) {
    int ready[2];
    if (pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      const int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
      if (fd >= 0 && lock) flock(fd, LOCK_EX | LOCK_NB);
      if (fd >= 0 && exclusive) ioctl(fd, TIOCEXCL);
      (void)!write(ready[1], "x", 1);
      for (;;) pause();
    }
    close(ready[1]);
    char byte = 0;
    (void)!read(ready[0], &byte, 1);
    close(ready[0]);
  }
  ~Holder() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

enum class LockFile { None, Uucp, Qt };

struct HeldCase {
  const char* name;
  bool lock;
  bool exclusive;
  LockFile lockFile;
};
void PrintTo(const HeldCase& row, std::ostream* out) { *out << row.name; }

class HeldPort : public PtyPort, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(HeldPort, IsRefusedWithoutTouchingTheHoldersLineOrSettings) {
  const HeldCase& c = GetParam();
  termios holders{};
  ASSERT_EQ(tcgetattr(slave_, &holders), 0);
  holders.c_lflag |= ICANON | ECHO;
  cfsetospeed(&holders, B2400);
  ASSERT_EQ(tcsetattr(slave_, TCSANOW, &holders), 0);
  ASSERT_EQ(tcgetattr(slave_, &holders), 0);
  std::optional<Holder> holder;
  holder.emplace(slavePath_, c.lock, c.exclusive);
  ASSERT_GT(holder->Pid(), 0);
  if (c.lockFile != LockFile::None) {
    std::ofstream file(LockFilePath());
    const std::string pid = std::to_string(holder->Pid());
    file << (c.lockFile == LockFile::Uucp ? std::string(10 - pid.size(), ' ') + pid + "\n"
                                          : pid + "\nminicom\nlab-pc\n");
  }
  IoctlRequests().clear();
  ModemLineCalls().clear();

  EXPECT_FALSE(OpenPort("COM1:9600,N,8,2"));
  EXPECT_EQ(LastOpenFailure(), serial::OpenFailure::InUse);
  EXPECT_EQ(serial::CurrentPortHandle(), serial::kInvalidHandle);
  EXPECT_EQ(ModemLineCalls(), Calls{}) << "the holder's DTR and RTS stay as they were";
  EXPECT_TRUE(IoctlRequests().empty()) << "no exclusive use, latency or line request";
  termios after{};
  ASSERT_EQ(tcgetattr(slave_, &after), 0);
  EXPECT_EQ(std::memcmp(&after, &holders, sizeof after), 0) << "the holder's settings stay";

  // Exclusive use outlives the holder here: this test keeps the terminal open.
  if (c.exclusive) return;
  holder.reset();
  EXPECT_TRUE(OpenPort("COM1:9600,N,8,2")) << "free again once the holder is gone";
}

INSTANTIATE_TEST_SUITE_P(
    Holders, HeldPort,
    ::testing::Values(HeldCase{"Locked", true, false, LockFile::None},
                      HeldCase{"ExclusiveUse", false, true, LockFile::None},
                      HeldCase{"UucpLockFileOfALiveProcess", false, false, LockFile::Uucp},
                      HeldCase{"QtLockFileOfALiveProcess", false, false, LockFile::Qt}),
    RowName);

TEST_F(PtyPort, StaleLockFileIsNoHolderAndIsLeftAsItIs) {
  pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const std::string text = "     " + std::to_string(gone) + "\n";
  std::ofstream(LockFilePath()) << text;
  EXPECT_TRUE(OpenPort("COM1:9600,N,8,2"));
  ClosePort();
  std::ifstream file(LockFilePath());
  const std::string after((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(after, text);
}

TEST_F(PtyPort, NoLockFileIsEverWritten) {
  ASSERT_TRUE(OpenPort("COM1:9600,N,8,2"));
  EXPECT_EQ(access(LockFilePath().c_str(), F_OK), -1);
  ClosePort();
  EXPECT_EQ(access(LockFilePath().c_str(), F_OK), -1);
}

TEST_F(PtyPort, PortHeldByOneProgramIsRefusedToAnother) {
  ASSERT_TRUE(OpenPort("COM1:9600,N,8,2"));
  serial::PosixSerialPlatform otherProgram([this](const std::string&) { return slavePath_; });
  EXPECT_EQ(otherProgram.Open("COM1"), serial::kInvalidHandle);
  EXPECT_EQ(otherProgram.LastOpenFailure(), serial::OpenFailure::InUse);
}

TEST_F(PtyPort, ExclusiveUseEndsWithTheClose) {
  int exclusive = -1;
  ASSERT_TRUE(OpenPort("COM1:9600,N,8,2"));
  ASSERT_EQ(ioctl(slave_, TIOCGEXCL, &exclusive), 0);
  EXPECT_EQ(exclusive, 1);
  ClosePort();
  ASSERT_EQ(ioctl(slave_, TIOCGEXCL, &exclusive), 0);
  EXPECT_EQ(exclusive, 0) << "a pseudo-terminal would keep other users out after we are gone";
}

TEST_F(PtyPort, MissingDeviceFails) {
  EXPECT_FALSE(OpenPort("COM2:9600,N,8,2"));
  EXPECT_EQ(LastOpenFailure(), serial::OpenFailure::NoDevice);
  EXPECT_EQ(ReadByte(), -1);
}

TEST_F(PtyPort, LinesAreDroppedAfterOpenAndAfterTheSettings) {
  ASSERT_TRUE(OpenPort("COM1:9600,N,8,2"));
  EXPECT_EQ(ModemLineCalls(), (Calls{"drop DTR RTS", "drop DTR RTS"}));
  ModemLineCalls().clear();
  SetDTR(1);
  SetRTS(7);
  SetRTS(0);
  SetDTR(0);
  EXPECT_EQ(ModemLineCalls(), (Calls{"raise DTR", "raise RTS", "drop RTS", "drop DTR"}));
}

TEST_F(PtyPort, SettingsAreRawEightBitsWithoutFlowControl) {
  ASSERT_TRUE(OpenPort("COM1:19200,N,8,2"));
  termios attributes{};
  ASSERT_EQ(tcgetattr(slave_, &attributes), 0);
  EXPECT_EQ(cfgetospeed(&attributes), B19200);
  EXPECT_EQ(attributes.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS | CLOCAL | CREAD),
            tcflag_t{CS8 | CSTOPB | CLOCAL | CREAD});
  EXPECT_EQ(attributes.c_iflag & (IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP), 0u);
  EXPECT_EQ(attributes.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(attributes.c_oflag & OPOST, 0u);
}

TEST_F(PtyPort, UnsupportedBaudIsRefusedAndThePortKeepsWhatItHad) {
  termios before{};
  ASSERT_EQ(tcgetattr(slave_, &before), 0);
  EXPECT_FALSE(OpenPort("COM1:12345,N,8,2"));
  EXPECT_NE(serial::CurrentPortHandle(), serial::kInvalidHandle);
  termios after{};
  ASSERT_EQ(tcgetattr(slave_, &after), 0);
  EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  BoardSends('x');
  BoardSends('\n');
  EXPECT_EQ(ReadByte(), 'x') << "still open, time-outs in place";
}

}  // namespace
