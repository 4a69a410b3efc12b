#pragma once

#include <cstdint>
#include <string>

#include "SerialText.h"

// The stand-in's terminal while it plays a virtual board: one status area
// with the ports as lamps and the program counter, and below it the text
// the program sends. Drawn with ANSI escapes; the terminal is left as it
// was found at every exit, signals included.
class TerminalView {
 public:
  struct Picture {
    std::string status;       // next to the title
    std::string detail;       // next to the program counter
    std::uint8_t ports[4];    // the latches
    std::uint8_t wentLow[4];  // bits that were 0 at some time since the last picture
    std::uint16_t pc;
  };

  TerminalView() = default;
  ~TerminalView() { Close(); }
  TerminalView(const TerminalView&) = delete;
  TerminalView& operator=(const TerminalView&) = delete;

  // Takes over the terminal when standard input and output are one; keys
  // then come raw on standard input, Ctrl-C still stops.
  bool Open(const std::string& title);
  // Standard input and output are terminals, which Open can take over.
  static bool OnTerminal();
  void Close();
  bool IsOpen() const { return open_; }

  void AddSerial(std::uint8_t byte) { text_.Add(byte); }
  // Redraws the whole view, clearing first when the size changed.
  void Draw(const Picture& picture);

 private:
  bool open_ = false;
  std::string title_;
  int rows_ = 0;
  int columns_ = 0;
  SerialText text_;
};
