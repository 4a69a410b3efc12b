#include "Loader.h"

#include <stdio.h>
#include <unistd.h>

#include <cerrno>

namespace board {
namespace {

// A pause this long after bytes ends a burst; the program's end sequence
// alone keeps the line quiet for 310 ms.
constexpr double kBurstEndMs = 250;

}  // namespace

void Loader::Answer() {
  while (!options_.silent && !stopped_ && answered_ < received_ + options_.ahead) {
    const std::uint8_t answer = answered_ == options_.stopAfter ? 0x00 : options_.answer;
    const ssize_t written = write(terminal_, &answer, 1);
    // One the far end has no room for is lost, as on a line.
    if (written < 0 && errno == EAGAIN) {
      ++dropped_;
    } else if (written != 1) {
      return;
    }
    ++answered_;
    stopped_ = answer == 0x00;
  }
}

void Loader::Received(const std::uint8_t* bytes, std::size_t count, double atMs) {
  for (std::size_t i = 0; i < count; ++i) {
    if (record_ >= 0) dprintf(record_, "%.3f %02X\n", atMs, bytes[i]);
    ++received_;
    ++burst_;
    // What the code space cannot take is only counted.
    if (runner_ != nullptr && image_.size() < 0x10000u - options_.run.loadAt) {
      image_.push_back(bytes[i]);
    } else if (runner_ != nullptr) {
      ++leftOut_;
    }
  }
  if (runner_ != nullptr) runner_->Loading(image_.size() + leftOut_);
  lastByteMs_ = atMs;
  Answer();
}

void Loader::Quiet(double nowMs) {
  if (burst_ == 0 || nowMs - lastByteMs_ < kBurstEndMs) return;
  view_.Received(burst_, received_);
  // An upload the loader stopped is not run.
  if (runner_ != nullptr && !stopped_) {
    runner_->Start(image_, leftOut_);
    image_.clear();
    leftOut_ = 0;
  }
  burst_ = 0;
}

}  // namespace board
