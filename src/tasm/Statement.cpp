#include "Statement.h"

#include "Text.h"

#include <algorithm>

namespace tasm {

std::vector<std::string_view> SplitStatements(std::string_view code) {
  std::vector<std::string_view> statements;
  // A line end that a macro argument carried in ends a statement too.
  if (!code.empty() && code.back() == '\n') code.remove_suffix(1);
  bool inString = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < code.size(); ++i) {
    char c = code[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '\'') {
      // Only a whole 'c' or '\c' constant protects what it holds.
      if (i + 2 < code.size() && code[i + 2] == '\'')
        i += 2;
      else if (i + 3 < code.size() && code[i + 1] == '\\' && code[i + 3] == '\'')
        i += 3;
    } else if (c == '\\' || c == '\n') {
      statements.push_back(code.substr(start, i - start));
      start = i + 1;
    }
  }
  statements.push_back(code.substr(start));
  return statements;
}

// A token ends at a blank or ':' (a label also at '='), or after
// kMaxToken characters, where the rest is read as the next token.
static std::size_t TokenEnd(std::string_view text, std::size_t at, bool label) {
  std::size_t limit = std::min(text.size(), at + Statement::kMaxToken);
  while (at < limit && !IsBlank(text[at]) && text[at] != ':' && !(label && text[at] == '=')) ++at;
  return at;
}

Statement ParseStatement(std::string_view text, char localChar) {
  Statement statement;
  std::size_t i = 0;
  if (!text.empty() && (IsNameStart(text[0]) || text[0] == localChar) && text[0] != '.') {
    std::size_t end = TokenEnd(text, 0, true);
    statement.label = text.substr(0, end);
    if (end == Statement::kMaxToken) statement.overlong.push_back(text);
    i = end;
    if (i < text.size() && text[i] == ':') ++i;
  }
  while (i < text.size() && IsBlank(text[i])) ++i;
  std::size_t end = (i < text.size() && text[i] == '=') ? i + 1 : TokenEnd(text, i, false);
  statement.mnemonic = text.substr(i, end - i);
  if (statement.mnemonic.size() == Statement::kMaxToken)
    statement.overlong.push_back(text.substr(i));
  if (end < text.size() && text[end] == ':') ++end;
  statement.rawOperands = TrimLeft(text.substr(end));
  statement.operands = Trim(statement.rawOperands);
  return statement;
}

std::vector<std::string_view> SplitItems(std::string_view operands) {
  std::vector<std::string_view> items;
  if (Trim(operands).empty()) return items;
  // The reference's quote tracking: every apostrophe switches char mode,
  // even inside "...", and a quote in char mode only ends that mode, so in
  // "don't", 0 the string never closes and all is one item. A quote right
  // after a backslash switches nothing.
  bool inString = false;
  bool inChar = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < operands.size(); ++i) {
    char c = operands[i];
    bool escaped = i > 0 && operands[i - 1] == '\\';
    if (c == '\'') {
      inChar = !inChar;
    } else if (c == '"' && !escaped) {
      if (inChar)
        inChar = false;
      else
        inString = !inString;
    } else if (c == ',' && !inString && !inChar) {
      items.push_back(Trim(operands.substr(start, i - start)));
      start = i + 1;
    }
  }
  // A comma at the very end adds no item.
  if (!items.empty() && Trim(operands.substr(start)).empty()) return items;
  items.push_back(Trim(operands.substr(start)));
  return items;
}

}  // namespace tasm
