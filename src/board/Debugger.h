#pragma once

#include <cstdint>
#include <set>
#include <string>

namespace board {

// Whether the program runs or stands paused, and where a run stops by
// itself: the breakpoints, and the return of a call stepped over.
class Debugger {
 public:
  // A new program: paused at its first instruction, or running.
  void Start(bool paused);
  void SetBreakpoints(std::set<std::uint16_t> addresses) { breakpoints_ = std::move(addresses); }
  const std::set<std::uint16_t>& Breakpoints() const { return breakpoints_; }

  bool Paused() const { return paused_; }
  // Why it stands, for the view: "paused", "paused at breakpoint 0012h" ...
  const std::string& Why() const { return why_; }

  // F5.
  void Continue();
  // F6, or a step key while it runs.
  void Pause();
  // F10 at a call: runs until the PC is at `returnTo` with the stack back
  // where it was.
  void RunToReturn(std::uint16_t returnTo, std::uint8_t sp);
  // F11, or F10 at anything but a call, once the step has run.
  void Stepped();

  // Whether a run stops before the instruction at `pc`, with SP `sp`;
  // if so it is paused from then on.
  bool StopsAt(std::uint16_t pc, std::uint8_t sp);
  // Whether anything can stop a run, so that it must look at every PC.
  bool HasStops() const { return !breakpoints_.empty() || toReturn_; }
  // The address a step over runs to, while it does.
  bool ReturnAddress(std::uint16_t& address) const;

 private:
  std::set<std::uint16_t> breakpoints_;
  bool paused_ = false;
  std::string why_;
  bool toReturn_ = false;
  std::uint16_t returnTo_ = 0;
  std::uint8_t returnSp_ = 0;
};

}  // namespace board
