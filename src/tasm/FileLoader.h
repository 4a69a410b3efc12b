#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace tasm {

struct SourceFile {
  std::string text;
  // The same for every name of one file: device and inode on disk.
  std::pair<std::uint64_t, std::uint64_t> identity;
};

// Where source files come from: the disk for the program, memory for tests.
class FileLoader {
 public:
  virtual ~FileLoader() = default;
  // The whole file; nullopt when it cannot be opened.
  virtual std::optional<SourceFile> Load(const std::string& name) const = 0;
};

// Opens names as given, so relative names resolve against the working
// directory. Only regular files load; a folder, FIFO or device does not.
class DiskLoader : public FileLoader {
 public:
  // Larger files count as unreadable: a source never needs this much.
  static constexpr std::size_t kMaxFileSize = 16 * 1024 * 1024;

  // Relative names resolve against `folder` when one is given.
  explicit DiskLoader(std::string folder = {}) : folder_(std::move(folder)) {}
  std::optional<SourceFile> Load(const std::string& name) const override;

 private:
  std::string folder_;
};

}  // namespace tasm
