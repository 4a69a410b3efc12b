/*
 * Normalises an instruction's operand text and matches it against a table pattern, collecting the
 * register number and up to two expression fields.
 */
#include "OperandMatch.h"

#include "Text.h"

namespace tasm {

std::string PackOperands(std::string_view operands) {
  std::string packed;
  packed.reserve(operands.size());
  char quote = 0;
  for (char c : operands) {
    // Inside quotes every character is kept, blanks included; an unclosed quote keeps the rest of
    // the text.
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (IsBlank(c)) {
      continue;
    }
    packed += c;
  }
  return packed;
}

static bool RegisterAt(std::string_view text, std::size_t at, char highest, std::uint8_t& reg) {
  // Needs R or r and then a digit from 0 to `highest`; only that digit is read, so whatever
  // follows is left to the caller.
  if (at + 1 >= text.size() || ToUpperAscii(text[at]) != 'R') return false;
  char digit = text[at + 1];
  if (digit < '0' || digit > highest) return false;
  reg = static_cast<std::uint8_t>(digit - '0');
  return true;
}

std::optional<OperandMatch> MatchOperands(std::string_view pattern, std::string_view packed) {
  OperandMatch match;
  std::size_t p = 0;
  std::size_t s = 0;
  while (p < pattern.size()) {
    if (pattern.compare(p, 2, "Rn") == 0) {
      if (!RegisterAt(packed, s, '7', match.reg)) return std::nullopt;
      p += 2;
      s += 2;
    } else if (pattern.compare(p, 3, "@Ri") == 0) {
      if (s >= packed.size() || packed[s] != '@' || !RegisterAt(packed, s + 1, '1', match.reg))
        return std::nullopt;
      p += 3;
      s += 3;
    } else if (pattern[p] == '*') {
      std::size_t end = packed.size();
      if (p + 1 < pattern.size()) {
        // With pattern "*,*" and "12,34", the first field ends at the comma ("12"); the comma
        // literal then matches, and the last field takes "34".
        end = packed.find(pattern[p + 1], s);
        if (end == std::string_view::npos) return std::nullopt;
        // Brackets are the reference's grouping marks: a field
        // holding one cannot be cut off before more operands.
        if (packed.substr(s, end - s).find_first_of("[]") != std::string_view::npos)
          return std::nullopt;
      }
      // A third field still matches but is not stored.
      if (match.count < static_cast<int>(match.expressions.size()))
        match.expressions[match.count++] = packed.substr(s, end - s);
      ++p;
      s = end;
    } else {
      // Pattern literals are compared with the upper-cased operand, so they must be upper case.
      if (s >= packed.size() || ToUpperAscii(packed[s]) != pattern[p]) return std::nullopt;
      ++p;
      ++s;
    }
  }
  if (s != packed.size()) return std::nullopt;
  return match;
}

}  // namespace tasm
