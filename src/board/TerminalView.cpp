#include "TerminalView.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Alternate screen, no autowrap (long lines are cut), no cursor; and back.
const char kEnter[] = "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[2J";
const char kLeave[] = "\x1b[0m\x1b[?25h\x1b[?7h\x1b[?1049l";
const char kLit[] = "\x1b[1;31m\xe2\x97\x8f\x1b[0m";  // red ●
const char kDark[] = "\x1b[2m\xe2\x97\x8b\x1b[0m";    // dim ○
const int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};

// For the crash handler, which may use only what is async-signal-safe.
termios savedMode;
volatile sig_atomic_t viewOpen = 0;

void WriteAll(const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t done = write(STDOUT_FILENO, bytes, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return;
    bytes += done;
    size -= static_cast<std::size_t>(done);
  }
}

void Restore() {
  WriteAll(kLeave, sizeof kLeave - 1);
  tcsetattr(STDIN_FILENO, TCSANOW, &savedMode);
}

void OnCrash(int signal) {
  if (viewOpen != 0) Restore();
  viewOpen = 0;
  ::signal(signal, SIG_DFL);
  raise(signal);
}

std::string Hex(unsigned value, int digits) {
  char text[8];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

}  // namespace

bool TerminalView::OnTerminal() { return isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0; }

bool TerminalView::Open(const std::string& title) {
  if (open_ || !OnTerminal()) return open_;
  if (tcgetattr(STDIN_FILENO, &savedMode) != 0) return false;
  termios raw = savedMode;
  raw.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IGNCR | IXON));
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | IEXTEN));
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
  viewOpen = 1;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) {
    viewOpen = 0;
    return false;
  }
  WriteAll(kEnter, sizeof kEnter - 1);
  title_ = title;
  open_ = true;
  rows_ = 0;
  columns_ = 0;
  return true;
}

void TerminalView::Close() {
  if (!open_) return;
  Restore();
  viewOpen = 0;
  for (int signal : kCrashSignals) ::signal(signal, SIG_DFL);
  ::signal(SIGTSTP, SIG_DFL);
  open_ = false;
}

void TerminalView::Draw(const Picture& picture) {
  if (!open_) return;
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    size.ws_row = 24;
    size.ws_col = 80;
  }
  std::string frame;
  if (size.ws_row != rows_ || size.ws_col != columns_) frame += "\x1b[2J";
  rows_ = size.ws_row;
  columns_ = size.ws_col;

  std::vector<std::string> lines;
  lines.push_back("\x1b[1m " + title_ + "\x1b[0m  " + picture.status);
  lines.push_back(" PC " + Hex(picture.pc, 4) + "   " + picture.detail);
  lines.push_back("      7 6 5 4 3 2 1 0");
  for (int port = 0; port < 4; ++port) {
    std::string row = " P" + std::to_string(port) + "   ";
    for (int bit = 7; bit >= 0; --bit) {
      const bool low =
          (picture.ports[port] >> bit & 1) == 0 || (picture.wentLow[port] >> bit & 1) != 0;
      row += low ? kLit : kDark;
      row += ' ';
    }
    lines.push_back(row + "  " + Hex(picture.ports[port], 2));
  }
  // ── serial: keys typed go to the receiver, Ctrl-C quits ───
  std::string rule =
      "\x1b[2m\xe2\x94\x80\xe2\x94\x80 serial: keys typed go to the receiver, Ctrl-C quits ";
  for (int i = 53; i < columns_; ++i) rule += "\xe2\x94\x80";
  lines.push_back(rule + "\x1b[0m");
  const std::size_t textRows =
      static_cast<std::size_t>(rows_) > lines.size() ? rows_ - lines.size() : 0;
  for (std::string& row : text_.LastRows(textRows, static_cast<std::size_t>(columns_)))
    lines.push_back(row);

  for (std::size_t i = 0; i < lines.size() && i < static_cast<std::size_t>(rows_); ++i) {
    frame += "\x1b[" + std::to_string(i + 1) + ";1H" + lines[i] + "\x1b[K";
  }
  frame += "\x1b[J";
  WriteAll(frame.data(), frame.size());
}
