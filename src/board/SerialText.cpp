#include "SerialText.h"

namespace board {
namespace {

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

void SerialText::Add(std::uint8_t byte) {
  std::u32string& line = lines_.back();
  switch (byte) {
    case '\n':
      lines_.emplace_back();
      if (lines_.size() > kMostLines) lines_.pop_front();
      column_ = 0;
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
  if (byte < 0x20 || byte == 0x7F) return;
  if (column_ < line.size()) {
    line[column_] = byte;
  } else {
    line += static_cast<char32_t>(byte);
  }
  ++column_;
}

std::deque<std::string> SerialText::LastRows(std::size_t rows, std::size_t width) const {
  std::deque<std::string> out;
  if (width == 0) return out;
  for (auto line = lines_.rbegin(); line != lines_.rend() && out.size() < rows; ++line) {
    // A line's pieces go in front, last piece first.
    const std::size_t pieces = line->empty() ? 1 : (line->size() + width - 1) / width;
    for (std::size_t piece = pieces; piece-- > 0 && out.size() < rows;) {
      std::string row;
      for (std::size_t i = piece * width; i < line->size() && i < (piece + 1) * width; ++i)
        AppendUtf8(row, (*line)[i]);
      out.push_front(row);
    }
  }
  return out;
}

}  // namespace board
