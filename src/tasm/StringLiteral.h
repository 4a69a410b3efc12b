#pragma once

#include <string>
#include <string_view>

namespace tasm {

struct StringLiteral {
  std::string bytes;       // escapes decoded
  std::size_t length = 0;  // characters taken, quotes included
  bool terminated = false;
};

// Reads a double-quoted string at the start of `text` (text[0] is the quote).
// Escapes: \n \r \t \b \f \\ \" \' and a digit, which starts a
// three-character octal escape. A quote
// right after any backslash does not end the string.
StringLiteral ReadStringLiteral(std::string_view text);

// The same from `from` on, where a NUL byte ends the text unless an octal
// escape swallows it: then the bytes after it are read on, as the
// reference reads on into what an earlier, longer line left in its buffer.
StringLiteral ReadStringInBuffer(std::string_view buffer, std::size_t from);

}  // namespace tasm
