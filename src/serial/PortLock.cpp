#include "PortLock.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace serial {
namespace {

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The names a lock file may carry: the device's own and, for a link such
// as /dev/serial/by-id/..., the name of the device it leads to.
std::vector<std::string> LockNames(const std::string& device) {
  std::vector<std::string> names{BaseName(device)};
  char resolved[PATH_MAX];
  if (realpath(device.c_str(), resolved) != nullptr && BaseName(resolved) != names.front()) {
    names.push_back(BaseName(resolved));
  }
  return names;
}

// The process a lock file names: ten ASCII digits in the UUCP form, the
// first line in Qt's form, or a binary int in the oldest form.
pid_t LockOwner(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return 0;
  char bytes[64] = {};
  file.read(bytes, sizeof bytes - 1);
  const std::streamsize size = file.gcount();
  // A process number stays below 2^22, so a binary one ends in a zero byte.
  if (size == static_cast<std::streamsize>(sizeof(int)) && bytes[3] == '\0') {
    int binary = 0;
    std::memcpy(&binary, bytes, sizeof binary);
    return binary;
  }
  return static_cast<pid_t>(std::strtol(bytes, nullptr, 10));
}

bool Alive(pid_t pid) {
  if (pid <= 0 || pid == getpid()) return false;
  return kill(pid, 0) == 0 || errno == EPERM;
}

bool UucpLockHeld(const std::string& device, const std::vector<std::string>& lockFolders) {
  for (const std::string& name : LockNames(device)) {
    for (const std::string& folder : lockFolders) {
      if (Alive(LockOwner(folder + "/LCK.." + name))) return true;
    }
  }
  return false;
}

// /proc/locks names each locked file as major:minor:inode of its node.
bool NodeLocked(const std::string& device) {
  struct stat info {};
  if (stat(device.c_str(), &info) != 0) return false;
  char node[64];
  std::snprintf(node, sizeof node, "%02x:%02x:%lu", major(info.st_dev), minor(info.st_dev),
                static_cast<unsigned long>(info.st_ino));
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
      if (word == node) return true;
    }
  }
  return false;
}

bool GetCapabilities(__user_cap_header_struct& header, __user_cap_data_struct (&data)[2]) {
  header = {_LINUX_CAPABILITY_VERSION_3, 0};
  return syscall(SYS_capget, &header, data) == 0;
}

}  // namespace

bool HeldByAnother(const std::string& device, const std::vector<std::string>& lockFolders) {
  return UucpLockHeld(device, lockFolders) || NodeLocked(device);
}

int OpenAsPlainUser(const char* path, int flags) {
  __user_cap_header_struct header{};
  __user_cap_data_struct saved[2] = {};
  const std::uint32_t bit = CAP_TO_MASK(CAP_SYS_ADMIN);
  const int index = CAP_TO_INDEX(CAP_SYS_ADMIN);
  bool lowered = false;
  if (GetCapabilities(header, saved) && (saved[index].effective & bit) != 0) {
    __user_cap_data_struct lower[2] = {saved[0], saved[1]};
    lower[index].effective &= ~bit;
    lowered = syscall(SYS_capset, &header, lower) == 0;
  }
  const int fd = open(path, flags);
  const int error = errno;
  if (lowered) syscall(SYS_capset, &header, saved);
  errno = error;
  return fd;
}

}  // namespace serial
