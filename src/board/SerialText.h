#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace board {

// The text a program sends through its serial port, as a terminal would
// show it: lines end at LF, CR returns to the line's start, backspace steps
// back, tab goes to the next multiple of eight. Bytes are Latin-1; every
// other control shows as a placeholder, so that none reaches the terminal.
// Only the last lines and characters are kept: what scrolls out is gone.
class SerialText {
 public:
  void Add(std::uint8_t byte);
  // The last `rows` screen rows of the text, each line cut into rows of
  // `width` characters, in UTF-8.
  std::deque<std::string> LastRows(std::size_t rows, std::size_t width) const;
  // Characters kept, over all lines.
  std::size_t Kept() const { return kept_; }

  static constexpr std::size_t kMostLines = 2000;
  static constexpr std::size_t kMostCharacters = 256 * 1024;

 private:
  void Forget();

  std::deque<std::u32string> lines_{std::u32string()};
  std::size_t column_ = 0;
  std::size_t kept_ = 0;
  // Characters gone from the front of the first line: its rows are still
  // cut where they were.
  std::size_t cut_ = 0;
};

// The bytes as text a terminal shows and never obeys: LF, CR, tab and
// backspace pass, other controls show as SerialText shows them, Latin-1
// becomes UTF-8.
std::string ShownOnTerminal(const std::string& bytes);

}  // namespace board
