#pragma once

#include <string>
#include <string_view>

namespace tasm {

struct StringLiteral {
  std::string bytes;       // escapes decoded
  std::size_t length = 0;  // characters taken, quotes included
  bool terminated = false;
};

// Which quote ends a string.
enum class QuoteRule {
  NotAfterBackslash,  // none right after a backslash, so "a\\" runs on (.text, .title)
  NotEscaped,         // any that no escape takes, so "a\\" ends (data items)
};

// Reads a double-quoted string at the start of `text` (text[0] is the quote).
// Escapes: \n \r \t \b \f \\ \" \' and a digit, which starts a
// three-character octal escape.
StringLiteral ReadStringLiteral(std::string_view text,
                                QuoteRule rule = QuoteRule::NotAfterBackslash);

// The same from `from` on, where a NUL byte ends the text unless an octal
// escape swallows it: then the bytes after it are read on, as the
// reference reads on into what an earlier, longer line left in its buffer.
StringLiteral ReadStringInBuffer(std::string_view buffer, std::size_t from,
                                 QuoteRule rule = QuoteRule::NotAfterBackslash);

}  // namespace tasm
