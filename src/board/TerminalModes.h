#pragma once

#include <unistd.h>

#include <cstddef>
#include <memory>

#include "TerminalView.h"
#include "common/UniqueFd.h"

namespace board {

// Writes to fd, which does not block, what it takes within waitMs: false
// when not all of it was taken. Safe in a signal handler.
bool WriteWithin(int fd, const char* bytes, std::size_t size, int waitMs);

// A description of its own of the terminal on `terminal`, which does not
// block, leaving the one shared with the shell as it is; none where it is
// no terminal.
common::UniqueFd OpenWithoutBlocking(int terminal);

// Standard input and output taken over for a view: keys come raw (Ctrl-C
// still stops the stand-in), the alternate screen shows, without autowrap
// or cursor. The terminal is given back as it was found when the object
// goes, and on a crash signal. No write waits long for a terminal that
// is not read.
class TerminalModes {
 public:
  // Standard input is the controlling terminal and standard output a
  // terminal: they can be taken over.
  static bool Available();
  // The terminal taken over, or nullptr where it cannot be.
  static std::unique_ptr<TerminalModes> Take();
  ~TerminalModes();
  TerminalModes(const TerminalModes&) = delete;
  TerminalModes& operator=(const TerminalModes&) = delete;

 private:
  TerminalModes() = default;
  common::UniqueFd own_;
};

// A terminal, standard output by default, as a view's screen. A frame the
// terminal does not take within a moment is cut, never waited for.
class TerminalScreen : public Screen {
 public:
  explicit TerminalScreen(int terminal = STDOUT_FILENO);
  void Write(const std::string& bytes) override;
  // 24 by 80 where the terminal does not say.
  Size GetSize() override;

 private:
  int terminal_;
  common::UniqueFd own_;
  bool cut_ = false;
  bool stalled_ = false;
};

}  // namespace board
