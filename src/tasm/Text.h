#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/Hex.h"

namespace tasm {

// Blank as the assembler sees it: space, tab and stray control blanks.
inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

inline bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

inline bool IsHexDigit(char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// First character of a label or macro name.
inline bool IsNameStart(char c) { return IsLetter(c) || c == '_' || c == '.'; }

// Following characters of a label or macro name; '.' allows names like P1.0.
inline bool IsNameChar(char c) { return IsNameStart(c) || IsDigit(c); }

inline char ToUpperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

std::string_view Trim(std::string_view text);
std::string_view TrimLeft(std::string_view text);
std::string Upper(std::string_view text);

// Number in decimal, at least `width` digits with leading zeros.
std::string Decimal(long value, int width = 0);
// Numbers in hex: HexUpper(value, width) with at least `width` digits,
// HexLower(value) without leading zeros.
using common::HexLower;
using common::HexUpper;

// Where `wanted` first stands outside a double-quoted string (in which a
// backslash escapes the next character); npos if nowhere. Single quotes
// protect nothing, as in the reference: `';'` starts a comment.
std::size_t FindUnquoted(std::string_view text, char wanted, std::size_t from = 0);

// Length of the code part of a line: up to the first unquoted ';'. Data
// directives read 'c' constants whole, so there `';'` is no comment.
std::size_t CodeLength(std::string_view line);

}  // namespace tasm
