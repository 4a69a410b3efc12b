#pragma once

#include <string_view>
#include <vector>

namespace tasm {

// One statement: `label[:] mnemonic operands`. A label starts in the
// statement's first column; a mnemonic there is taken as a label too. A
// first-column word that cannot start a label is taken as the mnemonic.
struct Statement {
  // Label and mnemonic are read up to this many characters.
  static constexpr std::size_t kMaxToken = 32;

  std::string_view label;
  std::string_view mnemonic;
  std::string_view operands;     // trimmed
  std::string_view rawOperands;  // trimmed on the left only
  // For each token cut at kMaxToken: the text from its start on.
  std::vector<std::string_view> overlong;
};

// Splits the code part of a line at each '\' outside "..." and 'c' constants.
std::vector<std::string_view> SplitStatements(std::string_view code);

// `localChar` starts local labels, so it may start a label as a letter does.
Statement ParseStatement(std::string_view text, char localChar = '_');

// Items of a data directive, split at commas outside "..." and '...'.
std::vector<std::string_view> SplitItems(std::string_view operands);

}  // namespace tasm
