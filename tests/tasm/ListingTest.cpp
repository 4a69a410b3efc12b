/*
 * Checks the listing the assembler writes, character for character, for small sources. Each row
 * gives the source, which may contain NUL bytes, and an optional file served as inc.inc. The whole
 * listing is compared, and FirstDifference points a mismatch to its first differing line. Further
 * tests check that the label and hex tables come before the closing error count, and that line
 * numbers longer than four digits still fit the seven-column field.
 */
#include "TableRows.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using namespace std::string_view_literals;

struct ListingCase {
  const char* name;
  // A string_view built from a plain literal stops at the first NUL, so rows that need embedded
  // NULs use the sv literal.
  std::string_view source;  // may hold NUL bytes
  const char* include;      // served as "inc.inc"
  const char* listing;
};

class Listing : public testing::TestWithParam<ListingCase> {};

TEST_P(Listing, MatchesTheReferenceLayout) {
  const ListingCase& c = GetParam();
  std::map<std::string, std::string> includes;
  // When include is nullptr, only work.asm is served.
  if (c.include) includes["inc.inc"] = c.include;
  // The std::string copy keeps the view's full length, NULs included.
  tasm::Result result = tasm::test::AssembleText(std::string(c.source), includes);
  EXPECT_EQ(result.listing, c.listing) << tasm::test::FirstDifference(c.listing, result.listing);
}

