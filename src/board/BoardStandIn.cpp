// Plays the training board's serial loader on the master side of a
// pseudo-terminal: an answer byte before every byte it is sent, the first
// included, and a record of what it received.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "BoardRunner.h"
#include "RunOptions.h"
#include "TerminalView.h"

#include "ZarnInNamespace.h"

namespace {

const char kUsage[] =
    "Usage: zarn-board [options]\n"
    "Plays the 8051 board's loader on a pseudo-terminal, so that \"Run\" can be\n"
    "tried without a board. The first line on standard output is the terminal's\n"
    "path.\n"
    "\n"
    "  --with-zarn      also start the program with this terminal as its COM1, in a\n"
    "                   namespace of its own: no root needed, nothing on the machine\n"
    "                   changes; ends when the program ends\n"
    "  --link PATH      also make PATH a symbolic link to the terminal; removed at exit\n"
    "  --record FILE    one line per received byte: milliseconds since start, byte in hex\n"
    "  --answer HEX     the answer byte (default 06)\n"
    "  --silent         never answer: every byte costs the program its read time-out\n"
    "  --stop-after N   answer 0x00 once N bytes have come (0: at once), then nothing\n"
    "  --ahead N        keep N answers queued ahead of the bytes (default 1, at most\n"
    "                   256); more than 1 sends answers early, during the reset\n"
    "  --quiet          print nothing after the terminal's path\n"
    "  --help           show this text\n"
    "\n"
    "Without --with-zarn, bind the terminal over the device that COM1 or COM2\n"
    "stands for (hovering over the port's button shows it), as root:\n"
    "    sudo touch /dev/ttyUSB0                  # only if there is none\n"
    "    sudo mount --bind /dev/pts/N /dev/ttyUSB0\n"
    "and undo it with sudo umount /dev/ttyUSB0 and sudo rm /dev/ttyUSB0.\n"
    "\n"
    "The counts run over the whole life of the stand-in: start it anew for each\n"
    "upload. It stops on SIGINT, SIGTERM or SIGHUP.\n";

// A pause this long after bytes ends a burst; the program's end sequence
// alone keeps the line quiet for 310 ms.
constexpr double kBurstEndMs = 250;
constexpr int kWakeMs = 10;

volatile sig_atomic_t stopSignal = 0;

void OnStopSignal(int signal) { stopSignal = signal; }

struct Options {
  bool withZarn = false;
  std::string link;
  std::string record;
  std::uint8_t answer = 0x06;
  bool silent = false;
  long stopAfter = -1;
  long ahead = 1;
  bool quiet = false;
  RunOptions run;
};

// One entry per option; apply checks and stores the value, if it takes one.
struct OptionRule {
  const char* name;
  bool takesValue;
  bool (*apply)(Options& options, const char* value);
};

const OptionRule kOptionRules[] = {
    {"--with-zarn", false, [](Options& o, const char*) { return o.withZarn = true; }},
    {"--silent", false, [](Options& o, const char*) { return o.silent = true; }},
    {"--quiet", false, [](Options& o, const char*) { return o.quiet = true; }},
    {"--link", true, [](Options& o, const char* v) { return !(o.link = v).empty(); }},
    {"--record", true, [](Options& o, const char* v) { return !(o.record = v).empty(); }},
    {"--answer", true,
     [](Options& o, const char* v) {
       long n = 0;
       if (!ParseNumber(v, 16, 0, 255, n)) return false;
       o.answer = static_cast<std::uint8_t>(n);
       return true;
     }},
    {"--stop-after", true,
     [](Options& o, const char* v) { return ParseNumber(v, 10, 0, LONG_MAX, o.stopAfter); }},
    {"--ahead", true,
     [](Options& o, const char* v) { return ParseNumber(v, 10, 1, 256, o.ahead); }},
};

// 0 when the options are good, else the exit code; -1 after --help.
int Parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (TakeRunOption(argc, argv, i, options.run)) continue;
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
      std::fputs(kRunUsage, stdout);
      return -1;
    }
    bool good = false;
    for (const OptionRule& rule : kOptionRules) {
      if (arg != rule.name) continue;
      const char* value = nullptr;
      if (rule.takesValue) {
        if (i + 1 >= argc) break;
        value = argv[++i];
      }
      good = rule.apply(options, value);
      break;
    }
    if (!good) {
      std::fprintf(stderr, "zarn-board: bad option %s\n%s%s", arg.c_str(), kUsage, kRunUsage);
      return 2;
    }
  }
  return 0;
}

double NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

int Fail(const char* what) {
  std::fprintf(stderr, "zarn-board: %s: %s\n", what, std::strerror(errno));
  return 1;
}

class Board {
 public:
  // runner: the virtual board that runs each image, or none; nothing is
  // printed while the view shows it.
  Board(const Options& options, int master, int record, BoardRunner* runner,
        const TerminalView& view)
      : options_(options), master_(master), record_(record), runner_(runner), view_(view) {}

  // Answers up to the byte after the last one received, plus those asked ahead.
  void Answer() {
    while (!options_.silent && !stopped_ && answered_ < received_ + options_.ahead) {
      const std::uint8_t answer = answered_ == options_.stopAfter ? 0x00 : options_.answer;
      if (write(master_, &answer, 1) != 1) return;
      ++answered_;
      stopped_ = answer == 0x00;
    }
  }

  void Received(const std::uint8_t* bytes, ssize_t count, double atMs) {
    for (ssize_t i = 0; i < count; ++i) {
      if (record_ >= 0) dprintf(record_, "%.3f %02X\n", atMs, bytes[i]);
      ++received_;
      ++burst_;
      if (runner_ != nullptr) image_.push_back(bytes[i]);
    }
    if (runner_ != nullptr) runner_->Loading(image_.size());
    lastByteMs_ = atMs;
    Answer();
  }

  void Quiet(double nowMs) {
    if (burst_ == 0 || nowMs - lastByteMs_ < kBurstEndMs) return;
    if (!options_.quiet && !view_.IsOpen()) {
      std::printf("received %ld bytes, %ld in all\n", burst_, received_);
      std::fflush(stdout);
    }
    // An upload the loader stopped is not run.
    if (runner_ != nullptr && !stopped_) {
      runner_->Start(image_, nowMs);
      image_.clear();
    }
    burst_ = 0;
  }

 private:
  const Options& options_;
  int master_;
  int record_;
  long received_ = 0;
  long answered_ = 0;
  long burst_ = 0;
  double lastByteMs_ = 0;
  bool stopped_ = false;
  BoardRunner* runner_;
  const TerminalView& view_;
  std::vector<std::uint8_t> image_;
};

