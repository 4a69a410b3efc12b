/*
 * Keeps whether the program stands paused and why: each command sets paused_, toReturn_ and why_
 * together, so any later command cancels a pending step over. StopsAt is asked before an
 * instruction runs and pauses on the awaited return or on a breakpoint, the return taking
 * precedence.
 */
#include "Debugger.h"

#include "common/Hex.h"

namespace board {

void Debugger::Start(bool paused) {
  toReturn_ = false;
  paused_ = paused;
  why_ = paused ? "paused at the start" : "";
}

void Debugger::Continue() {
  paused_ = false;
  toReturn_ = false;
  why_.clear();
}

void Debugger::Pause() {
  paused_ = true;
  toReturn_ = false;
  why_ = "paused";
}

void Debugger::RunToReturn(std::uint16_t returnTo, std::uint8_t sp) {
  paused_ = false;
  toReturn_ = true;
  returnTo_ = returnTo;
  returnSp_ = sp;
  why_ = "stepping over a call";
}

void Debugger::Stepped() {
  paused_ = true;
  toReturn_ = false;
  why_ = "paused after a step";
}

bool Debugger::StopsAt(std::uint16_t pc, std::uint8_t sp) {
  // A deeper call returning to the same address (recursion) runs on.
  if (toReturn_ && pc == returnTo_ && sp <= returnSp_) {
    Stepped();
    return true;
  }
  if (breakpoints_.count(pc) != 0) {
    paused_ = true;
    toReturn_ = false;
    why_ = "paused at breakpoint " + common::HexUpper(pc, 4) + "h";
    return true;
  }
  return false;
}

bool Debugger::ReturnAddress(std::uint16_t& address) const {
  address = returnTo_;
  return toReturn_;
}

}  // namespace board
