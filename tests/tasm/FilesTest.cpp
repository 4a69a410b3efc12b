#include "TableRows.h"
#include "TasmProcess.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using tasm::test::ReadFile;
using tasm::test::RunTasm;
using tasm::test::ScratchDir;

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Everything in `dir` besides the given names: leftovers such as temporary files.
int StrayFiles(const fs::path& dir) {
  int stray = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    stray += name != "work.asm" && name != "work.bin" && name != "work.lst" &&
             name != "stdout.txt" && name != "fifo.inc";
  }
  return stray;
}

struct UnreadableInclude {
  const char* name;
  const char* include;
};

class IncludeOfNoRegularFile : public testing::TestWithParam<UnreadableInclude> {};

// Each stops the assembly like a missing file: nothing blocks, no stale output stays.
TEST_P(IncludeOfNoRegularFile, StopsAsASourceFileOpenError) {
  ScratchDir scratch;
  ASSERT_FALSE(scratch.Path().empty());
  ASSERT_EQ(mkfifo((scratch.Path() / "fifo.inc").c_str(), 0644), 0);
  WriteText(scratch.Path() / "work.asm",
            std::string(" nop\n#include \"") + GetParam().include + "\"\n .end\n");
  WriteText(scratch.Path() / "work.bin", "old image");
  WriteText(scratch.Path() / "work.lst", "old listing");

  EXPECT_EQ(RunTasm(scratch.Path(), {"-51", "-b", "work.asm", "work.bin"}), 3);

  EXPECT_EQ(ReadFile(scratch.Path() / "stdout.txt"),
            std::string("tasm: source file open error on ") + GetParam().include + "\n");
  EXPECT_EQ(ReadFile(scratch.Path() / "work.bin"), "");
  EXPECT_EQ(ReadFile(scratch.Path() / "work.lst"), "");
}

const UnreadableInclude kUnreadable[] = {
    {"CurrentFolder", "."}, {"ParentFolder", ".."},  {"RootFolder", "/"},
    {"Fifo", "fifo.inc"},   {"Device", "/dev/zero"}, {"MissingFile", "missing.inc"},
};

INSTANTIATE_TEST_SUITE_P(Files, IncludeOfNoRegularFile, testing::ValuesIn(kUnreadable), RowName);

class SourceOfNoRegularFile : public testing::TestWithParam<const char*> {};

// As with an include that cannot be opened: outputs emptied, not left from an earlier run.
TEST_P(SourceOfNoRegularFile, EmptiesTheOutputs) {
  ScratchDir scratch;
  ASSERT_FALSE(scratch.Path().empty());
  const fs::path source = scratch.Path() / "work.asm";
  if (GetParam() == std::string("Folder")) {
    fs::create_directory(source);
  } else if (GetParam() == std::string("Fifo")) {
    ASSERT_EQ(mkfifo(source.c_str(), 0644), 0);
  }
  WriteText(scratch.Path() / "work.bin", "old image");
  WriteText(scratch.Path() / "work.lst", "old listing");

  EXPECT_EQ(RunTasm(scratch.Path(), {"-51", "-b", "work.asm", "work.bin"}), 3);

  EXPECT_EQ(ReadFile(scratch.Path() / "stdout.txt"), "tasm: source file open error on work.asm\n");
  EXPECT_TRUE(fs::is_regular_file(scratch.Path() / "work.bin"));
  EXPECT_EQ(ReadFile(scratch.Path() / "work.bin"), "");
  EXPECT_EQ(ReadFile(scratch.Path() / "work.lst"), "");
}

INSTANTIATE_TEST_SUITE_P(Files, SourceOfNoRegularFile,
                         testing::Values("Missing", "Folder", "Fifo"));

