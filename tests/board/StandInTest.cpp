/*
 * Checks how board::RunStandIn cleans up. A start fails when a record, link or trace path cannot
 * be created; it must then return 1, print one message and leave the scratch folder exactly as it
 * was. A run can also end by a stop signal or a failing poll; afterwards the program it started
 * must have been reaped and the link removed. ScriptedSystem overrides Wait and StartProgram of
 * board::System to cause those ends. A last test closes each standard descriptor in a child and
 * checks that KeepStandardDescriptors stops a pseudo-terminal from landing on it.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "board/Owners.h"
#include "board/StandIn.h"
#include "board/TerminalModes.h"
#include "ScratchFolder.h"
#include "TableRows.h"

namespace {

using Files = std::map<std::string, std::string>;

// Every file in the folder, with its bytes; a link shows as "-> target".
Files FilesIn(const ScratchFolder& folder) {
  Files files;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    const std::string name = entry.path().filename();
    // A link is read as its target, not followed, so a link whose target is missing still shows
    // and is compared.
    files[name] = entry.is_symlink() ? "-> " + std::filesystem::read_symlink(entry.path()).string()
                                     : folder.Read(name);
  }
  return files;
}

// The arguments with {} as the scratch folder.
std::vector<std::string> InFolder(std::vector<std::string> arguments, const ScratchFolder& folder) {
  // Only the first "{}" in each argument is replaced.
  for (std::string& argument : arguments) {
    const std::size_t at = argument.find("{}");
    if (at != std::string::npos) argument.replace(at, 2, folder.Path());
  }
  return arguments;
}

// before is both what the folder holds before the run and what it must still hold after it.
struct FailedStart {
  const char* name;
  std::vector<std::string> arguments;
  Files before;
  const char* message;
};
void PrintTo(const FailedStart& row, std::ostream* out) { *out << row.name; }

class FailedStarts : public ::testing::TestWithParam<FailedStart> {};

TEST_P(FailedStarts, LeaveNothingBehind) {
  const FailedStart& c = GetParam();
  ScratchFolder folder;
  for (const auto& [name, bytes] : c.before) folder.Write(name, bytes);
  board::BoardOptions options;
  std::string bad;
  // The arguments must parse, so each failure comes from the run itself rather than from the
  // options.
  ASSERT_TRUE(board::ParseOptions(InFolder(c.arguments, folder), options, bad)) << bad;
  board::System system;
  testing::internal::CaptureStderr();
  EXPECT_EQ(board::RunStandIn(options, system), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
  // Comparing with before shows that no log, trace or link was left behind and that old files kept
  // their bytes.
  EXPECT_EQ(FilesIn(folder), c.before);
}

// Every failing path sits under /no/such/dir, so opening it fails with "No such file or
// directory". In NoLinkOldFilesKeepTheirBytes the uart and trace files already exist, and a
// failing link must not truncate or replace them.
INSTANTIATE_TEST_SUITE_P(
    Runs, FailedStarts,
    ::testing::Values(FailedStart{"NoRecordNoLink",
                                  {"--link", "{}/link", "--record", "/no/such/dir/x"},
                                  {},
                                  "zarn-board: /no/such/dir/x: No such file or directory\n"},
                      FailedStart{"NoRecordNoNewLogsNorLink",
                                  {"--run", "--uart-log", "{}/uart", "--trace", "{}/trace",
                                   "--link", "{}/link", "--record", "/no/such/dir/x"},
                                  {},
                                  "zarn-board: /no/such/dir/x: No such file or directory\n"},
                      FailedStart{"NoLinkOldFilesKeepTheirBytes",
                                  {"--run", "--uart-log", "{}/uart", "--trace", "{}/trace",
                                   "--record", "{}/record", "--link", "/no/such/dir/link"},
                                  {{"uart", "old log"}, {"trace", "old trace"}},
                                  "zarn-board: /no/such/dir/link: No such file or directory\n"},
                      FailedStart{
                          "NoTraceNoNewLog",
                          {"--run", "--uart-log", "{}/uart", "--trace", "/no/such/dir/trace"},
                          {},
                          "zarn-board: /no/such/dir/trace: No such file or directory\n"}),
    RowName);

// A machine whose program is a child that waits to be ended, and whose
// waits fail or end the run with a stop signal.
class ScriptedSystem : public board::System {
 public:
  int Wait(pollfd* entries, nfds_t count, int timeoutMs, const sigset_t* mask) override {
    // With failWith set, the wait fails as poll would with that errno and never reaches the real
    // wait.
    if (failWith != 0) {
      errno = failWith;
      return -1;
    }
    // The signal is raised just before the real wait, so the run ends through its stop-signal path
    // with exit code 0.
    kill(getpid(), SIGTERM);  // taken in the wait, as from outside
    return System::Wait(entries, count, timeoutMs, mask);
  }
  pid_t StartProgram(const std::string&, int, std::string&) override {
    // The child stands in for the program, and its pid is kept so the test can check that it was
    // reaped.
    program = fork();
    if (program == 0) {
      sigset_t none;
      sigemptyset(&none);
      // The child takes the default SIGTERM action and no blocked signals, so ending it does kill
      // it whatever handler or mask fork carried over.
      signal(SIGTERM, SIG_DFL);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      // Holds no pipe of the test's, and ends by itself should nobody end it.
      const int nowhere = open("/dev/null", O_WRONLY);
      dup2(nowhere, STDOUT_FILENO);
      dup2(nowhere, STDERR_FILENO);
      sleep(60);
      // _exit keeps the child from running the test process's exit handlers or flushing its copied
      // stdio buffers.
      _exit(0);
    }
    return program;
  }

  // 0 lets waits go through to the real one; program stays -1 until StartProgram forks.
  int failWith = 0;
  pid_t program = -1;
};

TEST(StandIn, EveryEndEndsTheProgramItStartedAndRemovesTheLink) {
  const struct {
    int failWith;
    int exitCode;
    const char* message;
  } ends[] = {{0, 0, ""}, {EIO, 1, "zarn-board: poll: Input/output error\n"}};
  for (const auto& end : ends) {
    ScratchFolder folder;
    board::BoardOptions options;
    // With withZarn set, RunStandIn starts a program, as the ASSERT_GT on program below needs;
    // quiet is set because the signal end must leave stderr empty.
    options.withZarn = true;
    options.quiet = true;
    options.link = folder.Path("link");
    ScriptedSystem system;
    system.failWith = end.failWith;
    testing::internal::CaptureStderr();
    EXPECT_EQ(board::RunStandIn(options, system), end.exitCode);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), end.message);
    ASSERT_GT(system.program, 0);
    // Already waited for: no longer a child of this process.
    EXPECT_EQ(waitpid(system.program, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    struct stat info {};
    // lstat is used rather than stat, so even a link whose target is gone is found.
    EXPECT_NE(lstat(options.link.c_str(), &info), 0);
  }
}

// Started with standard input closed, the terminal's master must not become
// descriptor 0 and be read as the keys.
TEST(StandIn, NothingIsOpenedOntoAClosedStandardDescriptor) {
  // Each of descriptors 0, 1 and 2 is closed in turn, inside a forked child so the test process
  // keeps its own.
  for (int closed = 0; closed <= 2; ++closed) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(closed);
      board::KeepStandardDescriptors();
      board::PseudoTerminal terminal;
      std::string failed;
      struct stat shown {
      }, null{};
      // Passing needs master and slave above 2, the closed descriptor now on the same device as
      // /dev/null, and TerminalModes::Available returning false.
      const bool good = terminal.Open(failed) && terminal.Master() > 2 && terminal.Slave() > 2 &&
                        fstat(closed, &shown) == 0 && stat("/dev/null", &null) == 0 &&
                        shown.st_rdev == null.st_rdev && !board::TerminalModes::Available();
      // The result goes back as the exit status, since gtest expectations in the child would not
      // reach the parent.
      _exit(good ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "descriptor " << closed;
  }
}

}  // namespace
