#include "BoardRunner.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "mcs51/Opcodes.h"
#include "mcs51/Sfr.h"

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

BoardRunner::BoardRunner(const RunOptions& options, TerminalView& view, bool quiet)
    : options_(options), view_(view), quiet_(quiet) {}

BoardRunner::~BoardRunner() {
  if (trace_ != nullptr) std::fclose(trace_);
  if (uartLog_ >= 0) close(uartLog_);
}

const char* BoardRunner::Open() {
  if (!options_.uartLog.empty()) {
    uartLog_ = open(options_.uartLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (uartLog_ < 0) return options_.uartLog.c_str();
  }
  if (!options_.trace.empty()) {
    std::FILE* trace = std::fopen(options_.trace.c_str(), "w");
    if (trace == nullptr) return options_.trace.c_str();
    std::fclose(trace);
  }
  return nullptr;
}

void BoardRunner::Loading(std::size_t bytesSoFar) {
  core_.reset();
  for (std::uint8_t& bits : wentLow_) bits = 0;
  if (trace_ != nullptr) std::fclose(trace_);
  trace_ = nullptr;
  status_ = "loading: " + std::to_string(bytesSoFar) + " bytes";
}

void BoardRunner::Start(const std::vector<std::uint8_t>& image, double nowMs) {
  core_ = std::make_unique<mcs51::Core>(options_.is8052);
  core_->SetListener(this);
  const std::size_t loaded = core_->LoadCode(options_.loadAt, image.data(), image.size());
  char where[64];
  std::snprintf(where, sizeof where, "%zu bytes at %04Xh", loaded, options_.loadAt);
  program_ = where;
  if (loaded < image.size())
    program_ += ", " + std::to_string(image.size() - loaded) + " past FFFFh left out";
  program_ += options_.fast ? ", unpaced" : ", " + Megahertz(options_.clockHz);
  startMs_ = nowMs;
  traced_ = 0;
  if (!options_.trace.empty()) trace_ = std::fopen(options_.trace.c_str(), "w");
  if (!options_.trace.empty() && trace_ == nullptr)
    program_ += ", no trace: " + options_.trace + " cannot be written";
  if (!quiet_ && !view_.IsOpen()) {
    std::printf("running %s\n", program_.c_str());
    std::fflush(stdout);
  }
}

void BoardRunner::Typed(const std::uint8_t* bytes, std::size_t count) {
  if (core_ == nullptr) return;
  for (std::size_t i = 0; i < count; ++i) core_->Receive(bytes[i]);
}

int BoardRunner::Tick(double nowMs) {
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
  char bytes[12] = {};
  for (int i = 0; i < length; ++i) {
    std::snprintf(bytes + 3 * i, sizeof bytes - 3 * static_cast<std::size_t>(i), "%02X ",
                  core.Code(static_cast<std::uint16_t>(pc + i)));
  }
  std::fprintf(trace_, "%04X  %-9s A=%02X B=%02X PSW=%02X SP=%02X DPTR=%04X R0-R7=", pc, bytes,
               core.A(), core.B(), core.Psw(), core.Sp(), core.Dptr());
  for (int n = 0; n < 8; ++n) std::fprintf(trace_, n < 7 ? "%02X " : "%02X\n", core.Reg(n));
  ++traced_;
}

void BoardRunner::PortChanged(int port, std::uint8_t latch) {
  wentLow_[port] |= static_cast<std::uint8_t>(~latch);
}

void BoardRunner::ByteSent(std::uint8_t byte) {
  if (uartLog_ >= 0) unlogged_ += static_cast<char>(byte);
  if (view_.IsOpen()) {
    view_.AddSerial(byte);
  } else if (!quiet_) {
    std::fputc(byte, stdout);
  }
}

void BoardRunner::PassOnSent() {
  for (std::size_t done = 0; done < unlogged_.size();) {
    const ssize_t written = write(uartLog_, unlogged_.data() + done, unlogged_.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    done += static_cast<std::size_t>(written);
  }
  unlogged_.clear();
  if (!quiet_ && !view_.IsOpen()) std::fflush(stdout);
}

void BoardRunner::Draw(double nowMs) {
  lastDrawMs_ = nowMs;
  if (!view_.IsOpen()) return;
  TerminalView::Picture picture{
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
