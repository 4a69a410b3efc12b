#include "StandIn.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "BoardRunner.h"
#include "Display.h"
#include "Loader.h"
#include "Owners.h"
#include "ZarnInNamespace.h"
#include "common/MonotonicClock.h"

namespace board {
namespace {

constexpr int kWakeMs = 10;

int Fail(const std::string& what) {
  std::fprintf(stderr, "zarn-board: %s: %s\n", what.c_str(), std::strerror(errno));
  return 1;
}

// The files and the link that a start makes, in this order.
struct Outputs {
  OutputFile uartLog;
  OutputFile trace;  // tried at the start, written anew for each program
  SymbolicLink link;
  OutputFile record;

  // False with errno set and `failed` naming the one that could not be made.
  bool Open(const BoardOptions& options, const std::string& terminal, std::string& failed) {
    const RunOptions& run = options.run;
    if (run.run && !run.uartLog.empty() && !uartLog.Open(failed = run.uartLog)) return false;
    if (run.run && !run.trace.empty() && !trace.Open(failed = run.trace)) return false;
    if (!options.link.empty() && !link.Make(failed = options.link, terminal)) return false;
    if (!options.record.empty() && !record.Open(failed = options.record)) return false;
    uartLog.Keep();
    trace.Keep();
    record.Keep();
    return true;
  }
};

// What the loop is handed, set up by RunStandIn.
struct Session {
  const BoardOptions& options;
  System& system;
  const PseudoTerminal& terminal;
  const StopSignals& signals;
  ChildProgram& zarn;
  const Outputs& outputs;
};

struct Outcome {
  int exitCode = 0;
  bool zarnFailed = false;
  int waitError = 0;  // errno of a wait that failed
  long answersLost = 0;
  std::vector<std::string> writeFailures;
};

Outcome ProgramEnded(int status) {
  Outcome outcome;
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // Ctrl-C in the view's terminal reaches the program too.
  outcome.zarnFailed =
      outcome.exitCode != 0 && !(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
  return outcome;
}

// Keys typed in the view go to the program's serial receiver; false once
// standard input has ended.
bool PassOnKeys(BoardRunner& runner) {
  std::uint8_t keys[64];
  const ssize_t count = read(STDIN_FILENO, keys, sizeof keys);
  if (count > 0) runner.Typed(keys, static_cast<std::size_t>(count));
  return count > 0 || (count < 0 && errno == EINTR);
}

// Answers and records what comes, runs it on the virtual board and passes
// keys on, until a stop signal, the program's end or a failed wait. The
// terminal is given back before it returns.
Outcome Serve(const Session& session) {
  const BoardOptions& options = session.options;
  System& system = session.system;
  const int master = session.terminal.Master();
  Display display("zarn-board  " + session.terminal.Path(), options.quiet);
  std::unique_ptr<BoardRunner> runner;
  if (options.run.run) {
    runner =
        std::make_unique<BoardRunner>(options.run, system, display, session.outputs.uartLog.Fd());
  }
  // Where the program did not start, why and the steps to take stay on
  // screen until an upload begins.
  bool viewLater = runner != nullptr && options.withZarn && !session.zarn.Running() &&
                   TerminalModes::Available();
  if (viewLater) std::fputs("The virtual board shows here once an upload begins.\n", stderr);
  if (runner != nullptr && !viewLater) display.TakeTerminal();
  bool keys = display.HasTerminal();

  const double startMs = system.NowMs();
  Loader loader(options, master, session.outputs.record.Fd(), runner.get(), display);
  loader.Answer();
  const auto ending = [&](Outcome outcome) {
    outcome.answersLost = loader.Dropped();
    if (runner != nullptr) outcome.writeFailures = runner->WriteFailures();
    return outcome;
  };
  while (StopSignals::Caught() == 0) {
    int status = 0;
    if (session.zarn.Ended(status)) return ending(ProgramEnded(status));
    pollfd entries[2] = {{master, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    const int waitMs = runner != nullptr ? runner->Tick() : kWakeMs;
    const int ready = system.Wait(entries, keys ? 2 : 1, waitMs, &session.signals.WhileWaiting());
    const int waitError = errno;
    const double nowMs = system.NowMs() - startMs;
    // The program asks for exclusive use at every open, and exclusive use
    // outlives its close while the terminal lives on: without this a plain
    // user's second "Run" would find the port busy.
    ioctl(session.terminal.Slave(), TIOCNXCL);
    if (ready < 0 && waitError != EINTR) {
      Outcome failed;
      failed.exitCode = 1;
      failed.waitError = waitError;
      return ending(failed);
    }
    if (ready <= 0) {
      loader.Quiet(nowMs);
      continue;
    }
    std::uint8_t bytes[64];
    const ssize_t count =
        (entries[0].revents & POLLIN) != 0 ? read(master, bytes, sizeof bytes) : 0;
    if (count > 0 && viewLater) {
      viewLater = false;
      keys = display.TakeTerminal();
    }
    if (count > 0) loader.Received(bytes, static_cast<std::size_t>(count), nowMs);
    if (keys && (entries[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
      keys = PassOnKeys(*runner);
  }
  return ending({});
}

}  // namespace

System::System() : startMs_(static_cast<double>(common::MonotonicNs()) / 1e6) {}

double System::NowMs() { return static_cast<double>(common::MonotonicNs()) / 1e6 - startMs_; }

int System::Wait(pollfd* entries, nfds_t count, int timeoutMs, const sigset_t* mask) {
  const timespec wait{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
  return ppoll(entries, count, &wait, mask);
}

pid_t System::StartProgram(const std::string& terminal, int output, std::string& refusal) {
  return StartZarnOnPort(terminal, output, refusal);
}

void KeepStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free descriptor: this one, as those below are open.
    const int nowhere = open("/dev/null", O_RDWR);
    if (nowhere >= 0 && nowhere != fd) close(nowhere);
  }
}

int RunStandIn(const BoardOptions& options, System& system) {
  const StopSignals signals;
  PseudoTerminal terminal;
  std::string failed;
  if (!terminal.Open(failed)) return Fail(failed);
  Outputs outputs;
  if (!outputs.Open(options, terminal.Path(), failed)) return Fail(failed);

  std::printf("%s\n", terminal.Path().c_str());
  std::fflush(stdout);

  // Kept aside while the view owns the terminal, shown should the program fail.
  const common::UniqueFd zarnOutput(
      options.withZarn && options.run.run && TerminalModes::Available() ? ZarnOutput() : -1);
  ChildProgram zarn;
  if (options.withZarn) {
    std::string refusal;
    zarn = ChildProgram(system.StartProgram(terminal.Path(), zarnOutput.Get(), refusal));
    if (!zarn.Running()) {
      std::fprintf(stderr, "zarn-board: cannot start the program in a namespace of its own: %s\n",
                   refusal.c_str());
      PrintSudoSteps(terminal.Path());
    }
  }

  const Outcome outcome = Serve({options, system, terminal, signals, zarn, outputs});
  for (const std::string& failure : outcome.writeFailures)
    std::fprintf(stderr, "zarn-board: %s\n", failure.c_str());
  if (outcome.answersLost > 0) {
    std::fprintf(stderr, "zarn-board: %ld answers lost: the terminal's far end did not read them\n",
                 outcome.answersLost);
  }
  if (outcome.waitError != 0) {
    errno = outcome.waitError;
    return Fail("poll");
  }
  if (outcome.zarnFailed && zarnOutput) PrintZarnEnd(zarnOutput.Get(), outcome.exitCode);
  // A log or a trace asked for and not whole is no success.
  return outcome.exitCode == 0 && !outcome.writeFailures.empty() ? 1 : outcome.exitCode;
}

}  // namespace board
