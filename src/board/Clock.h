#pragma once

namespace board {

// Milliseconds that only go forward; a test hands in a clock of its own.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double NowMs() = 0;
};

}  // namespace board
