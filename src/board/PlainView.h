#pragma once

#include <cstdio>
#include <string>

#include "BoardView.h"
#include "common/UniqueFd.h"

namespace board {

// Lines on a stream, each passed on at once: what came, what runs and the
// text the program sends; nothing at all when quiet. On a terminal the
// program's controls show as placeholders. A terminal or a pipe that is not
// read costs what does not fit, never a wait.
class PlainView : public BoardView {
 public:
  PlainView(std::FILE* out, bool quiet);

  void Received(long bytes, long total) override;
  void Started(const std::string& program) override;
  void Sent(const std::string& bytes) override;
  void Draw(const Picture&) override {}

 private:
  void Put(const std::string& text);

  std::FILE* out_;
  bool quiet_;
  bool terminal_ = false;
  common::UniqueFd own_;  // out_ anew, not blocking, where it is a terminal or a pipe
  bool stalled_ = false;
};

}  // namespace board
