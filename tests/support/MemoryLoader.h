#pragma once

#include "tasm/FileLoader.h"

#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <utility>

// Serves a fixed set of named texts to the assembler, each name a file of its own.
class MemoryLoader : public tasm::FileLoader {
 public:
  explicit MemoryLoader(std::map<std::string, std::string> files) : files_(std::move(files)) {}
  std::optional<tasm::SourceFile> Load(const std::string& name) const override {
    auto found = files_.find(name);
    if (found == files_.end()) return std::nullopt;
    auto index = static_cast<std::uint64_t>(std::distance(files_.begin(), found));
    return tasm::SourceFile{found->second, {0, index}};
  }

 private:
  std::map<std::string, std::string> files_;
};
