#include "TerminalView.h"

#include <vector>

#include "common/Hex.h"

namespace board {
namespace {

const char kLit[] = "\x1b[1;31m\xe2\x97\x8f\x1b[0m";  // red ●
const char kDark[] = "\x1b[2m\xe2\x97\x8b\x1b[0m";    // dim ○

}  // namespace

void TerminalView::Sent(const std::string& bytes) {
  for (char byte : bytes) text_.Add(static_cast<std::uint8_t>(byte));
}

void TerminalView::Draw(const Picture& picture) {
  const Screen::Size size = screen_.GetSize();
  std::string frame;
  if (size.rows != size_.rows || size.columns != size_.columns) frame += "\x1b[2J";
  size_ = size;

  std::vector<std::string> lines;
  lines.push_back("\x1b[1m " + title_ + "\x1b[0m  " + picture.status);
  lines.push_back(" PC " + common::HexUpper(picture.pc, 4) + "   " + picture.detail);
  lines.push_back("      7 6 5 4 3 2 1 0");
  for (int port = 0; port < 4; ++port) {
    std::string row = " P" + std::to_string(port) + "   ";
    for (int bit = 7; bit >= 0; --bit) {
      const bool low =
          (picture.ports[port] >> bit & 1) == 0 || (picture.wentLow[port] >> bit & 1) != 0;
      row += low ? kLit : kDark;
      row += ' ';
    }
    lines.push_back(row + "  " + common::HexUpper(picture.ports[port], 2));
  }
  // ── serial: keys typed go to the receiver, Ctrl-C quits ───
  std::string rule =
      "\x1b[2m\xe2\x94\x80\xe2\x94\x80 serial: keys typed go to the receiver, Ctrl-C quits ";
  for (int i = 53; i < size_.columns; ++i) rule += "\xe2\x94\x80";
  lines.push_back(rule + "\x1b[0m");
  const std::size_t rows = static_cast<std::size_t>(size_.rows);
  const std::size_t textRows = rows > lines.size() ? rows - lines.size() : 0;
  for (std::string& row : text_.LastRows(textRows, static_cast<std::size_t>(size_.columns)))
    lines.push_back(row);

  for (std::size_t i = 0; i < lines.size() && i < rows; ++i) {
    frame += "\x1b[" + std::to_string(i + 1) + ";1H" + lines[i] + "\x1b[K";
  }
  frame += "\x1b[J";
  screen_.Write(frame);
}

}  // namespace board
