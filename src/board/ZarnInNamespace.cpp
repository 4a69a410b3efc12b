#include "ZarnInNamespace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/FileIo.h"
#include "common/ProgramPath.h"
#include "common/SerialDeviceNames.h"

namespace board {
namespace {

// Reasons travel back to the parent through a pipe, as the child's only
// words before it becomes the program.
void Report(int channel, const std::string& reason) {
  // errno is read before write can change it; _exit leaves the parent's stdio buffers and exit
  // handlers alone.
  const std::string text = reason + ": " + std::strerror(errno);
  (void)!write(channel, text.data(), text.size());
  _exit(127);
}

bool WriteFile(const char* path, const std::string& text) {
  const common::UniqueFd file(open(path, O_WRONLY | O_CLOEXEC));
  return file && common::WriteAll(file.Get(), text.data(), text.size());
}

// The old /dev stays reachable under oldDev, a path through an open folder.
void BindEntry(int channel, const std::string& oldDev, const std::string& name,
               unsigned char type) {
  const std::string from = oldDev + "/" + name;
  const std::string to = "/dev/" + name;
  if (type == DT_LNK) {
    char target[PATH_MAX];
    // One byte is kept back for the terminator readlink does not write; a link that cannot be read
    // is skipped.
    const ssize_t size = readlink(from.c_str(), target, sizeof target - 1);
    if (size < 0) return;
    target[size] = '\0';
    if (symlink(target, to.c_str()) != 0) Report(channel, "symlink " + to);
    return;
  }
  if (type == DT_DIR) {
    if (mkdir(to.c_str(), 0755) != 0) Report(channel, "mkdir " + to);
  } else {
    // Entries of any other type, devices and sockets among them, get an empty file to bind onto.
    const int node = open(to.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (node < 0) Report(channel, "create " + to);
    close(node);
  }
  // Nodes that cannot be bound (a socket of another user) stay empty.
  mount(from.c_str(), to.c_str(), nullptr, MS_BIND | MS_REC, nullptr);
}

void MakeDev(int channel, const std::string& terminal) {
  const int oldDevFolder = open("/dev", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (oldDevFolder < 0) Report(channel, "open /dev");
  // Once tmpfs covers /dev, the old entries stay reachable through this open folder's /proc path.
  const std::string oldDev = "/proc/self/fd/" + std::to_string(oldDevFolder);
  std::string terminalSource = terminal;
  // A terminal under /dev is taken from the old /dev: "/dev/pts/3" becomes oldDev + "/pts/3".
  if (terminal.compare(0, 5, "/dev/") == 0) terminalSource = oldDev + terminal.substr(4);

  if (mount("zarn-dev", "/dev", "tmpfs", MS_NOSUID, "mode=755") != 0)
    Report(channel, "mount tmpfs on /dev");
  // A duplicate, as closedir closes the descriptor it is given and oldDevFolder is still needed
  // for fstatat and the paths.
  DIR* entries = fdopendir(dup(oldDevFolder));
  if (entries == nullptr) Report(channel, "read /dev");
  while (const dirent* entry = readdir(entries)) {
    const std::string name = entry->d_name;
    // Names IsSerialDeviceName accepts are left out; ttyUSB0 is then made anew for the terminal.
    if (name == "." || name == ".." || common::IsSerialDeviceName(name)) continue;
    unsigned char type = entry->d_type;
    struct stat info {};
    if (type == DT_UNKNOWN &&
        fstatat(oldDevFolder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
      // Where the folder does not report types, lstat decides; anything not a link or folder
      // counts as a file.
      type = S_ISLNK(info.st_mode) ? DT_LNK : S_ISDIR(info.st_mode) ? DT_DIR : DT_REG;
    }
    BindEntry(channel, oldDev, name, type);
  }
  closedir(entries);
  const int port = open("/dev/ttyUSB0", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (port < 0) Report(channel, "create /dev/ttyUSB0");
  close(port);
  if (mount(terminalSource.c_str(), "/dev/ttyUSB0", nullptr, MS_BIND, nullptr) != 0) {
    Report(channel, "bind " + terminal + " to /dev/ttyUSB0");
  }
  close(oldDevFolder);
}

// A user namespace where the user stays who they are; root in a chroot,
// where the kernel gives none, gets a mount namespace alone.
void EnterNamespace(int channel, uid_t uid, gid_t gid) {
  if (unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
    // Writing "deny" to setgroups must come before gid_map for an unprivileged process; each map
    // sends one id to itself.
    if (!WriteFile("/proc/self/setgroups", "deny") ||
        !WriteFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
        !WriteFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1")) {
      Report(channel, "map the user into the namespace");
    }
    return;
  }
  // Kept so that the message reports why the user namespace was refused, not the later call's
  // error.
  const int refusal = errno;
  if (geteuid() != 0 || unshare(CLONE_NEWNS) != 0) {
    errno = refusal;
    Report(channel, "the kernel refuses a user namespace");
  }
  // Only private mounts keep the machine unchanged.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 &&
      mount(nullptr, "/dev", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    errno = refusal;
    Report(channel, "no user namespace, and neither / nor /dev is a mount point to keep private");
  }
}

}  // namespace

pid_t StartZarnOnPort(const std::string& terminal, int output, std::string& refusal) {
  const std::string program = common::FindProgram("zarn", common::OwnFolder());
  // Read in the parent, outside the new namespace, where they are the ids the maps need.
  const uid_t uid = getuid();
  const gid_t gid = getgid();
  int channel[2];
  // Close-on-exec: a successful exec closes the child's write end, so the parent's read sees end
  // of file.
  if (pipe2(channel, O_CLOEXEC) != 0) {
    refusal = std::string("pipe: ") + std::strerror(errno);
    return -1;
  }
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    // The program gets the signals as a program started from a shell does.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    const int nowhere = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (nowhere >= 0) dup2(nowhere, STDIN_FILENO);
    if (output >= 0) {
      dup2(output, STDOUT_FILENO);
      dup2(output, STDERR_FILENO);
    }
    EnterNamespace(channel[1], uid, gid);
    MakeDev(channel[1], terminal);
    if (program.empty()) {
      errno = ENOENT;
    } else {
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    }
    Report(channel[1], "start " + (program.empty() ? std::string("zarn") : program));
  }
  // The parent's write end must close before the read, or the read would never see the end.
  close(channel[1]);
  if (child < 0) {
    refusal = std::string("fork: ") + std::strerror(errno);
    close(channel[0]);
    return -1;
  }
  // The pipe closes unread when the program starts.
  char text[512];
  // Reasons past 512 bytes are cut; a read of 0 means the exec succeeded.
  const ssize_t size = read(channel[0], text, sizeof text);
  close(channel[0]);
  if (size > 0) {
    refusal.assign(text, static_cast<std::size_t>(size));
    // The child has already exited with 127; waiting reaps it.
    waitpid(child, nullptr, 0);
    return -1;
  }
  return child;
}

int ZarnOutput() {
  const int output = memfd_create("zarn-output", MFD_CLOEXEC);
  // Without a memory file, output goes to /dev/null and nothing is shown at the end.
  return output >= 0 ? output : open("/dev/null", O_WRONLY | O_CLOEXEC);
}

void PrintZarnEnd(int output, int status) {
  std::fprintf(stderr, "zarn-board: the program ended with status %d\n", status);
  // Flushed so the status line comes before the output written straight to the descriptor.
  std::fflush(stderr);
  constexpr off_t kMostBytes = 4096;
  const off_t size = lseek(output, 0, SEEK_END);
  if (size <= 0) return;
  // Only the last 4096 bytes: of 10000, from byte 5904 on; pread leaves the file offset as it is.
  const off_t from = size > kMostBytes ? size - kMostBytes : 0;
  char text[kMostBytes];
  const ssize_t count = pread(output, text, sizeof text, from);
  if (count > 0) common::WriteAll(STDERR_FILENO, text, static_cast<std::size_t>(count));
}

void PrintSudoSteps(const std::string& terminal) {
  // The steps a user can take by hand when no namespace can be made; %s is the terminal's path.
  std::fprintf(stderr,
               "Without a namespace, make the stand-in's terminal a serial device by hand,\n"
               "in another terminal (touch only if there is no /dev/ttyUSB0):\n"
               "    sudo touch /dev/ttyUSB0\n"
               "    sudo mount --bind %s /dev/ttyUSB0\n"
               "    zarn\n"
               "and afterwards undo it (rm only what touch made):\n"
               "    sudo umount /dev/ttyUSB0\n"
               "    sudo rm /dev/ttyUSB0\n"
               "The stand-in keeps running here until Ctrl+C.\n",
               terminal.c_str());
}

}  // namespace board
