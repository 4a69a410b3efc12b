#pragma once

#include <string>
#include <vector>

#include "BoardView.h"
#include "SerialText.h"

namespace board {

// What a terminal view draws on: the terminal, or a buffer in a test.
class Screen {
 public:
  struct Size {
    int rows;
    int columns;
  };
  virtual ~Screen() = default;
  virtual void Write(const std::string& bytes) = 0;
  virtual Size GetSize() = 0;
};

// The virtual board on a terminal of its own: a status area with the ports
// as lamps and the program counter, and below it the text the program
// sends. Drawn with ANSI escapes, the whole view at once.
class TerminalView : public BoardView {
 public:
  TerminalView(std::string title, Screen& screen) : title_(std::move(title)), screen_(screen) {}

  void Received(long, long) override {}
  void Started(const std::string&) override {}
  void Sent(const std::string& bytes) override;
  // Redraws the whole view, clearing first when the size changed.
  void Draw(const Picture& picture) override;

 private:
  // Registers beside the lamps from the row `headerAt` on, the switches
  // and the source lines below.
  void AddDebugger(const Picture& picture, std::size_t headerAt, std::vector<std::string>& lines);

  std::string title_;
  Screen& screen_;
  Screen::Size size_{0, 0};
  SerialText text_;
};

}  // namespace board
