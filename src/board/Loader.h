#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "BoardOptions.h"
#include "BoardRunner.h"
#include "BoardView.h"

namespace board {

// The training board's serial loader: an answer byte before every byte it
// is sent, the first included, and a record of what it received. A pause
// after bytes ends a burst, which the runner, if any, then runs.
class Loader {
 public:
  // terminal: where answers go; record: an open file for the record, or -1;
  // runner: the virtual board, or nullptr.
  Loader(const BoardOptions& options, int terminal, int record, BoardRunner* runner,
         BoardView& view)
      : options_(options), terminal_(terminal), record_(record), runner_(runner), view_(view) {}

  // Answers up to the byte after the last one received, plus those asked ahead.
  void Answer();
  void Received(const std::uint8_t* bytes, std::size_t count, double atMs);
  // Nothing came until nowMs: a burst quiet long enough has ended.
  void Quiet(double nowMs);
  // Answers lost since the far end had no room for them.
  long Dropped() const { return dropped_; }
  // Bytes of the image held until it runs.
  std::size_t Held() const { return image_.size(); }

 private:
  const BoardOptions& options_;
  int terminal_;
  int record_;
  BoardRunner* runner_;
  BoardView& view_;
  long received_ = 0;
  long answered_ = 0;
  long dropped_ = 0;
  long burst_ = 0;
  double lastByteMs_ = 0;
  bool stopped_ = false;
  std::vector<std::uint8_t> image_;
  std::size_t leftOut_ = 0;
};

}  // namespace board
