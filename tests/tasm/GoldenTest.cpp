#include "TasmProcess.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kGoldenDir = TASM_GOLDEN_DIR;
const char* const kMissing = "";

using tasm::test::RunTasm;
using tasm::test::ScratchDir;

std::vector<std::string> GoldenCases() {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(kGoldenDir, error)) {
    if (fs::exists(entry.path() / "work.asm")) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  if (names.empty()) names.push_back(kMissing);
  return names;
}

class Golden : public testing::TestWithParam<std::string> {};

TEST_P(Golden, MatchesTheReferenceAssembler) {
  if (GetParam() == kMissing)
    GTEST_SKIP() << "no reference outputs at " << kGoldenDir << "; the golden cases are not run";
  const fs::path reference = kGoldenDir / GetParam();
  ScratchDir scratch;
  ASSERT_FALSE(scratch.Path().empty());
  for (const auto& entry : fs::directory_iterator(reference)) {
    if (entry.path().filename() == "work.asm" || entry.path().extension() == ".inc")
      fs::copy_file(entry.path(), scratch.Path() / entry.path().filename());
  }

  int exitCode = RunTasm(scratch.Path(), {"-51", "-b", "work.asm", "work.bin"});

  EXPECT_EQ(exitCode, std::atoi(tasm::test::ReadFile(reference / "exit.txt").c_str()));
  std::string bin = tasm::test::ReadFile(scratch.Path() / "work.bin");
  std::string expectedBin = tasm::test::ReadFile(reference / "work.bin");
  EXPECT_TRUE(bin == expectedBin) << tasm::test::FirstDifference(tasm::test::SpacedHex(expectedBin),
                                                                 tasm::test::SpacedHex(bin));
  std::string lst = tasm::test::ReadFile(scratch.Path() / "work.lst");
  std::string expectedLst = tasm::test::ReadFile(reference / "work.lst");
  EXPECT_TRUE(lst == expectedLst) << tasm::test::FirstDifference(expectedLst, lst);
}

INSTANTIATE_TEST_SUITE_P(Cases, Golden, testing::ValuesIn(GoldenCases()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return "Case_" + tasm::test::TestName(
                                                info.param.empty() ? "FolderMissing" : info.param);
                         });

TEST(Program, MissingSourceExitsWith3) {
  ScratchDir scratch;
  EXPECT_EQ(RunTasm(scratch.Path(), {"-51", "-b", "work.asm", "work.bin"}), 3);
}

TEST(Program, OtherTableExitsWith4) {
  ScratchDir scratch;
  std::ofstream(scratch.Path() / "work.asm") << " nop\n .end\n";
  EXPECT_EQ(RunTasm(scratch.Path(), {"-65", "work.asm"}), 4);
}

TEST(Program, WithoutBinaryOptionWritesIntelHex) {
  ScratchDir scratch;
  std::ofstream(scratch.Path() / "work.asm") << " .org 100h\n mov a,#1\n .end\n";
  ASSERT_EQ(RunTasm(scratch.Path(), {"-51", "work.asm"}), 0);
  EXPECT_EQ(tasm::test::ReadFile(scratch.Path() / "work.obj"), ":02010000740188\n:00000001FF\n");
  EXPECT_TRUE(fs::exists(scratch.Path() / "work.lst"));
}

}  // namespace
