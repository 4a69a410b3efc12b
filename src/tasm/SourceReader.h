#pragma once

#include "FileLoader.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tasm {

// One physical line of a source or include file.
struct SourceLine {
  std::string_view text;    // without its line end (LF or CR LF)
  bool terminated = false;  // false for a last line without line end or one cut by NUL
  int number = 0;           // 1-based, within its own file
  int depth = 0;            // 0 for the main file, 1 inside an include, ...
  const std::string* file = nullptr;
};

// Reads lines from the main file and the files it includes, innermost first.
class SourceReader {
 public:
  static constexpr int kMaxDepth = 8;
  // What the files that includes reach in one pass may hold together, so
  // that a wide or deep tree of includes cannot multiply the work.
  static constexpr std::size_t kMaxIncluded = 16 * 1024 * 1024;

  enum class Inclusion {
    Started,
    Unopenable,
    Recursive,  // a file being read already, under whatever name
    OverLimit,  // it would take the included text over kMaxIncluded
  };

  explicit SourceReader(const FileLoader& loader) : loader_(loader) {}

  // Starts over at the main file; false when it cannot be opened.
  bool Start(const std::string& mainFile);
  // Continues in `name` until it ends, when it may.
  Inclusion Include(const std::string& name);
  bool Next(SourceLine& line);
  int Depth() const { return static_cast<int>(frames_.size()) - 1; }
  // Lines read so far from the main file.
  int MainLines() const { return mainLines_; }

 private:
  struct Frame {
    const std::string* name;
    const SourceFile* file;
    std::size_t pos;
    int line;
  };
  using Entry = std::pair<const std::string, std::optional<SourceFile>>;

  const Entry* Cached(const std::string& name);
  void Push(const Entry* entry) { frames_.push_back({&entry->first, &*entry->second, 0, 0}); }

  const FileLoader& loader_;
  std::map<std::string, std::optional<SourceFile>> cache_;
  std::vector<Frame> frames_;
  std::size_t included_ = 0;
  int mainLines_ = 0;
};

}  // namespace tasm
