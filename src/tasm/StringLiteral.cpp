#include "StringLiteral.h"

#include "Text.h"

#include <algorithm>

namespace tasm {

static char Escaped(char c) {
  switch (c) {
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'b': return '\b';
    case 'f': return '\f';
    default: return c;
  }
}

namespace {

StringLiteral Read(std::string_view text, std::size_t from, bool stopAtNul, QuoteRule rule) {
  StringLiteral literal;
  std::size_t i = from;
  while (i < text.size()) {
    char c = text[i++];
    if (c == '\0' && stopAtNul) break;
    if (c == '"' && (rule == QuoteRule::NotEscaped || !(i >= 2 && text[i - 2] == '\\'))) {
      literal.terminated = true;
      break;
    }
    if (c != '\\' || i >= text.size()) {
      literal.bytes += c;
      continue;
    }
    if (IsDigit(text[i])) {
      // Always three characters, whatever they are; past the end counts as 0.
      int value = 0;
      for (int n = 0; n < 3; ++n, ++i)
        value = value * 8 + ((i < text.size() ? text[i] : '\0') - '0');
      i = std::min(i, text.size());
      literal.bytes += static_cast<char>(value & 0xFF);
    } else {
      literal.bytes += Escaped(text[i++]);
    }
  }
  literal.length = i;
  return literal;
}

}  // namespace

StringLiteral ReadStringLiteral(std::string_view text, QuoteRule rule) {
  return Read(text, 1, false, rule);
}

StringLiteral ReadStringInBuffer(std::string_view buffer, std::size_t from, QuoteRule rule) {
  return Read(buffer, from, true, rule);
}

}  // namespace tasm
