/*
 * Checks that board::SerialText turns a byte stream into the rows a terminal would show. Each
 * table case feeds its bytes one at a time through Add and compares LastRows(rows, width) with the
 * expected rows. A second test streams far more than kMostCharacters bytes, with and without line
 * breaks. It checks that Kept stays within that bound while the last row still ends where the
 * input did. A last test checks that ShownOnTerminal lets line controls through but turns other
 * controls into placeholders.
 */
#include <gtest/gtest.h>

#include "board/SerialText.h"
#include "TableRows.h"

namespace {

struct TextCase {
  const char* name;
  std::string bytes;
  std::size_t rows, width;
  std::deque<std::string> shown;
};
// Lets gtest name a failing row by its case name rather than printing its bytes.
void PrintTo(const TextCase& row, std::ostream* out) { *out << row.name; }

class SerialTextRows : public ::testing::TestWithParam<TextCase> {};

TEST_P(SerialTextRows, ShowsWhatATerminalWould) {
  const TextCase& c = GetParam();
  board::SerialText text;
  // The cast makes bytes above 0x7F reach Add as 128 to 255, not as negative values where char is
  // signed.
  for (char byte : c.bytes) text.Add(static_cast<std::uint8_t>(byte));
  EXPECT_EQ(text.LastRows(c.rows, c.width), c.shown);
}

// Worked cases: with width 3, "abcdefgh" wraps to abc, def, gh. "1\n2\nabcdef" at width 4 makes 1,
// 2, abcd, ef, and asking for 3 rows keeps the last three. "\r\n" after hello leaves an empty
// current row, so two rows come back.
INSTANTIATE_TEST_SUITE_P(
    Bytes, SerialTextRows,
    ::testing::Values(TextCase{"LineFeedStartsALine", "hello\r\n", 10, 80, {"hello", ""}},
                      TextCase{"CarriageReturnOverwrites", "abc\rX", 10, 80, {"Xbc"}},
                      TextCase{"BackspaceStepsBack", "ab\bc", 10, 80, {"ac"}},
                      TextCase{"TabToNextEighth", "a\tb", 10, 80, {"a       b"}},
                      // Shown, never passed on: BEL, ESC, NUL, DEL, then CSI and DCS.
                      TextCase{"ControlsShowAsPlaceholders",
                               std::string("a\x07\x1b"
                                           "b\0\x7f\x9b\x90",
                                           8),
                               10,
                               80,
                               {"a\u2407\u241b"
                                "b\u2400\u2421\ufffd\ufffd"}},
                      TextCase{"Latin1AsUtf8", "\xe4\xdf", 10, 80, {"\xc3\xa4\xc3\x9f"}},
                      TextCase{"LongLinesWrap", "abcdefgh", 10, 3, {"abc", "def", "gh"}},
                      TextCase{"OnlyTheLastRows", "1\n2\nabcdef", 3, 4, {"2", "abcd", "ef"}},
                      TextCase{"NoRows", "abc", 0, 80, {}}),
    RowName);

// Text without end, in lines or not: memory stays bounded and the last rows
// still show the end, cut where they were.
TEST(SerialText, KeepsOnlyTheEnd) {
  const struct {
    std::size_t lineLength;  // 0: no line break at all
    std::size_t bytes;
  } runs[] = {{0, 3 * board::SerialText::kMostCharacters + 3}, {1000, 5000000}, {1, 100000}};
  for (const auto& run : runs) {
    board::SerialText text;
    std::size_t column = 0;
    for (std::size_t i = 0; i < run.bytes; ++i) {
      // The break goes in before the next letter, so the input never ends on a newline and the
      // last row holds exactly column letters.
      if (run.lineLength != 0 && column == run.lineLength) {
        text.Add('\n');
        column = 0;
      }
      text.Add(static_cast<std::uint8_t>('a' + column++ % 26));
    }
    EXPECT_LE(text.Kept(), board::SerialText::kMostCharacters) << run.lineLength;
    // Letters cycle by column, so a last row of width 26 starts at 'a'. For example, lines of 1000
    // give 1000 % 26 = 12, so the last row is "abcdefghijkl". A remainder of 0 means the last row
    // is the full alphabet.
    const std::string last = std::string("abcdefghijklmnopqrstuvwxyz").substr(0, column % 26);
    EXPECT_EQ(text.LastRows(1, 26).back(), last.empty() ? "abcdefghijklmnopqrstuvwxyz" : last)
        << run.lineLength;
  }
}

TEST(SerialText, ShownOnTerminalPassesOnlyLineControls) {
  // The length 13 is given so the embedded NUL is not taken as the string's end. CR, LF, TAB and
  // BS pass through unchanged, while ESC becomes a placeholder, so "[2J" after it is only text.
  EXPECT_EQ(board::ShownOnTerminal(std::string("a\r\n\t\b\x1b[2J\x9b\x90\0\xe4", 13)),
            "a\r\n\t\b\u241b[2J\ufffd\ufffd\u2400\u00e4");
}

}  // namespace
