#include "BoardRunner.h"

#include <algorithm>

#include "common/FileIo.h"
#include "common/Hex.h"
#include "mcs51/Opcodes.h"
#include "mcs51/Sfr.h"

namespace board {
namespace {

constexpr double kDrawEveryMs = 50;
constexpr int kWakeMs = 10;
// Unpaced, the program runs in slices this long between looks at the line.
constexpr std::uint64_t kFastSliceCycles = 1000000;
// Behind real time by more than this (the stand-in was stopped), it does
// not try to catch up.
constexpr double kMostLagMs = 250;

std::string Megahertz(double hz) {
  char text[32];
  std::snprintf(text, sizeof text, "%g MHz", hz / 1e6);
  return text;
}

}  // namespace

BoardRunner::BoardRunner(const RunOptions& options, Clock& clock, BoardView& view, int uartLog)
    : options_(options), clock_(clock), view_(view), uartLog_(uartLog) {}

BoardRunner::~BoardRunner() {
  if (trace_ != nullptr) std::fclose(trace_);
}

void BoardRunner::Loading(std::size_t bytesSoFar) {
  core_.reset();
  for (std::uint8_t& bits : wentLow_) bits = 0;
  if (trace_ != nullptr) std::fclose(trace_);
  trace_ = nullptr;
  status_ = "loading: " + std::to_string(bytesSoFar) + " bytes";
}

void BoardRunner::Start(const std::vector<std::uint8_t>& image) {
  core_ = std::make_unique<mcs51::Core>(options_.is8052);
  core_->SetListener(this);
  const std::size_t loaded = core_->LoadCode(options_.loadAt, image.data(), image.size());
  program_ = std::to_string(loaded) + " bytes at " + common::HexUpper(options_.loadAt, 4) + "h";
  if (loaded < image.size())
    program_ += ", " + std::to_string(image.size() - loaded) + " past FFFFh left out";
  program_ += options_.fast ? ", unpaced" : ", " + Megahertz(options_.clockHz);
  startMs_ = clock_.NowMs();
  traced_ = 0;
  if (!options_.trace.empty()) trace_ = std::fopen(options_.trace.c_str(), "w");
  if (!options_.trace.empty() && trace_ == nullptr)
    program_ += ", no trace: " + options_.trace + " cannot be written";
  view_.Started(program_);
}

void BoardRunner::Typed(const std::uint8_t* bytes, std::size_t count) {
  if (core_ == nullptr) return;
  for (std::size_t i = 0; i < count; ++i) core_->Receive(bytes[i]);
}

int BoardRunner::Tick() {
  const double nowMs = clock_.NowMs();
  if (core_ != nullptr) {
    if (options_.fast) {
      RunCycles(kFastSliceCycles);
    } else {
      const double cyclesPerMs = options_.clockHz / 12.0 / 1000.0;
      double behindMs = nowMs - startMs_ - static_cast<double>(core_->Cycles()) / cyclesPerMs;
      if (behindMs > kMostLagMs) {
        startMs_ += behindMs - kMostLagMs;
        behindMs = kMostLagMs;
      }
      if (behindMs > 0) RunCycles(static_cast<std::uint64_t>(behindMs * cyclesPerMs) + 1);
    }
    PassOnSent();
    const double seconds = static_cast<double>(core_->Cycles()) * 12.0 / options_.clockHz;
    char time[48];
    std::snprintf(time, sizeof time, "t = %.1f s   ", seconds);
    status_ = "running";
    detail_ = time + program_;
  }
  if (nowMs - lastDrawMs_ >= kDrawEveryMs) Draw(nowMs);
  return core_ != nullptr && options_.fast ? 0 : kWakeMs;
}

void BoardRunner::RunCycles(std::uint64_t cycles) {
  const std::uint64_t end = core_->Cycles() + cycles;
  while (trace_ != nullptr && core_->Cycles() < end) {
    if (traced_ >= options_.traceLimit) {
      std::fclose(trace_);
      trace_ = nullptr;
      break;
    }
    // Idle or powered down, the core runs no instruction to trace.
    if ((core_->Direct(mcs51::kPcon) & (mcs51::kIdle | mcs51::kPowerDown)) == 0) TraceOne();
    core_->Step();
  }
  if (core_->Cycles() < end) core_->Run(end - core_->Cycles());
}

// Address, the instruction's bytes, then the registers before it runs.
void BoardRunner::TraceOne() {
  const mcs51::Core& core = *core_;
  const std::uint16_t pc = core.Pc();
  const int length = mcs51::OpcodeRow(core.Code(pc)).length;
  std::string line = common::HexUpper(pc, 4) + "  ";
  std::string bytes;
  for (int i = 0; i < length; ++i)
    bytes += common::HexUpper(core.Code(static_cast<std::uint16_t>(pc + i)), 2) + " ";
  bytes.resize(std::max<std::size_t>(bytes.size(), 9), ' ');
  line += bytes + " A=" + common::HexUpper(core.A(), 2) + " B=" + common::HexUpper(core.B(), 2) +
          " PSW=" + common::HexUpper(core.Psw(), 2) + " SP=" + common::HexUpper(core.Sp(), 2) +
          " DPTR=" + common::HexUpper(core.Dptr(), 4) + " R0-R7=";
  for (int n = 0; n < 8; ++n) line += common::HexUpper(core.Reg(n), 2) + (n < 7 ? " " : "\n");
  std::fputs(line.c_str(), trace_);
  ++traced_;
}

void BoardRunner::PortChanged(int port, std::uint8_t latch) {
  wentLow_[port] |= static_cast<std::uint8_t>(~latch);
}

void BoardRunner::ByteSent(std::uint8_t byte) { sent_ += static_cast<char>(byte); }

void BoardRunner::PassOnSent() {
  if (sent_.empty()) return;
  if (uartLog_ >= 0) common::WriteAll(uartLog_, sent_.data(), sent_.size());
  view_.Sent(sent_);
  sent_.clear();
}

void BoardRunner::Draw(double nowMs) {
  lastDrawMs_ = nowMs;
  Picture picture{
      status_, core_ != nullptr ? detail_ : std::string(), {0xFF, 0xFF, 0xFF, 0xFF}, {}, 0};
  if (core_ != nullptr) {
    const std::uint8_t ports[4] = {mcs51::kP0, mcs51::kP1, mcs51::kP2, mcs51::kP3};
    for (int i = 0; i < 4; ++i) {
      picture.ports[i] = core_->Direct(ports[i]);
      picture.wentLow[i] = wentLow_[i];
      wentLow_[i] = 0;
    }
    picture.pc = core_->Pc();
  }
  view_.Draw(picture);
}

}  // namespace board
