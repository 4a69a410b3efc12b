#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace board {

// The CPU's registers, R0 to R7 of the selected bank, and a few bytes of
// internal RAM from ramFrom on.
struct Registers {
  std::uint8_t a = 0, b = 0, psw = 0, sp = 0;
  std::uint16_t dptr = 0;
  std::uint8_t r[8] = {};
  std::uint8_t ramFrom = 0;
  std::uint8_t ram[8] = {};
};

// A line of the listing, as the view shows it around the PC.
struct SourceRow {
  std::string number;
  std::string text;
  bool atPc = false;
};

// The eight switches on a port's pins.
struct Switches {
  int port = 2;
  std::uint8_t closed = 0;  // a bit a pin
  bool keysToSwitches = false;
};

// The board at one moment.
struct Picture {
  std::string status;       // next to the title
  std::string detail;       // next to the program counter
  std::uint8_t ports[4];    // the latches
  std::uint8_t wentLow[4];  // bits that were 0 at some time since the last picture
  std::uint16_t pc;
  bool hasProgram = false;  // registers and source hold something
  Registers registers{};
  std::vector<SourceRow> source{};  // empty without a matching listing
  Switches switches{};
};

// Where the stand-in shows what happens: plain lines, or a terminal view.
class BoardView {
 public:
  virtual ~BoardView() = default;
  // An upload's burst of `bytes` ended; `total` counts over the stand-in's life.
  virtual void Received(long bytes, long total) = 0;
  // A program starts: how much went where, and how it runs.
  virtual void Started(const std::string& program) = 0;
  // What the program sent through its serial port since the last call.
  virtual void Sent(const std::string& bytes) = 0;
  // The board now, about 20 times a second.
  virtual void Draw(const Picture& picture) = 0;
};

}  // namespace board
