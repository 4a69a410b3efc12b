#pragma once

#include <memory>
#include <string>

#include "PlainView.h"
#include "TerminalModes.h"
#include "TerminalView.h"

namespace board {

// Plain lines on standard output until the terminal view takes the
// terminal over; the terminal is given back when the display goes.
class Display : public BoardView {
 public:
  Display(std::string title, bool quiet) : title_(std::move(title)), plain_(stdout, quiet) {}

  // Takes standard input and output over for the terminal view: false
  // where they are no terminal or refuse.
  bool TakeTerminal();
  bool HasTerminal() const { return view_ != nullptr; }

  void Received(long bytes, long total) override { Shown().Received(bytes, total); }
  void Started(const std::string& program) override { Shown().Started(program); }
  void Sent(const std::string& bytes) override { Shown().Sent(bytes); }
  void Draw(const Picture& picture) override { Shown().Draw(picture); }

 private:
  BoardView& Shown() { return view_ != nullptr ? static_cast<BoardView&>(*view_) : plain_; }

  std::string title_;
  PlainView plain_;
  TerminalScreen screen_;
  std::unique_ptr<TerminalModes> modes_;  // given back after the view has gone
  std::unique_ptr<TerminalView> view_;
};

}  // namespace board
