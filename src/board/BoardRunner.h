#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BoardOptions.h"
#include "BoardView.h"
#include "Clock.h"
#include "Debugger.h"
#include "ListingIndex.h"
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
  // The line fell quiet: the image starts from 0000h. leftOut: bytes that
  // came after it which the code space could not take.
  void Start(const std::vector<std::uint8_t>& image, std::size_t leftOut = 0);
  // Keys typed in the view: the debugger's, Tab, and bytes for the serial
  // receiver or the switches.
  void Typed(const std::uint8_t* bytes, std::size_t count);
  // Where Start looks for the listing of the image (default work.lst).
  void SetListingPath(std::string path) { listingPath_ = std::move(path); }
  const Debugger& Debugging() const { return debugger_; }
  // Runs the program up to now and redraws about 20 times a second;
  // returns the milliseconds it may wait before the next call.
  int Tick();
  // The core of the program that runs, or nullptr.
  const mcs51::Core* Core() const { return core_.get(); }
  // The serial log and the trace that could not be written, each said once:
  // "PATH cannot be written: REASON".
  const std::vector<std::string>& WriteFailures() const { return failures_; }

  void PortChanged(int port, std::uint8_t latch) override;
  void ByteSent(std::uint8_t byte) override;

 private:
  void RunCycles(std::uint64_t cycles);
  // The breakpoints of --break, through the listing where one names a label.
  void SetBreakpoints();
  // The core stops its runs where the debugger would.
  void SetCoreBreakpoints();
  void StepOne();
  void StepOver();
  void ToggleSwitch(int pin);
  void TraceOne();
  void Draw(double nowMs);
  // What the program sent while it ran, to the serial log and the view at
  // once rather than a write a byte.
  void PassOnSent();
  void CloseTrace();
  // Notes the failure of a write, with errno, unless it was said.
  void WriteFailed(bool& said, const std::string& path);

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
  bool traceFailed_ = false;
  bool uartLogFailed_ = false;
  std::vector<std::string> failures_;
  // A lamp that blinks faster than the view is drawn still shows lit.
  std::uint8_t wentLow_[4] = {};
  Debugger debugger_;
  ListingIndex listing_;
  std::string listingPath_ = "work.lst";
  std::uint8_t switchesClosed_ = 0;
  bool keysToSwitches_ = false;
  // The next run leaves a stop: the instruction at the PC runs first.
  bool leavingStop_ = false;
  std::set<std::uint16_t> coreBreakpoints_;
};

}  // namespace board
