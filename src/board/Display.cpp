/*
 * Swaps the plain lines for the terminal view once, only after the terminal's modes are taken.
 */
#include "Display.h"

namespace board {

bool Display::TakeTerminal() {
  if (view_ == nullptr && (modes_ = TerminalModes::Take()) != nullptr)
    view_ = std::make_unique<TerminalView>(title_, screen_);
  return view_ != nullptr;
}

}  // namespace board
