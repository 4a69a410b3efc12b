#include "FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace common {
namespace {

// errno for a file of a kind other than regular; 0 for a regular one.
int KindError(const struct stat& info) {
  if (S_ISREG(info.st_mode)) return 0;
  return S_ISDIR(info.st_mode) ? EISDIR : EACCES;
}

}  // namespace

ssize_t ReadSome(int fd, void* buffer, std::size_t size) {
  ssize_t got;
  do {
    got = ::read(fd, buffer, size);
  } while (got < 0 && errno == EINTR);
  return got;
}

bool WriteAll(int fd, const void* bytes, std::size_t size) {
  const char* at = static_cast<const char*>(bytes);
  while (size > 0) {
    const ssize_t done = ::write(fd, at, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    at += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

UniqueFd OpenRegularFile(const char* path) {
  struct stat info {};
  if (::stat(path, &info) != 0) return UniqueFd();
  if ((errno = KindError(info)) != 0) return UniqueFd();
  // The name may have changed hands between the look and the open.
  UniqueFd file(::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!file) return file;
  const int error = ::fstat(file.Get(), &info) != 0 ? errno : KindError(info);
  if (error == 0) return file;
  file.Reset();
  errno = error;
  return file;
}

}  // namespace common
