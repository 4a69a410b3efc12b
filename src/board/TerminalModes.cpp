#include "TerminalModes.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "common/RawTerminal.h"

namespace board {
namespace {

// Alternate screen, no autowrap (long lines are cut), no cursor; and back.
const char kEnter[] = "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[2J";
const char kLeave[] = "\x1b[0m\x1b[?25h\x1b[?7h\x1b[?1049l";
const int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};

// A terminal nobody reads (a stopped pane, a suspended session) gets this
// long for a frame, and as long for the modes to be given back at the end.
constexpr int kFrameWaitMs = 100;
constexpr int kLeaveWaitMs = 1000;

// For the crash handler, which may use only what is async-signal-safe.
termios savedMode;
volatile sig_atomic_t taken = 0;
int leaveFd = -1;

long NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

void Restore() {
  WriteWithin(leaveFd >= 0 ? leaveFd : STDOUT_FILENO, kLeave, sizeof kLeave - 1, kLeaveWaitMs);
  tcsetattr(STDIN_FILENO, TCSANOW, &savedMode);
}

void OnCrash(int signal) {
  if (taken != 0) Restore();
  taken = 0;
  ::signal(signal, SIG_DFL);
  raise(signal);
}

}  // namespace

bool WriteWithin(int fd, const char* bytes, std::size_t size, int waitMs) {
  const long endMs = NowMs() + waitMs;
  while (size > 0) {
    const ssize_t done = write(fd, bytes, size);
    if (done > 0) {
      bytes += done;
      size -= static_cast<std::size_t>(done);
      continue;
    }
    if (done < 0 && errno == EINTR) continue;
    if (done == 0 || errno != EAGAIN) return false;
    pollfd entry{fd, POLLOUT, 0};
    const long leftMs = endMs - NowMs();
    if (leftMs <= 0 || poll(&entry, 1, static_cast<int>(leftMs)) <= 0) return false;
  }
  return true;
}

common::UniqueFd OpenWithoutBlocking(int terminal) {
  if (isatty(terminal) == 0) return common::UniqueFd();
  const std::string path = "/proc/self/fd/" + std::to_string(terminal);
  common::UniqueFd own(open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (!own) {
    const char* name = ttyname(terminal);
    if (name != nullptr) own.Reset(open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  }
  return own;
}

// The keys come from the controlling terminal only, never from another
// terminal that happens to be standard input.
bool TerminalModes::Available() {
  return isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0 &&
         tcgetsid(STDIN_FILENO) == getsid(0);
}

std::unique_ptr<TerminalModes> TerminalModes::Take() {
  if (taken != 0 || !Available() || tcgetattr(STDIN_FILENO, &savedMode) != 0) return nullptr;
  termios raw = savedMode;
  common::MakeKeysRaw(raw);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // Ctrl-C still stops the stand-in; Ctrl-Z and Ctrl-\ go to the program.
  raw.c_cc[VSUSP] = _POSIX_VDISABLE;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  for (int signal : kCrashSignals) {
    struct sigaction action {};
    action.sa_handler = OnCrash;
    sigaction(signal, &action, nullptr);
  }
  ::signal(SIGTSTP, SIG_IGN);
  taken = 1;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) {
    taken = 0;
    for (int signal : kCrashSignals) ::signal(signal, SIG_DFL);
    ::signal(SIGTSTP, SIG_DFL);
    return nullptr;
  }
  std::unique_ptr<TerminalModes> modes(new TerminalModes());
  modes->own_ = OpenWithoutBlocking(STDOUT_FILENO);
  leaveFd = modes->own_.Get();
  WriteWithin(leaveFd >= 0 ? leaveFd : STDOUT_FILENO, kEnter, sizeof kEnter - 1, kFrameWaitMs);
  return modes;
}

TerminalModes::~TerminalModes() {
  Restore();
  taken = 0;
  leaveFd = -1;
  for (int signal : kCrashSignals) ::signal(signal, SIG_DFL);
  ::signal(SIGTSTP, SIG_DFL);
}

TerminalScreen::TerminalScreen(int terminal)
    : terminal_(terminal), own_(OpenWithoutBlocking(terminal)) {}

void TerminalScreen::Write(const std::string& bytes) {
  // After a frame cut short, CAN ends an escape sequence left open and the
  // attributes start afresh; each frame draws every row anew.
  const std::string frame = cut_ ? "\x18\x1b[0m" + bytes : bytes;
  const int fd = own_ ? own_.Get() : terminal_;
  // Once the terminal has not kept up, it gets no more wait than it needs.
  cut_ = !WriteWithin(fd, frame.data(), frame.size(), stalled_ ? 0 : kFrameWaitMs);
  stalled_ = cut_;
}

Screen::Size TerminalScreen::GetSize() {
  winsize size{};
  if (ioctl(terminal_, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0)
    return {24, 80};
  return {size.ws_row, size.ws_col};
}

}  // namespace board
