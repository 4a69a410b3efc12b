/*
 * Turns a Picture into one ANSI frame: the title, PC and port lamps, with registers, switches and
 * source lines beside and below them when a program is loaded, then a rule and as much serial text
 * as the remaining rows hold. Bytes the program sends collect in a SerialText, and each Draw
 * rebuilds every row before handing the whole frame to the Screen in a single Write.
 */
#include "TerminalView.h"

#include <algorithm>
#include <vector>

#include "Panels.h"
#include "common/Hex.h"

namespace board {
namespace {

const char kLit[] = "\x1b[1;31m\xe2\x97\x8f\x1b[0m";  // red ●
const char kDark[] = "\x1b[2m\xe2\x97\x8b\x1b[0m";    // dim ○

// Columns on screen: escapes take none, a UTF-8 character one.
int VisibleWidth(const std::string& text) {
  int width = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An escape is skipped up to its final byte, a character from '@' to '~'; '[' lies in that
    // range too, so it is excluded. Continuation bytes (10xxxxxx) add nothing, so kLit counts 1.
    if (text[i] == '\x1b') {
      while (i < text.size() && !(text[i] >= '@' && text[i] <= '~' && text[i] != '[')) ++i;
      continue;
    }
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++width;
  }
  return width;
}

std::string Rule(const std::string& text, int columns) {
  std::string rule = "\x1b[2m\xe2\x94\x80\xe2\x94\x80 " + text + " ";
  // Pads with rule characters until the visible width reaches columns: "work.lst" on 80 columns
  // starts at width 12 and gets 68 more.
  for (int i = VisibleWidth(rule); i < columns; ++i) rule += "\xe2\x94\x80";
  return rule + "\x1b[0m";
}

// The registers beside the lamps, from this column on.
constexpr int kPanelColumn = 30;

void Beside(std::string& row, const std::string& panel) {
  // At least one space, so a row already past the column keeps its panel apart; a port row is 26
  // columns wide and gets 4.
  row.append(static_cast<std::size_t>(std::max(1, kPanelColumn - VisibleWidth(row))), ' ');
  row += panel;
}

}  // namespace

void TerminalView::Sent(const std::string& bytes) {
  for (char byte : bytes) text_.Add(static_cast<std::uint8_t>(byte));
}

void TerminalView::AddDebugger(const Picture& picture, std::size_t headerAt,
                               std::vector<std::string>& lines) {
  std::vector<std::string> panel = RegisterLines(picture.registers);
  panel.push_back((picture.switches.keysToSwitches ? "\x1b[1m" : "") + KeysLine(picture.switches) +
                  "\x1b[0m");
  // The panel starts on the bit-number header row and stops at the last line already there; panel
  // rows beyond that are dropped.
  for (std::size_t i = 0; i < panel.size() && headerAt + i < lines.size(); ++i)
    Beside(lines[headerAt + i], panel[i]);
  lines.push_back(" SW   " + SwitchLine(picture.switches));
  if (picture.source.empty()) return;
  lines.push_back(Rule("work.lst", size_.columns));
  for (const SourceRow& row : picture.source) {
    std::string number = row.number;
    number.resize(std::max<std::size_t>(number.size(), 5), ' ');
    lines.push_back(row.atPc ? "\x1b[1;7m> " + number + " " + row.text + "\x1b[0m"
                             : "  " + number + " " + row.text);
  }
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
  const std::size_t portsAt = lines.size();
  for (int port = 0; port < 4; ++port) {
    std::string row = " P" + std::to_string(port) + "   ";
    for (int bit = 7; bit >= 0; --bit) {
      // A lamp is lit when its bit reads 0 now or wentLow has it set, so a low between two frames
      // still shows.
      const bool low =
          (picture.ports[port] >> bit & 1) == 0 || (picture.wentLow[port] >> bit & 1) != 0;
      row += low ? kLit : kDark;
      row += ' ';
    }
    lines.push_back(row + "  " + common::HexUpper(picture.ports[port], 2));
  }
  if (picture.hasProgram) AddDebugger(picture, portsAt - 1, lines);
  // ── serial: keys typed go to the receiver, Ctrl-C quits ───
  lines.push_back(Rule(picture.hasProgram
                           ? "serial   F5 run  F6 pause  F10 step over  F11 step  Ctrl-C quits"
                           : "serial: keys typed go to the receiver, Ctrl-C quits",
                       size_.columns));
  const std::size_t rows = static_cast<std::size_t>(size_.rows);
  // Serial text gets what the status area leaves: 24 rows less 8 status lines gives 16 text rows,
  // and none once the status area fills the screen.
  const std::size_t textRows = rows > lines.size() ? rows - lines.size() : 0;
  for (std::string& row : text_.LastRows(textRows, static_cast<std::size_t>(size_.columns)))
    lines.push_back(row);

  for (std::size_t i = 0; i < lines.size() && i < rows; ++i) {
    // Each row is placed by cursor position and cleared to its end, and the final erase clears
    // below, so a longer earlier frame leaves nothing behind without clearing the whole screen.
    frame += "\x1b[" + std::to_string(i + 1) + ";1H" + lines[i] + "\x1b[K";
  }
  frame += "\x1b[J";
  screen_.Write(frame);
}

}  // namespace board
