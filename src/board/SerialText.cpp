#include "SerialText.h"

namespace board {
namespace {

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// C0 controls and DEL as their control pictures (U+2400 on), C1 controls,
// which a terminal would obey as UTF-8, as the replacement character.
char32_t Shown(std::uint8_t byte) {
  if (byte < 0x20) return 0x2400 + byte;
  if (byte == 0x7F) return 0x2421;
  if (byte >= 0x80 && byte < 0xA0) return 0xFFFD;
  return byte;
}

}  // namespace

void SerialText::Add(std::uint8_t byte) {
  std::u32string& line = lines_.back();
  switch (byte) {
    case '\n':
      lines_.emplace_back();
      column_ = 0;
      Forget();
      return;
    case '\r': column_ = 0; return;
    case '\b':
      if (column_ > 0) --column_;
      return;
    case '\t':
      do Add(' ');
      while (column_ % 8 != 0);
      return;
    default: break;
  }
  if (column_ < line.size()) {
    line[column_] = Shown(byte);
  } else {
    line += Shown(byte);
    ++kept_;
  }
  ++column_;
  Forget();
}

void SerialText::Forget() {
  while (lines_.size() > kMostLines || (kept_ > kMostCharacters && lines_.size() > 1)) {
    kept_ -= lines_.front().size();
    lines_.pop_front();
    cut_ = 0;
  }
  if (kept_ <= kMostCharacters) return;
  // One line alone too long: its older half goes at once, not a character
  // at a time.
  std::u32string& line = lines_.front();
  const std::size_t gone = line.size() / 2;
  line.erase(0, gone);
  kept_ -= gone;
  cut_ += gone;
  column_ = column_ > gone ? column_ - gone : 0;
}

std::string ShownOnTerminal(const std::string& bytes) {
  std::string shown;
  for (char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    const bool passes = byte == '\n' || byte == '\r' || byte == '\t' || byte == '\b';
    AppendUtf8(shown, passes ? byte : Shown(byte));
  }
  return shown;
}

std::deque<std::string> SerialText::LastRows(std::size_t rows, std::size_t width) const {
  std::deque<std::string> out;
  if (width == 0) return out;
  for (auto line = lines_.rbegin(); line != lines_.rend() && out.size() < rows; ++line) {
    // Positions count from the line's start, also where its front is gone.
    const std::size_t from = line == lines_.rend() - 1 ? cut_ : 0;
    const std::size_t end = from + line->size();
    const std::size_t first = from / width;
    const std::size_t pieces = end == 0 ? 1 : (end + width - 1) / width;
    // A line's pieces go in front, last piece first.
    for (std::size_t piece = pieces; piece-- > first && out.size() < rows;) {
      std::string row;
      for (std::size_t at = piece * width; at < end && at < (piece + 1) * width; ++at)
        AppendUtf8(row, at < from ? U' ' : (*line)[at - from]);
      out.push_front(row);
    }
  }
  return out;
}

}  // namespace board
