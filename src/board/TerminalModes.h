#pragma once

#include <memory>

#include "TerminalView.h"

namespace board {

// Standard input and output taken over for a view: keys come raw (Ctrl-C
// still stops the stand-in), the alternate screen shows, without autowrap
// or cursor. The terminal is given back as it was found when the object
// goes, and on a crash signal.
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
};

// Standard output as a view's screen.
class TerminalScreen : public Screen {
 public:
  void Write(const std::string& bytes) override;
  // 24 by 80 where the terminal does not say.
  Size GetSize() override;
};

}  // namespace board
