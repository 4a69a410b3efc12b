/*
 * Tests the common helpers. ParseNumber accepts only bare digits within a range, and ReadDigits
 * keeps a wrapped value. The hex formatters take a minimum width, and OpenRegularFile opens only
 * regular files. FindProgram follows a fixed search order, and MakeRaw, WriteAll and ReadSome are
 * checked over a pseudo-terminal, with IsSerialDeviceName last. ProgramPath saves and restores
 * PATH and the working folder around each test, since FindProgram depends on both.
 */
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "common/FileIo.h"
#include "common/Hex.h"
#include "common/Numbers.h"
#include "common/ProgramPath.h"
#include "common/RawTerminal.h"
#include "common/SerialDeviceNames.h"
#include "ScratchFolder.h"
#include "TableRows.h"

namespace {

struct NumberCase {
  const char* name;
  const char* text;
  unsigned base;
  std::uint64_t low, high;
  bool accepted;
  std::uint64_t value;
};
void PrintTo(const NumberCase& row, std::ostream* out) { *out << row.name; }

class Numbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(Numbers, DigitsOnlyWithinTheRange) {
  const NumberCase& c = GetParam();
  // The preset 12345 shows that a rejected text leaves the output untouched.
  std::uint64_t value = 12345;
  EXPECT_EQ(common::ParseNumber(c.text, c.base, c.low, c.high, value), c.accepted);
  EXPECT_EQ(value, c.accepted ? c.value : 12345u);
}

// All 64 bits set, 18446744073709551615.
constexpr std::uint64_t kMost = ~std::uint64_t{0};

// "18446744073709551619" is kMost + 4, which would wrap to 3 if overflow were not caught. One more
// digit makes a value near ten times kMost, which must be refused as well.
INSTANTIATE_TEST_SUITE_P(
    Texts, Numbers,
    ::testing::Values(
        NumberCase{"Decimal", "9600", 10, 1, 4000000, true, 9600},
        NumberCase{"HexInEitherCase", "fF", 16, 0, 255, true, 255},
        NumberCase{"AtTheLimits", "12", 10, 12, 12, true, 12},
        NumberCase{"Empty", "", 10, 0, kMost, false, 0},
        NumberCase{"Sign", "+5", 10, 0, kMost, false, 0},
        NumberCase{"LeadingBlank", " 5", 10, 0, kMost, false, 0},
        NumberCase{"HexPrefix", "0x10", 16, 0, kMost, false, 0},
        NumberCase{"DigitOfAnotherBase", "19", 8, 0, kMost, false, 0},
        NumberCase{"BelowLow", "11", 10, 12, kMost, false, 0},
        NumberCase{"AboveHigh", "100", 16, 0, 255, false, 0},
        NumberCase{"Largest", "18446744073709551615", 10, 0, kMost, true, kMost},
        NumberCase{"PastItByTheLastDigit", "18446744073709551619", 10, 0, kMost, false, 0},
        NumberCase{"PastItByADigitMore", "184467440737095516150", 10, 0, kMost, false, 0}),
    RowName);

TEST(Numbers, WrapKeepsTheLowBitsForWhoWantsThem) {
  // Eighteen hex digits make 72 bits. The low 64 bits leave 0xF, so the value is valid but not
  // exact.
  const common::DigitsValue read = common::ReadDigits("10000000000000000F", 16);
  EXPECT_TRUE(read.valid);
  EXPECT_FALSE(read.exact);
  EXPECT_EQ(read.value, 0xFu);
}

// digits is a minimum: 0x1234 asked with 2 still gives four digits, and 0 with 0 still gives "0".
TEST(Hex, AtLeastTheDigitsAskedFor) {
  const struct {
    std::uint32_t value;
    int digits;
    const char* upper;
    const char* lower;
  } cases[] = {
      {0, 1, "0", "0"},
      {0, 0, "0", "0"},
      {0xA, 2, "0A", "0a"},
      {0x1234, 2, "1234", "1234"},
      {0xBEEF, 6, "00BEEF", "00beef"},
      {0xFFFFFFFF, 1, "FFFFFFFF", "ffffffff"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(common::HexUpper(c.value, c.digits), c.upper) << c.upper;
    EXPECT_EQ(common::HexLower(c.value, c.digits), c.lower) << c.lower;
  }
}

TEST(OpenRegularFile, OpensOnlyARegularFileAndNeverBlocks) {
  ScratchFolder folder;
  folder.Write("file", "bytes");
  ASSERT_EQ(mkfifo(folder.Path("fifo").c_str(), 0600), 0);
  const struct {
    std::string path;
    int error;  // 0: opens
  } cases[] = {
      {folder.Path("file"), 0},      {folder.Path(), EISDIR},
      {folder.Path("fifo"), EACCES},  // opening it would wait for a writer
      {"/dev/null", EACCES},         {folder.Path("missing"), ENOENT},
  };
  for (const auto& c : cases) {
    // Resetting errno stops a value left from an earlier case from passing the check.
    errno = 0;
    const common::UniqueFd file = common::OpenRegularFile(c.path.c_str());
    EXPECT_EQ(static_cast<bool>(file), c.error == 0) << c.path;
    if (c.error != 0) {
      EXPECT_EQ(errno, c.error) << c.path;
    }
  }
}

// PATH for one test, put back afterwards.
class ProgramPath : public ::testing::Test {
 protected:
  void SetUp() override {
    // If PATH is unset, oldPath_ stays empty and TearDown sets PATH to an empty string.
    if (const char* path = std::getenv("PATH")) oldPath_ = path;
    char folder[4096];
    ASSERT_NE(getcwd(folder, sizeof folder), nullptr);
    oldFolder_ = folder;
    for (const char* name : {"own", "first", "second", "cwd"})
      ASSERT_EQ(mkdir(folder_.Path(name).c_str(), 0755), 0);
  }
  void TearDown() override {
    setenv("PATH", oldPath_.c_str(), 1);
    EXPECT_EQ(chdir(oldFolder_.c_str()), 0);
  }
  // The file content is a bare script line; mode decides whether it counts as runnable.
  void Program(const std::string& name, mode_t mode = 0755) {
    folder_.Write(name, "#!/bin/sh\n");
    ASSERT_EQ(chmod(folder_.Path(name).c_str(), mode), 0);
  }

  ScratchFolder folder_;
  std::string oldPath_;
  std::string oldFolder_;
};

TEST_F(ProgramPath, OwnFolderFirstThenAbsolutePathEntries) {
  Program("own/both");
  Program("second/both");
  Program("first/unrunnable", 0644);
  Program("second/unrunnable");
  Program("second/later");
  Program("here");
  Program("cwd/here");
  // An empty entry and a relative one, both of which mean the current folder.
  const std::string path = ":cwd:" + folder_.Path("first") + ":" + folder_.Path("second");
  setenv("PATH", path.c_str(), 1);
  ASSERT_EQ(chdir(folder_.Path().c_str()), 0);
  const std::string own = folder_.Path("own");
  // The own folder wins over PATH. With no own folder, the search falls to second, because first
  // holds no "both".
  EXPECT_EQ(common::FindProgram("both", own), own + "/both");
  EXPECT_EQ(common::FindProgram("both", ""), folder_.Path("second/both"));
  // first/unrunnable lacks execute permission, so the search moves on to second.
  EXPECT_EQ(common::FindProgram("unrunnable", own), folder_.Path("second/unrunnable"));
  EXPECT_EQ(common::FindProgram("later", own), folder_.Path("second/later"));
  EXPECT_EQ(common::FindProgram("here", own), "");
  // A name with a slash comes back as given, and an empty name gives an empty result.
  EXPECT_EQ(common::FindProgram("./here", own), "./here");
  EXPECT_EQ(common::FindProgram("", own), "");
}

TEST(RawTerminal, EveryBytePassesUnchangedBothWays) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios mode{};
  ASSERT_EQ(tcgetattr(slave, &mode), 0);
  common::MakeRaw(mode);
  ASSERT_EQ(tcsetattr(slave, TCSANOW, &mode), 0);
  // Line ends, control bytes a terminal in its default mode would act on, 0xFF and NUL, ten bytes
  // given by length.
  const std::string bytes("\r\n\x03\x04\x11\x13\x1a\x7f\xff\x00", 10);
  // The bytes are sent from master to slave and then back, so raw mode must hold in both
  // directions.
  for (const auto& [from, to] : {std::pair{master, slave}, std::pair{slave, master}}) {
    ASSERT_TRUE(common::WriteAll(from, bytes.data(), bytes.size()));
    // The buffer has four spare bytes so that extra bytes, such as an inserted CR, show up as a
    // mismatch.
    std::string got(bytes.size() + 4, '\0');
    std::size_t size = 0;
    while (size < bytes.size()) {
      const ssize_t n = common::ReadSome(to, &got[size], got.size() - size);
      ASSERT_GT(n, 0);
      size += static_cast<std::size_t>(n);
    }
    got.resize(size);
    EXPECT_EQ(got, bytes);
  }
  close(slave);
  close(master);
}

TEST(SerialDeviceNames, TheKernelsSerialDevicesOnly) {
  // Accepted names are ttyS, ttyUSB or ttyACM followed by digits. Other tty names, a prefix with
  // no digits and the empty name are refused.
  for (const char* name : {"ttyS0", "ttyUSB12", "ttyACM0"})
    EXPECT_TRUE(common::IsSerialDeviceName(name)) << name;
  for (const char* name : {"tty1", "pts", "ttyprintk", "ttyUS", ""})
    EXPECT_FALSE(common::IsSerialDeviceName(name)) << name;
}

}  // namespace
