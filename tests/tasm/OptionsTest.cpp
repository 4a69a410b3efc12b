/*
 * Checks how ParseCommandLine turns an argument list into a CommandLine: the instruction-table
 * flag, output switches, file names derived from the source, defines, notes for unknown options
 * and fatal errors. DerivedName cuts the source name at the first dot of its file-name part and
 * appends the given extension.
 */
#include "tasm/Options.h"

#include <gtest/gtest.h>

#include <string>

#include "TableRows.h"

namespace {

TEST(CommandLine, FixedCallOfTheProgram) {
  // Even with -b and an explicit object name, the listing name comes from the source: work.asm
  // gives work.lst.
  tasm::CommandLine line = tasm::ParseCommandLine({"-51", "-b", "work.asm", "work.bin"});
  EXPECT_TRUE(line.fatal.empty());
  EXPECT_TRUE(line.binary);
  EXPECT_EQ(line.source, "work.asm");
  EXPECT_EQ(line.object, "work.bin");
  EXPECT_EQ(line.listing, "work.lst");
}

struct NameCase {
  const char* name;
  const char* source;
  const char* listing;
};

class DerivedNames : public testing::TestWithParam<NameCase> {};

// "my.prog.asm" gives "my.lst"; a dot inside a folder name is never the cut point, and a name
// without a dot just gets the extension appended.
TEST_P(DerivedNames, CutAtTheFirstDotOfTheFileName) {
  EXPECT_EQ(tasm::DerivedName(GetParam().source, ".lst"), GetParam().listing);
}

INSTANTIATE_TEST_SUITE_P(Names, DerivedNames,
                         testing::Values(NameCase{"Plain", "work.asm", "work.lst"},
                                         NameCase{"TwoDots", "my.prog.asm", "my.lst"},
                                         NameCase{"NoExtension", "noext", "noext.lst"},
                                         NameCase{"DotInFolder", "../v1.2/prog.asm",
                                                  "../v1.2/prog.lst"}),
                         RowName);

TEST(CommandLine, OptionsReachTheAssembly) {
  tasm::CommandLine line = tasm::ParseCommandLine(
      {"-51", "-fFF", "-h", "-l", "-s", "-q", "-c", "-i", "-dDEBUG", "-d", "N=4", "a.asm"});
  EXPECT_EQ(line.assembly.fill, 0xFF);
  EXPECT_TRUE(line.assembly.hexTable && line.assembly.labelTable && line.assembly.ignoreCase);
  EXPECT_TRUE(line.symbolFile && line.noListing && line.contiguous);
  using Define = std::pair<std::string, std::string>;
  EXPECT_EQ(line.assembly.defines, (std::vector<Define>{{"DEBUG", ""}, {"N", "4"}}));
  EXPECT_EQ(line.object, "a.obj");
  EXPECT_EQ(line.symbols, "a.sym");
}

TEST(CommandLine, UnknownOptionIsNotedAndIgnored) {
  tasm::CommandLine line = tasm::ParseCommandLine({"-51", "-z", "work.asm"});
  EXPECT_TRUE(line.fatal.empty());
  // An unknown option produces one note naming it, and parsing goes on.
  ASSERT_EQ(line.notes.size(), 1u);
  EXPECT_NE(line.notes[0].find("-z"), std::string::npos);
}

// A table other than -51 is fatal, and so is a missing source name.
TEST(CommandLine, OtherTablesAndNoSourceAreFatal) {
  EXPECT_FALSE(tasm::ParseCommandLine({"-65", "work.asm"}).fatal.empty());
  EXPECT_FALSE(tasm::ParseCommandLine({"-51"}).fatal.empty());
}

}  // namespace
