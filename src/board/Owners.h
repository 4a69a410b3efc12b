#pragma once

#include <signal.h>
#include <sys/types.h>

#include <string>

#include "common/UniqueFd.h"

// Small owners of what the stand-in sets up at its start, each undone when
// it goes, so that no way out leaves a link, a file or a child behind.
namespace board {

// A pseudo-terminal whose far end is held open, raw, for the whole run, so
// that what the program leaves unread, or what comes before it opens the
// port, waits in the queue as on a real line. Its master never blocks.
class PseudoTerminal {
 public:
  // False with errno set, and `failed` naming what failed.
  bool Open(std::string& failed);
  int Master() const { return master_.Get(); }
  int Slave() const { return slave_.Get(); }
  const std::string& Path() const { return path_; }

 private:
  common::UniqueFd master_;
  common::UniqueFd slave_;
  std::string path_;
};

// A symbolic link, removed when the owner goes.
class SymbolicLink {
 public:
  SymbolicLink() = default;
  ~SymbolicLink();
  SymbolicLink(const SymbolicLink&) = delete;
  SymbolicLink& operator=(const SymbolicLink&) = delete;

  // Makes path a link to target, in place of a link that is there: false
  // with errno set.
  bool Make(const std::string& path, const std::string& target);

 private:
  std::string path_;
};

// A file the stand-in writes. Opening creates it where it is missing but
// empties it only once Keep says the start succeeded: a failed start leaves
// an old file as it was and no new one.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // False with errno set.
  bool Open(const std::string& path);
  // The start succeeded: the file is emptied and stays.
  void Keep();
  // The open file, or -1.
  int Fd() const { return file_.Get(); }

 private:
  common::UniqueFd file_;
  std::string created_;  // the path, while the file is new and not kept
};

// A child process, ended with SIGTERM and waited for when the owner goes,
// unless it has ended before.
class ChildProgram {
 public:
  ChildProgram() = default;
  explicit ChildProgram(pid_t pid) : pid_(pid) {}
  ~ChildProgram();
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;
  ChildProgram& operator=(ChildProgram&& other) noexcept;

  bool Running() const { return pid_ > 0; }
  // True once it has ended, with its wait status; never waits.
  bool Ended(int& status);

 private:
  pid_t pid_ = -1;
};

// SIGINT, SIGTERM and SIGHUP stop the stand-in: they are blocked but while
// it waits with WhileWaiting as its mask, and then noted. SIGPIPE is
// ignored, since whoever started it may stop reading its output. All is put
// back as it was when the owner goes.
class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  const sigset_t& WhileWaiting() const { return whileWaiting_; }
  // The stop signal that came, or 0.
  static int Caught();

 private:
  static constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
  sigset_t whileWaiting_;
  struct sigaction before_[3];
  struct sigaction pipeBefore_;
};

}  // namespace board
