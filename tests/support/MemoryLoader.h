#pragma once

#include "tasm/FileLoader.h"

#include <map>
#include <optional>
#include <string>
#include <utility>

// Serves a fixed set of named texts to the assembler.
class MemoryLoader : public tasm::FileLoader {
 public:
  explicit MemoryLoader(std::map<std::string, std::string> files) : files_(std::move(files)) {}
  std::optional<std::string> Load(const std::string& name) const override {
    auto found = files_.find(name);
    if (found == files_.end()) return std::nullopt;
    return found->second;
  }

 private:
  std::map<std::string, std::string> files_;
};