// A listing line holds the line number ("+" for included lines), the address, up to four code
// bytes, then the source. Extra bytes go on continuation lines that repeat the line number and
// give the next address, with no source; for example, .db 1,2,3,4,5 lists 01 to 04 at 0000 and 05
// at 0004. "~" marks lines inside a false conditional. In the branch row the addresses run 100h,
// +3, +2, +2, +3 = 10Ah. Only the three-byte jb adds the undefined name to its range error. Past
// FFFFh the counter prints as 10000.
const ListingCase kListingCases[] = {
    {"ContinuationLinesCarryNoSource", " .db 1,2,3,4,5\n .end\n", nullptr,
     "0001   0000 01 02 03 04  .db 1,2,3,4,5\n"
     "0001   0004 05 \n"
     "0002   0005              .end\n"
     "tasm: Number of errors = 0\n"},
    {"StatementsAfterBackslashArePadded", " clr a\\ inc a\\x: nop\n .end\n", nullptr,
     "0001   0000 E4           clr a\\ inc a\\x: nop\n"
     "0001   0001 04          \n"
     "0001   0002 00          \n"
     "0002   0003              .end\n"
     "tasm: Number of errors = 0\n"},
    {"IncludedLinesAreMarkedAndNumberedAfresh", "#include \"inc.inc\"\n nop\n .end\n", " inc a\n",
     "0001   0000             #include \"inc.inc\"\n"
     "0001+  0000 04           inc a\n"
     "0002   0001 00           nop\n"
     "0003   0002              .end\n"
     "tasm: Number of errors = 0\n"},
    {"SkippedLinesAreMarked", "#if 0\n nop\n#endif\n .end\n", nullptr,
     "0001   0000~            #if 0\n"
     "0002   0000~             nop\n"
     "0003   0000             #endif\n"
     "0004   0000              .end\n"
     "tasm: Number of errors = 0\n"},
    {"OperandErrorsAboveMisalignedBelow", "x: nop\nx: .db y\n .end\n", nullptr,
     "work.asm line 0002: Duplicate label: (x)\n"
     "0001   0000 00          x: nop\n"
     "work.asm line 0002: Label not found: (y)\n"
     "0002   0001 00          x: .db y\n"
     "work.asm line 0002: label value misalligned.           (x)\n"
     "0003   0002              .end\n"
     "tasm: Number of errors = 3\n"},
    {"NolistHidesItselfAndWhatFollows", " .nolist\n nop\n .list\n .end\n", nullptr,
     "0003   0001              .list\n"
     "0004   0001              .end\n"
     "tasm: Number of errors = 0\n"},
    {"NocodesListsLinesAsWritten", " .nocodes\n .db 1,2,3,4,5\n .codes\n .end\n", nullptr,
     " .nocodes\n"
     " .db 1,2,3,4,5\n"
     "0003   0005              .codes\n"
     "0004   0005              .end\n"
     "tasm: Number of errors = 0\n"},
    {"LastLineWithoutLineEndRunsOn", " nop", nullptr,
     "0001   0000 00           nop line 0001: No END directive before EOF.       \n"
     "tasm: Number of errors = 1\n"},
    {"CrLfReadsAsLf", " nop\r\n .end\r\n", nullptr,
     "0001   0000 00           nop\n"
     "0002   0001              .end\n"
     "tasm: Number of errors = 0\n"},
    {"EjectWritesAPageHeaderBeforeItsLine", " .title \"Lab\"\n .eject\n .end\n", nullptr,
     "0001   0000              .title \"Lab\"\n"
     "\fTASM 8051 Assembler.              work.asm                         page 1\nLab\n\n"
     "0002   0000              .eject\n"
     "0003   0000              .end\n"
     "tasm: Number of errors = 0\n"},
    {"NolistHidesErrorsAndTheCount", " .nolist\n sjmp nowhere\n .end\n", nullptr, ""},
    {"CounterPastFFFFShowsFiveDigits", " .org 0FFFFh\n nop\n .end\n", nullptr,
     "0001   FFFF              .org 0FFFFh\n"
     "0002   FFFF 00           nop\n"
     "0003   10000              .end\n"
     "tasm: Number of errors = 0\n"},
    {"MissingIncludeLeavesOnlyThePass1Errors", "x: nop\nx: nop\n#include \"none.inc\"\n .end\n",
     nullptr, "work.asm line 0002: Duplicate label: (x)\n"},
    {"StarAfterAnOperatorAndBeforeANumberMultipliesNothing", " mov a,#1+*2\n .end\n", nullptr,
     "work.asm line 0001: Binary operator where a value expected: (*)\n"
     "0001   0000 74 02        mov a,#1+*2\n"
     "0002   0002              .end\n"
     "tasm: Number of errors = 1\n"},
    {"OnlyThreeByteBranchesNameAnUndefinedTarget",
     "back:\n .org 100h\n jb 20h,far+1\n sjmp far\n djnz r0,far\n djnz 30h,back\n .end\n", nullptr,
     "0001   0000             back:\n"
     "0002   0100              .org 100h\n"
     "work.asm line 0003: Label not found: (far)\n"
     "work.asm line 0003: Range of relative branch exceeded. (far)\n"
     "0003   0100 20 00 00     jb 20h,far+1\n"
     "work.asm line 0004: Label not found: (far)\n"
     "work.asm line 0004: Range of relative branch exceeded. \n"
     "0004   0103 80 00        sjmp far\n"
     "work.asm line 0005: Label not found: (far)\n"
     "work.asm line 0005: Range of relative branch exceeded. \n"
     "0005   0105 D8 00        djnz r0,far\n"
     "work.asm line 0006: Range of relative branch exceeded. \n"
     "0006   0107 D5 00 00     djnz 30h,back\n"
     "0007   010A              .end\n"
     "tasm: Number of errors = 7\n"},
    {"IfSeesOnlyTheLabelsAboveIt", "#if later\n nop\n#endif\nlater .equ 0\n .end\n", nullptr,
     "work.asm line 0001: Label not found: (later)\n"
     "0001   0000             #if later\n"
     "0002   0000 00           nop\n"
     "0003   0001             #endif\n"
     "0004   0001             later .equ 0\n"
     "0005   0001              .end\n"
     "tasm: Number of errors = 1\n"},
    {"EscapedBackslashEndsADataString", " .db \"it's\\\\\", 1\n .db \"a\\\\\"\n .end\n", nullptr,
     "0001   0000 69 74 27 73  .db \"it's\\\\\", 1\n"
     "0001   0004 5C \n"
     "0002   0005 61 5C        .db \"a\\\\\"\n"
     "0003   0007              .end\n"
     "tasm: Number of errors = 0\n"},
    // The first string was decoded in place, a NUL after its bytes.
    {"DataStringReadOnMeetsTheStringDecodedBeforeIt", " .db \"abcdefghij\", \"x\\0\"\n .end\n",
     nullptr,
     "work.asm line 0001: No terminating quote: (\"x\\0\")\n"
     "0001   0000 61 62 63 64  .db \"abcdefghij\", \"x\\0\"\n"
     "0001   0004 65 66 67 68 \n"
     "0001   0008 69 6A 78 60 \n"
     "0001   000C 67 68 69 6A \n"
     "0002   0010              .end\n"
     "tasm: Number of errors = 1\n"},
    {"NulCutsTheLineAndItsLineEnd", " nop ;a\0b\n inc a\n .end\n"sv, nullptr,
     "0001   0000 00           nop ;a"
     "0002   0001 04           inc a\n"
     "0003   0002              .end\n"
     "tasm: Number of errors = 0\n"},
    // UTF-16: every line after the first starts with the NUL of its line end.
    {"Utf16LinesRunTogether", " \0n\0o\0p\0\r\0\n\0 \0.\0e\0n\0d\0\r\0\n\0"sv, nullptr,
     "0001   0000              "
     "0002   0000             "
     "0003   0000              line 0003: No END directive before EOF.       \n"
     "tasm: Number of errors = 1\n"},
};

