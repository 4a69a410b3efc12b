#pragma once

#include "FileLoader.h"
#include "Image.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tasm {

struct Options {
  std::uint8_t fill = 0;                                     // -f: gap byte
  bool ignoreCase = false;                                   // -i: labels in any case
  bool labelTable = false;                                   // -l
  bool hexTable = false;                                     // -h
  std::vector<std::pair<std::string, std::string>> defines;  // -d NAME[=text]
};

struct Result {
  bool sourceOpened = true;
  // An include file that could not be opened: the assembly stopped there.
  std::optional<std::string> unopenedInclude;
  // An include that would take the included text over its limit: stopped there too.
  std::optional<std::string> oversizedInclude;
  int errors = 0;
  Image image;
  std::string listing;
  std::string console;  // what goes to standard output
  std::vector<std::pair<std::string, std::int32_t>> symbols;
};

// Assembles `source` in two passes. The listing and console text are
// complete, errors included; nothing is written to disk.
Result Assemble(const std::string& source, const FileLoader& loader, const Options& options = {});

}  // namespace tasm
