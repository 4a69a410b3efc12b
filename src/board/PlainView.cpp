#include "PlainView.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "SerialText.h"
#include "TerminalModes.h"

namespace board {
namespace {

constexpr int kWaitMs = 100;

}  // namespace

PlainView::PlainView(std::FILE* out, bool quiet) : out_(out), quiet_(quiet) {
  const int fd = fileno(out);
  struct stat info {};
  if (fd < 0 || fstat(fd, &info) != 0) return;
  terminal_ = isatty(fd) != 0;
  if (terminal_) {
    own_ = OpenWithoutBlocking(fd);
  } else if (S_ISFIFO(info.st_mode)) {
    // Opened anew, a pipe gets a description of its own.
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    own_.Reset(open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
  }
}

void PlainView::Put(const std::string& text) {
  if (quiet_) return;
  if (!own_) {
    std::fwrite(text.data(), 1, text.size(), out_);
    std::fflush(out_);
    return;
  }
  std::fflush(out_);
  // Once it has not kept up, it gets no more wait than it needs.
  stalled_ = !WriteWithin(own_.Get(), text.data(), text.size(), stalled_ ? 0 : kWaitMs);
}

void PlainView::Received(long bytes, long total) {
  Put("received " + std::to_string(bytes) + " bytes, " + std::to_string(total) + " in all\n");
}

void PlainView::Started(const std::string& program) { Put("running " + program + "\n"); }

void PlainView::Sent(const std::string& bytes) { Put(terminal_ ? ShownOnTerminal(bytes) : bytes); }

}  // namespace board
