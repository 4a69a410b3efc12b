#include "BoardRunner.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>

#include "Keys.h"
#include "Trace.h"
#include "common/FileIo.h"
#include "common/Hex.h"
#include "mcs51/Opcodes.h"
#include "mcs51/Sfr.h"

namespace board {
namespace {

// The redraw interval; Typed and Start reset lastDrawMs_ so that the next Tick draws at once.
constexpr double kDrawEveryMs = 50;
// The wait Tick asks for whenever there is no unpaced running to do.
constexpr int kWakeMs = 10;
// Unpaced, the program runs in slices this long between looks at the line.
constexpr std::uint64_t kFastSliceCycles = 1000000;
// Behind real time by more than this (the stand-in was stopped), it does
// not try to catch up.
constexpr double kMostLagMs = 250;
// However many cycles a tick asks for, it works no longer than this by the
// host's clock, looking at it every so many cycles: the line, the view and
// a stop signal are never kept waiting for long.
constexpr double kMostWorkMs = 50;
constexpr std::uint64_t kCyclesBetweenLooks = 20000;

// With %g, 11059200 Hz shows as "11.0592 MHz".
std::string Megahertz(double hz) {
  char text[32];
  std::snprintf(text, sizeof text, "%g MHz", hz / 1e6);
  return text;
}

// Written anew for each program; a FIFO nobody reads fails, never blocks.
std::FILE* OpenTrace(const std::string& path) {
  // O_TRUNC starts each program's trace empty. O_NONBLOCK makes opening a FIFO with no reader fail
  // rather than wait.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0644);
  std::FILE* file = fd >= 0 ? fdopen(fd, "w") : nullptr;
  // When fdopen fails, no FILE owns the descriptor, so it is closed here.
  if (file == nullptr && fd >= 0) close(fd);
  return file;
}

}  // namespace

BoardRunner::BoardRunner(const RunOptions& options, Clock& clock, BoardView& view, int uartLog)
    : options_(options), clock_(clock), view_(view), uartLog_(uartLog) {}

BoardRunner::~BoardRunner() { CloseTrace(); }

void BoardRunner::CloseTrace() {
  if (trace_ == nullptr) return;
  // fclose flushes the buffer, so a failed write can first show up here.
  if (std::fclose(trace_) != 0) WriteFailed(traceFailed_, options_.trace);
  trace_ = nullptr;
}

// said is a per-file flag, so each file adds at most one message to failures_, taken from errno of
// the call that just failed.
void BoardRunner::WriteFailed(bool& said, const std::string& path) {
  if (said) return;
  said = true;
  failures_.push_back(path + " cannot be written: " + std::strerror(errno));
}

// A new upload ends the running program and its trace. With no core, Tick only draws the loading
// status.
void BoardRunner::Loading(std::size_t bytesSoFar) {
  core_.reset();
  for (std::uint8_t& bits : wentLow_) bits = 0;
  CloseTrace();
  status_ = "loading: " + std::to_string(bytesSoFar) + " bytes";
}

void BoardRunner::Start(const std::vector<std::uint8_t>& image, std::size_t leftOut) {
  core_ = std::make_unique<mcs51::Core>(options_.is8052);
  core_->SetListener(this);
  // The switches stay as they were set.
  core_->SetPinsPulledLow(options_.switchesPort, switchesClosed_);
  // LoadCode returns how many bytes it stored; the rest ran past FFFFh. For example, 100 bytes at
  // FFC0h store 64 and leave out 36.
  const std::size_t loaded = core_->LoadCode(options_.loadAt, image.data(), image.size());
  program_ = std::to_string(loaded) + " bytes at " + common::HexUpper(options_.loadAt, 4) + "h";
  leftOut += image.size() - loaded;
  if (leftOut > 0) program_ += ", " + std::to_string(leftOut) + " past FFFFh left out";
  program_ += options_.fast ? ", unpaced" : ", " + Megahertz(options_.clockHz);
  // Pacing counts from here: cycle 0 is taken to be at startMs_.
  startMs_ = clock_.NowMs();
  traced_ = 0;
  if (!options_.trace.empty()) trace_ = OpenTrace(options_.trace);
  if (!options_.trace.empty() && trace_ == nullptr)
    program_ += ", no trace: " + options_.trace + " cannot be written";
  // The listing's path is named only when ReadFile accepts it for this image.
  if (listing_.ReadFile(listingPath_, image, options_.loadAt)) program_ += ", " + listingPath_;
  // Runs after the listing is read, so that labels given to --break can be found.
  SetBreakpoints();
  debugger_.Start(options_.paused);
  leavingStop_ = false;
  coreBreakpoints_.clear();
  // So far in the past that the first Tick draws at once.
  lastDrawMs_ = -1e9;
  view_.Started(program_);
}

// Each --break is tried first as a label, then as hex with an optional h. One that is neither is
// noted in the program text, and the set drops duplicates.
void BoardRunner::SetBreakpoints() {
  std::set<std::uint16_t> addresses;
  for (std::string where : options_.breaks) {
    std::uint16_t address = 0;
    if (listing_.LabelAddress(where, address)) {
      addresses.insert(address);
      continue;
    }
    if (!where.empty() && (where.back() == 'h' || where.back() == 'H')) where.pop_back();
    char* end = nullptr;
    const unsigned long number = std::strtoul(where.c_str(), &end, 16);
    // "80h" gives 0080h. "zz" stops strtoul at 'z' and is reported as no label, and so is anything
    // above FFFFh.
    if (!where.empty() && *end == '\0' && number <= 0xFFFF) {
      addresses.insert(static_cast<std::uint16_t>(number));
    } else {
      program_ += ", no label " + where;
    }
  }
  debugger_.SetBreakpoints(std::move(addresses));
}

// Keys do nothing while no program is loaded.
void BoardRunner::Typed(const std::uint8_t* bytes, std::size_t count) {
  if (core_ == nullptr) return;
  for (const Key& key : ReadKeys(bytes, count)) {
    switch (key.kind) {
      case Key::Kind::Run:
        // Continuing from a pause must run the instruction it stopped at instead of stopping there
        // again.
        leavingStop_ = debugger_.Paused();
        debugger_.Continue();
        break;
      case Key::Kind::Pause: debugger_.Pause(); break;
      case Key::Kind::StepInto:
        if (debugger_.Paused()) StepOne();
        debugger_.Stepped();
        break;
      case Key::Kind::StepOver:
        if (debugger_.Paused()) {
          StepOver();
        } else {
          // F10 while running pauses instead of stepping.
          debugger_.Pause();
        }
        break;
      case Key::Kind::Tab: keysToSwitches_ = !keysToSwitches_; break;
      case Key::Kind::Byte:
        if (!keysToSwitches_) {
          core_->Receive(key.byte);
        } else if (key.byte >= '0' && key.byte <= '7') {
          ToggleSwitch(key.byte - '0');
        }
        break;
    }
  }
  // What a key changed shows at once.
  lastDrawMs_ = -1e9;
}

// The instruction is traced before it runs, so the trace line shows the state it starts from.
void BoardRunner::StepOne() {
  if (trace_ != nullptr && traced_ < options_.traceLimit) TraceOne();
  core_->Step();
  PassOnSent();
}

// An instruction that is not a call is stepped once. For a call, the debugger runs until the
// address after the call is reached at the current stack depth.
void BoardRunner::StepOver() {
  const std::uint16_t pc = core_->Pc();
  const mcs51::Instruction instruction = mcs51::InstructionAt(*core_, pc);
  if (!instruction.isCall) {
    StepOne();
    debugger_.Stepped();
    return;
  }
  // Keeps the run from stopping at once on the call it starts from.
  leavingStop_ = true;
  debugger_.RunToReturn(static_cast<std::uint16_t>(pc + instruction.length), core_->Sp());
  // Paced, the call runs from now on in real time.
  startMs_ =
      clock_.NowMs() - static_cast<double>(core_->Cycles()) * 12.0 / options_.clockHz * 1000.0;
}

// Each pin is one bit of switchesClosed_, and a closed switch pulls its pin low. Pin 3 toggles
// 0x08.
void BoardRunner::ToggleSwitch(int pin) {
  switchesClosed_ ^= static_cast<std::uint8_t>(1u << pin);
  core_->SetPinsPulledLow(options_.switchesPort, switchesClosed_);
}

// While paused, startMs_ slides forward so that no lag builds up. Unpaced, each tick runs one
// slice. Paced, it runs the cycles owed to real time, with at most 250 ms of them caught up. A
// return of 0 asks for the next tick at once.
int BoardRunner::Tick() {
  const double nowMs = clock_.NowMs();
  if (core_ != nullptr && debugger_.Paused()) {
    // Time stands while paused: a run goes on from where it stopped.
    startMs_ = nowMs - static_cast<double>(core_->Cycles()) * 12.0 / options_.clockHz * 1000.0;
  } else if (core_ != nullptr && options_.fast) {
    RunCycles(kFastSliceCycles);
  } else if (core_ != nullptr) {
    // At 11,059,200 Hz this is 921.6 machine cycles a millisecond.
    const double cyclesPerMs = options_.clockHz / 12.0 / 1000.0;
    // Ten milliseconds after start with 4,608 cycles done (5 ms worth), the runner is 5 ms behind
    // and runs 4,609 cycles.
    double behindMs = nowMs - startMs_ - static_cast<double>(core_->Cycles()) / cyclesPerMs;
    // After a 2 s stop, startMs_ moves forward by 1,750 ms, so only 250 ms are made up.
    if (behindMs > kMostLagMs) {
      startMs_ += behindMs - kMostLagMs;
      behindMs = kMostLagMs;
    }
    // The +1 keeps a lag of less than one cycle's worth from truncating to no work at all.
    if (behindMs > 0) RunCycles(static_cast<std::uint64_t>(behindMs * cyclesPerMs) + 1);
  }
  if (core_ != nullptr) {
    PassOnSent();
    const double seconds = static_cast<double>(core_->Cycles()) * 12.0 / options_.clockHz;
    char time[48];
    std::snprintf(time, sizeof time, "t = %.1f s   ", seconds);
    status_ = debugger_.Why().empty() ? "running" : debugger_.Why();
    detail_ = time + program_;
    for (const std::string& failure : failures_) detail_ += ", " + failure;
  }
  if (nowMs - lastDrawMs_ >= kDrawEveryMs) Draw(nowMs);
  return core_ != nullptr && options_.fast && !debugger_.Paused() ? 0 : kWakeMs;
}

// Runs up to the given cycles but gives up after 50 ms of host time, checked every 20,000 cycles.
// It also returns at a breakpoint or a pause. With a trace open it steps one instruction at a
// time; otherwise it runs whole chunks.
void BoardRunner::RunCycles(std::uint64_t cycles) {
  const std::uint64_t end = core_->Cycles() + cycles;
  const double untilMs = clock_.NowMs() + kMostWorkMs;
  // The core's breakpoints are brought in line with the debugger's before any cycle runs.
  SetCoreBreakpoints();
  while (core_->Cycles() < end && clock_.NowMs() < untilMs) {
    const std::uint64_t stop = std::min(end, core_->Cycles() + kCyclesBetweenLooks);
    while (trace_ != nullptr && core_->Cycles() < stop) {
      // Continued at a breakpoint, the instruction there runs first.
      if (!leavingStop_ && debugger_.StopsAt(core_->Pc(), core_->Sp())) return;
      leavingStop_ = false;
      // At the limit the trace is closed, and the rest of the chunk runs in the untraced loop
      // below.
      if (traced_ >= options_.traceLimit) {
        CloseTrace();
        break;
      }
      // Idle or powered down, the core runs no instruction to trace.
      if ((core_->Direct(mcs51::kPcon) & (mcs51::kIdle | mcs51::kPowerDown)) == 0) TraceOne();
      core_->Step();
    }
    while (core_->Cycles() < stop) {
      if (!leavingStop_ && debugger_.StopsAt(core_->Pc(), core_->Sp())) return;
      leavingStop_ = false;
      // When Run ends at a core breakpoint, the loop asks the debugger again whether to stop
      // there.
      core_->Run(stop - core_->Cycles());
      // The return of a call stepped over, deeper down, runs on.
      if (core_->AtBreakpoint() && !debugger_.StopsAt(core_->Pc(), core_->Sp()))
        leavingStop_ = true;
      // A pause set while running, such as reaching a step-over's return, ends the work at once.
      if (debugger_.Paused()) return;
    }
  }
  // A trace that failed ends there.
  if (trace_ != nullptr && std::ferror(trace_) != 0) {
    // The failure is already recorded, so the result of fclose is not looked at.
    WriteFailed(traceFailed_, options_.trace);
    std::fclose(trace_);
    trace_ = nullptr;
  }
}

// The wanted set is the debugger's breakpoints plus any step-over return address. Core breakpoints
// no longer wanted are cleared, every wanted one is set, and the set is kept for the next
// comparison.
void BoardRunner::SetCoreBreakpoints() {
  std::set<std::uint16_t> wanted = debugger_.Breakpoints();
  std::uint16_t returnTo = 0;
  if (debugger_.ReturnAddress(returnTo)) wanted.insert(returnTo);
  for (std::uint16_t address : coreBreakpoints_)
    if (wanted.count(address) == 0) core_->SetBreakpoint(address, false);
  for (std::uint16_t address : wanted) core_->SetBreakpoint(address, true);
  coreBreakpoints_ = std::move(wanted);
}

// Each line counts toward traceLimit.
void BoardRunner::TraceOne() {
  std::fputs(TraceLine(*core_).c_str(), trace_);
  ++traced_;
}

void BoardRunner::PortChanged(int port, std::uint8_t latch) {
  // Zero bits of the latch are ORed in, so a pin that went low and back up between draws still
  // shows. Draw clears the bits.
  wentLow_[port] |= static_cast<std::uint8_t>(~latch);
}

// Bytes collect here until PassOnSent hands them on.
void BoardRunner::ByteSent(std::uint8_t byte) { sent_ += static_cast<char>(byte); }

// Writes to the log first, then shows the bytes in the view, and clears the buffer either way.
void BoardRunner::PassOnSent() {
  if (sent_.empty()) return;
  // A log with a hole would pass for whole: after a failure it ends.
  if (uartLog_ >= 0 && !uartLogFailed_ && !common::WriteAll(uartLog_, sent_.data(), sent_.size()))
    WriteFailed(uartLogFailed_, options_.uartLog);
  view_.Sent(sent_);
  sent_.clear();
}

void BoardRunner::Draw(double nowMs) {
  lastDrawMs_ = nowMs;
  // With no core, the ports show as FFh and the detail line is empty.
  Picture picture{
      status_, core_ != nullptr ? detail_ : std::string(), {0xFF, 0xFF, 0xFF, 0xFF}, {}, 0};
  if (core_ != nullptr) {
    const std::uint8_t ports[4] = {mcs51::kP0, mcs51::kP1, mcs51::kP2, mcs51::kP3};
    for (int i = 0; i < 4; ++i) {
      picture.ports[i] = core_->Direct(ports[i]);
      picture.wentLow[i] = wentLow_[i];
      // Cleared once copied, so each draw shows only the lows since the previous one.
      wentLow_[i] = 0;
    }
    picture.pc = core_->Pc();
    picture.hasProgram = true;
    Registers& r = picture.registers;
    r.a = core_->A();
    r.b = core_->B();
    r.psw = core_->Psw();
    r.sp = core_->Sp();
    r.dptr = core_->Dptr();
    for (int n = 0; n < 8; ++n) r.r[n] = core_->Reg(n);
    // Around SP: the last bytes pushed and the next free.
    r.ramFrom = static_cast<std::uint8_t>(std::min(std::max(r.sp - 5, 0), 0xF8));
    for (int i = 0; i < 8; ++i)
      r.ram[i] = core_->Indirect(static_cast<std::uint8_t>(r.ramFrom + i));
    int atPc = -1;
    // Up to three source lines on each side of the PC's line; atPc gives the PC line's index among
    // them.
    for (const ListingIndex::Line& line : listing_.Around(listing_.LineAt(picture.pc), 3, 3, &atPc))
      picture.source.push_back({line.number, line.source, false});
    if (atPc >= 0 && atPc < static_cast<int>(picture.source.size()))
      picture.source[static_cast<std::size_t>(atPc)].atPc = true;
    picture.switches = {options_.switchesPort, switchesClosed_, keysToSwitches_};
  }
  view_.Draw(picture);
}

}  // namespace board
