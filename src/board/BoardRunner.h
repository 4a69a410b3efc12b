#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BoardOptions.h"
#include "BoardView.h"
#include "Clock.h"
#include "mcs51/Core.h"

namespace board {

// The virtual board: runs each uploaded image on an 8051 core, in real time
// by the clock or unpaced, shows it on the view and writes what it sends
// to the serial log.
class BoardRunner : public mcs51::Listener {
 public:
  // uartLog: an open file for what the program sends, or -1; it stays the
  // caller's, as do the clock and the view.
  BoardRunner(const RunOptions& options, Clock& clock, BoardView& view, int uartLog = -1);
  ~BoardRunner() override;
  BoardRunner(const BoardRunner&) = delete;
  BoardRunner& operator=(const BoardRunner&) = delete;

  // Bytes of a new image came in: the program, if any, stops.
  void Loading(std::size_t bytesSoFar);
  // The line fell quiet: the image starts from 0000h.
  void Start(const std::vector<std::uint8_t>& image);
  void Typed(const std::uint8_t* bytes, std::size_t count);
  // Runs the program up to now and redraws about 20 times a second;
  // returns the milliseconds it may wait before the next call.
  int Tick();
  // The core of the program that runs, or nullptr.
  const mcs51::Core* Core() const { return core_.get(); }

  void PortChanged(int port, std::uint8_t latch) override;
  void ByteSent(std::uint8_t byte) override;

 private:
  void RunCycles(std::uint64_t cycles);
  void TraceOne();
  void Draw(double nowMs);
  // What the program sent while it ran, to the serial log and the view at
  // once rather than a write a byte.
  void PassOnSent();

  const RunOptions& options_;
  Clock& clock_;
  BoardView& view_;
  int uartLog_;
  std::unique_ptr<mcs51::Core> core_;
  std::string status_ = "waiting for an upload";
  std::string detail_;
  std::string program_;
  double startMs_ = 0;
  double lastDrawMs_ = -1e9;
  std::string sent_;
  std::FILE* trace_ = nullptr;
  long traced_ = 0;
  // A lamp that blinks faster than the view is drawn still shows lit.
  std::uint8_t wentLow_[4] = {};
};

}  // namespace board
