/*
 * Replaces an output file by writing a temporary beside it and renaming it into place; when that
 * fails, it removes the old file or empties it.
 */
#include "OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "common/FileIo.h"

namespace tasm {

namespace {

// Gone, or at least empty where the folder forbids removing it.
void Discard(const std::string& path) {
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return;
  struct stat info;
  if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
    int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
  }
}

mode_t CreationMode() {
  // umask can only be read by setting it, so the old mask is restored at once; with mask 022 the
  // result is 0644.
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool ReplaceFile(const std::string& path, const std::string& bytes, std::string& error) {
  std::vector<char> temp(path.begin(), path.end());
  const char suffix[] = ".tmpXXXXXX";
  // sizeof counts the terminating NUL, which mkstemp needs.
  temp.insert(temp.end(), suffix, suffix + sizeof suffix);
  int fd = ::mkstemp(temp.data());
  bool ok = fd >= 0;
  int problem = ok ? 0 : errno;
  if (ok) {
    // mkstemp creates the file with mode 0600, so it is widened to what a normal create would
    // give.
    ok = ::fchmod(fd, CreationMode()) == 0 && common::WriteAll(fd, bytes.data(), bytes.size());
    problem = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
      ok = false;
      problem = errno;
    }
    if (ok && ::rename(temp.data(), path.c_str()) != 0) {
      ok = false;
      problem = errno;
    }
    if (!ok) ::unlink(temp.data());
  }
  if (ok) return true;
  Discard(path);
  error = std::strerror(problem);
  return false;
}

}  // namespace tasm
