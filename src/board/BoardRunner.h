#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "mcs51/Core.h"
#include "RunOptions.h"
#include "TerminalView.h"

// The virtual board: runs each uploaded image on an 8051 core, in real time
// or unpaced, shows it on the terminal view when there is one, and writes
// what it sends to the serial log or, with no view, to standard output.
class BoardRunner : public mcs51::Listener {
 public:
  // view: open or not; it stays the caller's.
  BoardRunner(const RunOptions& options, TerminalView& view, bool quiet);
  ~BoardRunner() override;
  BoardRunner(const BoardRunner&) = delete;
  BoardRunner& operator=(const BoardRunner&) = delete;

  // Opens the serial log and tries the trace file: the path that failed,
  // with errno set, or nullptr.
  const char* Open();

  // Bytes of a new image came in: the program, if any, stops.
  void Loading(std::size_t bytesSoFar);
  // The line fell quiet: the image starts from 0000h.
  void Start(const std::vector<std::uint8_t>& image, double nowMs);
  void Typed(const std::uint8_t* bytes, std::size_t count);
  // Runs the program up to `nowMs` and redraws about 20 times a second;
  // returns the milliseconds it may wait before the next call.
  int Tick(double nowMs);

  void PortChanged(int port, std::uint8_t latch) override;
  void ByteSent(std::uint8_t byte) override;

 private:
  void RunCycles(std::uint64_t cycles);
  void TraceOne();
  void Draw(double nowMs);
  // What the program sent while it ran, to the serial log and standard
  // output at once rather than a write a byte.
  void PassOnSent();

  const RunOptions& options_;
  TerminalView& view_;
  bool quiet_;
  std::unique_ptr<mcs51::Core> core_;
  std::string status_ = "waiting for an upload";
  std::string detail_;
  std::string program_;
  double startMs_ = 0;
  double lastDrawMs_ = -1e9;
  int uartLog_ = -1;
  std::string unlogged_;
  std::FILE* trace_ = nullptr;
  long traced_ = 0;
  // A lamp that blinks faster than the view is drawn still shows lit.
  std::uint8_t wentLow_[4] = {};
};
