#include "FileLoader.h"

#include <sys/stat.h>

#include <algorithm>
#include <utility>

#include "common/FileIo.h"

namespace tasm {

std::optional<SourceFile> DiskLoader::Load(const std::string& name) const {
  std::string path =
      folder_.empty() || (!name.empty() && name[0] == '/') ? name : folder_ + "/" + name;
  // Anything but a regular file counts as a file that cannot be opened.
  const common::UniqueFd file = common::OpenRegularFile(path.c_str());
  if (!file) return std::nullopt;
  std::string text;
  struct stat info {};
  // Device and inode tell the file apart from others, whatever its name.
  if (::fstat(file.Get(), &info) != 0) return std::nullopt;
  text.reserve(std::min(static_cast<std::size_t>(info.st_size), kMaxFileSize));
  char buffer[65536];
  for (;;) {
    const ssize_t n = common::ReadSome(file.Get(), buffer, sizeof buffer);
    if (n < 0 || text.size() + static_cast<std::size_t>(n) > kMaxFileSize) return std::nullopt;
    if (n == 0) return SourceFile{std::move(text), {info.st_dev, info.st_ino}};
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace tasm
