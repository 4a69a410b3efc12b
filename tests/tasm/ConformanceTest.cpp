#include "TasmProcess.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kConformanceDir = TASM_CONFORMANCE_DIR;

// What the reference wrote; everything else in a case folder is an input.
const std::set<std::string> kOutputs = {"exit.txt", "work.bin", "work.lst", "stdout.txt",
                                        "work.exp", "work.sym", "META"};

std::vector<fs::path> ConformanceCases() {
  std::vector<fs::path> cases;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(kConformanceDir, error)) {
    if (fs::exists(entry.path() / "work.asm")) cases.push_back(entry.path());
  }
  std::sort(cases.begin(), cases.end());
  return cases;
}

// Runs one case as the program runs the assembler; empty when identical,
// otherwise the first difference.
std::string DifferenceFromReference(const fs::path& reference) {
  tasm::test::ScratchDir scratch;
  if (scratch.Path().empty()) return "no scratch folder";
  for (const auto& entry : fs::directory_iterator(reference)) {
    if (!kOutputs.count(entry.path().filename().string()))
      fs::copy_file(entry.path(), scratch.Path() / entry.path().filename());
  }
  int exitCode = tasm::test::RunTasm(scratch.Path(), {"-51", "-b", "work.asm", "work.bin"});

  using tasm::test::ReadFile;
  int expectedExit = std::atoi(ReadFile(reference / "exit.txt").c_str());
  if (exitCode != expectedExit)
    return "exit code: expected " + std::to_string(expectedExit) + ", actual " +
           std::to_string(exitCode);
  std::string bin = ReadFile(scratch.Path() / "work.bin");
  std::string expectedBin = ReadFile(reference / "work.bin");
  if (bin != expectedBin)
    return "work.bin, " + tasm::test::FirstDifference(tasm::test::SpacedHex(expectedBin),
                                                      tasm::test::SpacedHex(bin));
  std::string lst = ReadFile(scratch.Path() / "work.lst");
  std::string expectedLst = ReadFile(reference / "work.lst");
  if (lst != expectedLst) return "work.lst, " + tasm::test::FirstDifference(expectedLst, lst);
  return {};
}

// All cases in one test: one process start instead of hundreds.
TEST(Conformance, EveryCaseMatchesTheReferenceAssembler) {
  std::vector<fs::path> cases = ConformanceCases();
  if (cases.empty())
    GTEST_SKIP() << "no reference outputs at " << kConformanceDir
                 << "; the conformance cases are not run";
  int identical = 0;
  for (const fs::path& reference : cases) {
    std::string difference = DifferenceFromReference(reference);
    if (difference.empty())
      ++identical;
    else
      ADD_FAILURE() << reference.filename().string() << ": " << difference;
  }
  std::printf("%d of %zu cases identical\n", identical, cases.size());
}

}  // namespace