int Run(const Options& options) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return Fail("pseudo-terminal");
  char slavePath[128] = {};
  if (ptsname_r(master, slavePath, sizeof slavePath) != 0) return Fail("pseudo-terminal");

  // Held for the whole run, so that what the program leaves unread, or what
  // comes before it opens the port, waits in the queue as on a real line.
  const int slave = open(slavePath, O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios raw{};
  if (slave < 0 || tcgetattr(slave, &raw) != 0) return Fail(slavePath);
  cfmakeraw(&raw);
  if (tcsetattr(slave, TCSANOW, &raw) != 0) return Fail(slavePath);

  TerminalView view;
  std::unique_ptr<BoardRunner> runner;
  if (options.run.run) {
    runner = std::make_unique<BoardRunner>(options.run, view, options.quiet);
    if (const char* failed = runner->Open()) return Fail(failed);
  }
  if (!options.link.empty()) {
    struct stat info {};
    if (lstat(options.link.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
      unlink(options.link.c_str());
    if (symlink(slavePath, options.link.c_str()) != 0) return Fail(options.link.c_str());
  }
  int record = -1;
  if (!options.record.empty()) {
    record = open(options.record.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (record < 0) return Fail(options.record.c_str());
  }

  sigset_t stopSignals;
  sigset_t whileWaiting;
  sigemptyset(&stopSignals);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    sigaddset(&stopSignals, signal);
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigaction(signal, &action, nullptr);
  }
  sigprocmask(SIG_BLOCK, &stopSignals, &whileWaiting);
  // Whoever started it may stop reading its standard output.
  signal(SIGPIPE, SIG_IGN);

  std::printf("%s\n", slavePath);
  std::fflush(stdout);

  pid_t zarn = -1;
  bool zarnFailed = false;
  // Kept aside while the view owns the terminal, shown should the program fail.
  const int zarnOutput =
      options.withZarn && runner != nullptr && TerminalView::OnTerminal() ? ZarnOutput() : -1;
  if (options.withZarn) {
    std::string refusal;
    zarn = StartZarnOnPort(slavePath, zarnOutput, refusal);
    if (zarn < 0) {
      std::fprintf(stderr, "zarn-board: cannot start the program in a namespace of its own: %s\n",
                   refusal.c_str());
      PrintSudoSteps(slavePath);
    }
  }
  int exitCode = 0;

  // Where the program did not start, why and the steps to take stay on
  // screen until an upload begins.
  const std::string title = std::string("zarn-board  ") + slavePath;
  bool viewLater = runner != nullptr && options.withZarn && zarn < 0 && TerminalView::OnTerminal();
  if (viewLater) std::fputs("The virtual board shows here once an upload begins.\n", stderr);
  if (runner != nullptr && !viewLater) view.Open(title);
  bool keys = view.IsOpen();

  const double startMs = NowMs();
  Board board(options, master, record, runner.get(), view);
  board.Answer();
  while (stopSignal == 0) {
    int status = 0;
    if (zarn > 0 && waitpid(zarn, &status, WNOHANG) == zarn) {
      zarn = -1;
      exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      // Ctrl-C in the view's terminal reaches the program too.
      zarnFailed = exitCode != 0 && !(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
      break;
    }
    pollfd entries[2] = {{master, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    const int waitMs = runner != nullptr ? runner->Tick(NowMs() - startMs) : kWakeMs;
    const timespec wake{0, waitMs * 1000000L};
    const int ready = ppoll(entries, keys ? 2 : 1, &wake, &whileWaiting);
    const double nowMs = NowMs() - startMs;
    // The program asks for exclusive use at every open, and exclusive use
    // outlives its close while the terminal lives on: without this a plain
    // user's second "Run" would find the port busy.
    ioctl(slave, TIOCNXCL);
    if (ready < 0 && errno != EINTR) return Fail("poll");
    if (ready <= 0) {
      board.Quiet(nowMs);
      continue;
    }
    std::uint8_t bytes[64];
    if ((entries[0].revents & POLLIN) != 0) {
      const ssize_t count = read(master, bytes, sizeof bytes);
      if (count > 0 && viewLater) {
        viewLater = false;
        keys = view.Open(title);
      }
      if (count > 0) board.Received(bytes, count, nowMs);
    }
    if (keys && (entries[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      const ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
      keys = count > 0 || (count < 0 && errno == EINTR);
      if (count > 0) runner->Typed(bytes, static_cast<std::size_t>(count));
    }
  }

  if (zarn > 0) {
    kill(zarn, SIGTERM);
    waitpid(zarn, nullptr, 0);
  }
  if (!options.link.empty()) unlink(options.link.c_str());
  if (record >= 0) close(record);
  close(slave);
  close(master);
  view.Close();
  if (zarnFailed && zarnOutput >= 0) PrintZarnEnd(zarnOutput, exitCode);
  if (zarnOutput >= 0) close(zarnOutput);
  return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  const int parsed = Parse(argc, argv, options);
  if (parsed != 0) return parsed < 0 ? 0 : parsed;
  return Run(options);
}
