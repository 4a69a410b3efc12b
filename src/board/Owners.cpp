/*
 * Each owner sets up a pseudo-terminal, a link, an output file, a child process or the signal
 * handling, and undoes it in its destructor. The stop signals are noted by a plain handler into
 * one file-scope flag that Caught reads; they stay blocked except while the caller waits with
 * WhileWaiting's mask.
 */
#include "Owners.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "common/RawTerminal.h"

namespace board {
namespace {

volatile sig_atomic_t caught = 0;

void OnStopSignal(int signal) { caught = signal; }

}  // namespace

bool PseudoTerminal::Open(std::string& failed) {
  failed = "pseudo-terminal";
  master_.Reset(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
  char path[128] = {};
  // Answers the far end does not read must never hold the stand-in up.
  if (!master_ || fcntl(master_.Get(), F_SETFL, O_NONBLOCK) != 0 || grantpt(master_.Get()) != 0 ||
      unlockpt(master_.Get()) != 0 || ptsname_r(master_.Get(), path, sizeof path) != 0) {
    return false;
  }
  path_ = failed = path;
  slave_.Reset(open(path, O_RDWR | O_NOCTTY | O_CLOEXEC));
  termios raw{};
  if (!slave_ || tcgetattr(slave_.Get(), &raw) != 0) return false;
  common::MakeRaw(raw);
  return tcsetattr(slave_.Get(), TCSANOW, &raw) == 0;
}

SymbolicLink::~SymbolicLink() {
  if (!path_.empty()) unlink(path_.c_str());
}

bool SymbolicLink::Make(const std::string& path, const std::string& target) {
  struct stat info {};
  // Only an old symbolic link is removed; a regular file at the path makes symlink fail.
  if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) unlink(path.c_str());
  if (symlink(target.c_str(), path.c_str()) != 0) return false;
  path_ = path;
  return true;
}

OutputFile::~OutputFile() {
  file_.Reset();
  if (!created_.empty()) unlink(created_.c_str());
}

bool OutputFile::Open(const std::string& path) {
  // A FIFO nobody reads fails the open or a write, never makes them wait.
  constexpr int kFlags = O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC;
  // O_EXCL tells a new file from an existing one: only a file made here is remembered for removal.
  file_.Reset(open(path.c_str(), kFlags | O_EXCL, 0644));
  if (file_) {
    created_ = path;
    return true;
  }
  // An existing file is opened again without truncating, so a failed start leaves it as it was.
  if (errno != EEXIST) return false;
  file_.Reset(open(path.c_str(), kFlags, 0644));
  return static_cast<bool>(file_);
}

void OutputFile::Keep() {
  // A terminal or a FIFO given as the file refuses, which does no harm.
  if (file_ && created_.empty()) (void)!ftruncate(file_.Get(), 0);
  created_.clear();
}

ChildProgram::~ChildProgram() {
  if (pid_ <= 0) return;
  // The wait is retried when a signal interrupts it, so the child is reaped before the owner goes.
  kill(pid_, SIGTERM);
  while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
}

ChildProgram& ChildProgram::operator=(ChildProgram&& other) noexcept {
  if (this != &other) {
    // The temporary takes the old pid, so its destructor ends the child held before the other's is
    // taken.
    ChildProgram ended(pid_);
    pid_ = std::exchange(other.pid_, -1);
  }
  return *this;
}

bool ChildProgram::Ended(int& status) {
  // WNOHANG returns 0 while the child runs; only a reaped child clears pid_, so the destructor
  // never signals it afterwards.
  if (pid_ <= 0 || waitpid(pid_, &status, WNOHANG) != pid_) return false;
  pid_ = -1;
  return true;
}

StopSignals::StopSignals() {
  caught = 0;
  sigset_t stop;
  sigemptyset(&stop);
  for (int i = 0; i < 3; ++i) {
    sigaddset(&stop, kStopSignals[i]);
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigaction(kStopSignals[i], &action, &before_[i]);
  }
  // whileWaiting_ gets the mask from before, without the stop signals unless they were blocked
  // already.
  sigprocmask(SIG_BLOCK, &stop, &whileWaiting_);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &pipeBefore_);
}

StopSignals::~StopSignals() {
  // One that came since the last wait is taken here, by the handler.
  sigprocmask(SIG_SETMASK, &whileWaiting_, nullptr);
  for (int i = 0; i < 3; ++i) sigaction(kStopSignals[i], &before_[i], nullptr);
  sigaction(SIGPIPE, &pipeBefore_, nullptr);
}

int StopSignals::Caught() { return caught; }

}  // namespace board
