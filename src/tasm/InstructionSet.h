#pragma once

#include "InstructionTable.h"

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tasm {

// The built-in 8051 rows and those that .addinstr adds, which stay for the
// rest of the assembly, both passes.
class InstructionSet {
 public:
  // The rows of an upper-case mnemonic; added rows come after built-in ones.
  InstructionRows RowsFor(std::string_view mnemonic) const;
  // `.addinstr NAME PATTERN OPCODE SIZE RULE CLASS`; a malformed one adds nothing.
  void Add(std::string_view operands);

 private:
  std::deque<std::string> texts_;
  std::unordered_map<std::string, std::vector<Instruction>> added_;
};

}  // namespace tasm
