/*
 * Checks ReadListingLine against a table of results-pane lines. Each row gives the text, the kind
 * it must be read as and, unless the kind is None, the source line number it names. The rows cover
 * several groups: messages about work.asm, including one with no file name before " line";
 * messages about other files or other spellings of the name; listed lines with four- or five-digit
 * numbers and addresses; lines of included files marked with '+'; and dump, status and empty
 * lines. RowName turns each row's name into the test name.
 */
#include <gtest/gtest.h>

#include <QString>
#include <climits>

#include "main/ListingLine.h"
#include "TableRows.h"

namespace {

using Kind = NamedSourceLine::Kind;

// One table row: name becomes the test name, text is what ReadListingLine reads, and kind and line
// are what it must return.
struct LineCase {
  const char* name;
  const char* text;
  Kind kind;
  int line;
};

class ReadListingLineTable : public ::testing::TestWithParam<LineCase> {};

TEST_P(ReadListingLineTable, NamesTheSourceLine) {
  const LineCase& c = GetParam();
  const NamedSourceLine named = ReadListingLine(QString::fromUtf8(c.text));
  EXPECT_EQ(named.kind, c.kind) << c.text;
  // Rows of kind None carry 0 as their line, and that value is never compared.
  if (c.kind != Kind::None) {
    EXPECT_EQ(named.line, c.line) << c.text;
  }
}

// Worked cases from the rows. "MessageNumberTooLarge" expects INT_MAX for 99999999999999, so an
// oversized number saturates rather than wraps. "ListedLine10000Narrow" is still Listed with only
// two spaces after a five-digit number, while three-digit numbers or addresses give None.
// "WORK.ASM" and "lib/work.asm" give None, so the file name must match exactly.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReadListingLineTable,
    ::testing::Values(
        LineCase{"Message", "work.asm line 0018: Label not found: (getcc)", Kind::Message, 18},
        LineCase{"MessageOfLine10000On", "work.asm line 12345: unrecognized instruction.",
                 Kind::Message, 12345},
        LineCase{"MessageAtTheEndNamesNoFile", " line 0028: No END directive before EOF.       ",
                 Kind::Message, 28},
        LineCase{"MessageNumberTooLarge", "work.asm line 99999999999999: x", Kind::Message,
                 INT_MAX},
        LineCase{"MessageOfLine0", "work.asm line 0000: x", Kind::Message, 0},
        LineCase{"MessageOfAnIncludedFile", "io.inc line 0002: Label not found: (TX)", Kind::None,
                 0},
        LineCase{"MessageOfAnIncludedWorkAsm", "lib/work.asm line 0002: x", Kind::None, 0},
        LineCase{"MessageOfAnotherCase", "WORK.ASM line 0002: x", Kind::None, 0},
        LineCase{"MessageWithoutNumber", "work.asm line : x", Kind::None, 0},
        LineCase{"MessageWithoutColon", "work.asm line 0012 x", Kind::None, 0},
        LineCase{"Listed", "0004   0002 11 00               acall   getcc", Kind::Listed, 4},
        LineCase{"ListedWithoutBytes", "0001   0000             ; greets", Kind::Listed, 1},
        LineCase{"ListedBytesGoOn", "0016   0005 7F 04       ", Kind::Listed, 16},
        LineCase{"ListedSkippedByAConditional", "0026   001A~                    mov r2,#2",
                 Kind::Listed, 26},
        LineCase{"ListedLine10000Wide", "10000   0000 00                  nop", Kind::Listed,
                 10000},
        LineCase{"ListedLine10000Narrow", "10000  0000 00                  nop", Kind::Listed,
                 10000},
        LineCase{"ListedAddressPast64K", "0009   10000 00          nop", Kind::Listed, 9},
        LineCase{"ListedAddressAtTheEnd", "0013   0000", Kind::Listed, 13},
        LineCase{"ListedOfAnIncludedFile", "0001+  0004 F5 00       putc:   mov SBUF,a", Kind::None,
                 0},
        LineCase{"ListedThreeIncludesDeep", "0002+++0000             nop", Kind::None, 0},
        LineCase{"ListedNumberOfThreeDigits", "123    0000 00          nop", Kind::None, 0},
        LineCase{"ListedAddressOfThreeDigits", "0004   002 11 00", Kind::None, 0},
        LineCase{"DumpFirstLine", "0000  02 00 30 75 81 6F 7F 04 E4 78 04 79 08 74 11 D2",
                 Kind::None, 0},
        LineCase{"DumpLaterLine", "0010  FF FF", Kind::None, 0},
        LineCase{"DumpStarted", "0000 ", Kind::None, 0},
        LineCase{"PortStatus", "COM2 ok", Kind::None, 0},
        LineCase{"FirstText", "Results", Kind::None, 0},
        LineCase{"ErrorCount", "tasm: Number of errors = 5", Kind::None, 0},
        LineCase{"ListedWithoutCodes", "        sjmp    nowhere", Kind::None, 0},
        LineCase{"Empty", "", Kind::None, 0}),
    RowName);

}  // namespace
