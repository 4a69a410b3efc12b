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
void PrintTo(const TextCase& row, std::ostream* out) { *out << row.name; }

class SerialTextRows : public ::testing::TestWithParam<TextCase> {};

TEST_P(SerialTextRows, ShowsWhatATerminalWould) {
  const TextCase& c = GetParam();
  board::SerialText text;
  for (char byte : c.bytes) text.Add(static_cast<std::uint8_t>(byte));
  EXPECT_EQ(text.LastRows(c.rows, c.width), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, SerialTextRows,
    ::testing::Values(TextCase{"LineFeedStartsALine", "hello\r\n", 10, 80, {"hello", ""}},
                      TextCase{"CarriageReturnOverwrites", "abc\rX", 10, 80, {"Xbc"}},
                      TextCase{"BackspaceStepsBack", "ab\bc", 10, 80, {"ac"}},
                      TextCase{"TabToNextEighth", "a\tb", 10, 80, {"a       b"}},
                      TextCase{"OtherControlsIgnored",
                               std::string("a\x07\x1b"
                                           "b",
                                           4),
                               10,
                               80,
                               {"ab"}},
                      TextCase{"Latin1AsUtf8", "\xe4\xdf", 10, 80, {"\xc3\xa4\xc3\x9f"}},
                      TextCase{"LongLinesWrap", "abcdefgh", 10, 3, {"abc", "def", "gh"}},
                      TextCase{"OnlyTheLastRows", "1\n2\nabcdef", 3, 4, {"2", "abcd", "ef"}},
                      TextCase{"NoRows", "abc", 0, 80, {}}),
    RowName);

}  // namespace
