#include "PlainView.h"

namespace board {

void PlainView::Received(long bytes, long total) {
  if (quiet_) return;
  std::fprintf(out_, "received %ld bytes, %ld in all\n", bytes, total);
  std::fflush(out_);
}

void PlainView::Started(const std::string& program) {
  if (quiet_) return;
  std::fprintf(out_, "running %s\n", program.c_str());
  std::fflush(out_);
}

void PlainView::Sent(const std::string& bytes) {
  if (quiet_) return;
  std::fwrite(bytes.data(), 1, bytes.size(), out_);
  std::fflush(out_);
}

}  // namespace board