// Every name of the source reaches the same file, so each inclusion is refused.
TEST(Include, OtherNamesOfTheSameFileAreRefused) {
  ScratchDir scratch;
  ASSERT_FALSE(scratch.Path().empty());
  const std::vector<std::string> names = {"./work.asm", ".//work.asm",
                                          "../" + scratch.Path().filename().string() + "/work.asm",
                                          (scratch.Path() / "work.asm").string(), "link.asm"};
  std::string source;
  for (const std::string& name : names) source += "#include \"" + name + "\"\n";
  WriteText(scratch.Path() / "work.asm", source + " nop\n .end\n");
  fs::create_symlink("work.asm", scratch.Path() / "link.asm");

  EXPECT_EQ(RunTasm(scratch.Path(), {"-51", "-b", "work.asm", "work.bin"}), 1);

  std::string listing = ReadFile(scratch.Path() / "work.lst");
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::string line = "work.asm line 000" + std::to_string(i + 1) +
                       ": Include file includes itself.      (" + names[i] + ")\n";
    EXPECT_NE(listing.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(listing.find("+ "), std::string::npos) << "an included line was listed";
  EXPECT_NE(listing.find("tasm: Number of errors = 5\n"), std::string::npos) << listing;
  EXPECT_EQ(ReadFile(scratch.Path() / "work.bin"), std::string(1, '\0'));
}

// Eight levels, each including the next four times: 4^7 leaves of 1 KiB
// pass the limit of what includes may bring in, which stops the assembly
// as an include that cannot be opened does.
TEST(Include, TreeOverTheIncludedLimitStops) {
  ScratchDir scratch;
  ASSERT_FALSE(scratch.Path().empty());
  WriteText(scratch.Path() / "level8.inc", ";" + std::string(1022, 'x') + "\n");
  for (int level = 1; level < 8; ++level) {
    std::string next = "#include \"level" + std::to_string(level + 1) + ".inc\"\n";
    WriteText(scratch.Path() / ("level" + std::to_string(level) + ".inc"),
              next + next + next + next);
  }
  WriteText(scratch.Path() / "work.asm", "x: nop\nx: nop\n#include \"level1.inc\"\n .end\n");
  WriteText(scratch.Path() / "work.bin", "old image");

  // Unbounded, the listing runs to 18 MB: not worth reading.
  ASSERT_EQ(RunTasm(scratch.Path(), {"-51", "-b", "work.asm", "work.bin"}), 3);

  EXPECT_EQ(ReadFile(scratch.Path() / "stdout.txt"),
            "work.asm line 0002: Duplicate label: (x)\n"
            "tasm: included files exceed 16 MiB in all at level8.inc\n");
  EXPECT_EQ(ReadFile(scratch.Path() / "work.bin"), "");
  EXPECT_EQ(ReadFile(scratch.Path() / "work.lst"), "work.asm line 0002: Duplicate label: (x)\n");
}

TEST(DiskLoader, FileOverTheSizeLimitDoesNotLoad) {
  ScratchDir scratch;
  ASSERT_FALSE(scratch.Path().empty());
  WriteText(scratch.Path() / "limit.inc", std::string(tasm::DiskLoader::kMaxFileSize, ';'));
  WriteText(scratch.Path() / "over.inc", std::string(tasm::DiskLoader::kMaxFileSize + 1, ';'));
  tasm::DiskLoader loader(scratch.Path().string());

  std::optional<tasm::SourceFile> atLimit = loader.Load("limit.inc");
  ASSERT_TRUE(atLimit);
  EXPECT_EQ(atLimit->text.size(), tasm::DiskLoader::kMaxFileSize);
  EXPECT_FALSE(loader.Load("over.inc"));
}

TEST(Outputs, TargetThatIsAFolderFailsWithExit3) {
  ScratchDir scratch;
  WriteText(scratch.Path() / "work.asm", " nop\n .end\n");
  fs::create_directory(scratch.Path() / "work.bin");

  EXPECT_EQ(RunTasm(scratch.Path(), {"-51", "-b", "work.asm", "work.bin"}), 3);

  EXPECT_NE(ReadFile(scratch.Path() / "stdout.txt").find("tasm: cannot write work.bin"),
            std::string::npos);
  EXPECT_EQ(ReadFile(scratch.Path() / "work.lst"),
            "0001   0000 00           nop\n"
            "0002   0001              .end\n"
            "tasm: Number of errors = 0\n");
  EXPECT_EQ(StrayFiles(scratch.Path()), 0);
}

// A full disk: the listing cannot be written whole, so the old one goes too.
TEST(Outputs, TruncatedWriteLeavesNoOldOrPartialFile) {
  ScratchDir scratch;
  std::string source;
  for (int i = 0; i < 200; ++i) source += " nop\n";
  WriteText(scratch.Path() / "work.asm", source + " .end\n");
  WriteText(scratch.Path() / "work.bin", "old image");
  WriteText(scratch.Path() / "work.lst", "old listing");

  EXPECT_EQ(RunTasm(scratch.Path(), {"-51", "-b", "work.asm", "work.bin"}, 1000), 3);

  EXPECT_EQ(ReadFile(scratch.Path() / "work.bin"), std::string(200, '\0'));
  EXPECT_FALSE(fs::exists(scratch.Path() / "work.lst"));
  EXPECT_NE(ReadFile(scratch.Path() / "stdout.txt").find("tasm: cannot write work.lst"),
            std::string::npos);
  EXPECT_EQ(StrayFiles(scratch.Path()), 0);
}

TEST(Outputs, ReplacedOutputKeepsTheUsualPermissions) {
  ScratchDir scratch;
  WriteText(scratch.Path() / "work.asm", " nop\n .end\n");
  ASSERT_EQ(RunTasm(scratch.Path(), {"-51", "-b", "work.asm", "work.bin"}), 0);
  struct stat info;
  ASSERT_EQ(stat((scratch.Path() / "work.bin").c_str(), &info), 0);
  mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

}  // namespace
