#pragma once

#include <cstdio>

#include "BoardView.h"

namespace board {

// Lines on a stream, each passed on at once: what came, what runs and the
// text the program sends; nothing at all when quiet.
class PlainView : public BoardView {
 public:
  PlainView(std::FILE* out, bool quiet) : out_(out), quiet_(quiet) {}

  void Received(long bytes, long total) override;
  void Started(const std::string& program) override;
  void Sent(const std::string& bytes) override;
  void Draw(const Picture&) override {}

 private:
  std::FILE* out_;
  bool quiet_;
};

}  // namespace board
