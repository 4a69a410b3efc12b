#pragma once

#include <cstdint>
#include <string>

namespace board {

// The board at one moment.
struct Picture {
  std::string status;       // next to the title
  std::string detail;       // next to the program counter
  std::uint8_t ports[4];    // the latches
  std::uint8_t wentLow[4];  // bits that were 0 at some time since the last picture
  std::uint16_t pc;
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
