#include "TerminalModes.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "common/FileIo.h"
#include "common/RawTerminal.h"

namespace board {
namespace {

// Alternate screen, no autowrap (long lines are cut), no cursor; and back.
const char kEnter[] = "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[2J";
const char kLeave[] = "\x1b[0m\x1b[?25h\x1b[?7h\x1b[?1049l";
const int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};

// For the crash handler, which may use only what is async-signal-safe.
termios savedMode;
volatile sig_atomic_t taken = 0;

void Restore() {
  common::WriteAll(STDOUT_FILENO, kLeave, sizeof kLeave - 1);
  tcsetattr(STDIN_FILENO, TCSANOW, &savedMode);
}

void OnCrash(int signal) {
  if (taken != 0) Restore();
  taken = 0;
  ::signal(signal, SIG_DFL);
  raise(signal);
}

}  // namespace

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
  common::WriteAll(STDOUT_FILENO, kEnter, sizeof kEnter - 1);
  return std::unique_ptr<TerminalModes>(new TerminalModes());
}

TerminalModes::~TerminalModes() {
  Restore();
  taken = 0;
  for (int signal : kCrashSignals) ::signal(signal, SIG_DFL);
  ::signal(SIGTSTP, SIG_DFL);
}

void TerminalScreen::Write(const std::string& bytes) {
  common::WriteAll(STDOUT_FILENO, bytes.data(), bytes.size());
}

Screen::Size TerminalScreen::GetSize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0)
    return {24, 80};
  return {size.ws_row, size.ws_col};
}

}  // namespace board