INSTANTIATE_TEST_SUITE_P(Layout, Listing, testing::ValuesIn(kListingCases), RowName);

// Turning on both tables adds a label row, with the name padded to a fixed width before 0000, and
// a hex row beginning "0000  00 00". The hex row must come before the closing error count.
TEST(ListingTables, LabelAndHexTablesComeBeforeTheClosingLine) {
  tasm::Options options;
  options.labelTable = true;
  options.hexTable = true;
  tasm::Result result = tasm::test::AssembleText("start: nop\n .end\n", {}, options);
  std::size_t label = result.listing.find("start");
  std::size_t hex = result.listing.find("0000  00 00");
  std::size_t closing = result.listing.find("tasm: Number of errors = 0");
  EXPECT_NE(result.listing.find("start                            0000\n"), std::string::npos)
      << result.listing;
  EXPECT_LT(label, hex);
  EXPECT_LT(hex, closing);
}

}  // namespace

namespace {

struct LineNumberCase {
  const char* name;
  int line;
  // When included is true, the lines are served as inc.inc instead of forming the main file.
  bool included;
  const char* listed;
};

class ListingLineNumber : public testing::TestWithParam<LineNumberCase> {};

// The number, at least four digits, and the include marks fill seven columns.
TEST_P(ListingLineNumber, FillsSevenColumns) {
  std::string lines;
  // line-1 comment lines push the nop onto line number line; for 10000 that means 9999 lines of
  // ";".
  for (int i = 1; i < GetParam().line; ++i) lines += ";\n";
  lines += " nop\n";
  tasm::Result result =
      GetParam().included
          ? tasm::test::AssembleText("#include \"inc.inc\"\n .end\n", {{"inc.inc", lines}})
          : tasm::test::AssembleText(lines + " .end\n");
  // The newlines on both sides make the expected text match a whole listing line.
  EXPECT_NE(result.listing.find(std::string("\n") + GetParam().listed + "\n"), std::string::npos);
}

const LineNumberCase kLineNumberCases[] = {
    {"FourDigits", 9999, false, "9999   0000 00           nop"},
    {"FiveDigits", 10000, false, "10000  0000 00           nop"},
    {"FiveDigitsAndAnIncludeMark", 10000, true, "10000+ 0000 00           nop"},
};

INSTANTIATE_TEST_SUITE_P(Field, ListingLineNumber, testing::ValuesIn(kLineNumberCases),
                         [](const testing::TestParamInfo<LineNumberCase>& info) {
                           return info.param.name;
                         });

}  // namespace
