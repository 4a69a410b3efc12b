#include "Text.h"

#include <algorithm>

namespace tasm {

std::string_view TrimLeft(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  return text.substr(i);
}

std::string_view Trim(std::string_view text) {
  text = TrimLeft(text);
  std::size_t n = text.size();
  while (n > 0 && IsBlank(text[n - 1])) --n;
  return text.substr(0, n);
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ToUpperAscii(c);
  return out;
}

std::string Decimal(long value, int width) {
  bool negative = value < 0;
  unsigned long magnitude =
      negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  std::string digits;
  do {
    digits.insert(digits.begin(), char('0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude != 0);
  while (static_cast<int>(digits.size()) < width) digits.insert(digits.begin(), '0');
  return negative ? "-" + digits : digits;
}

std::size_t FindUnquoted(std::string_view text, char wanted, std::size_t from) {
  bool quoted = false;
  for (std::size_t i = from; i < text.size(); ++i) {
    char c = text[i];
    if (quoted) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        quoted = false;
    } else if (c == '"') {
      quoted = true;
    } else if (c == wanted) {
      return i;
    }
  }
  return std::string_view::npos;
}

namespace {

// True for "[label[:]] .db ..." and the other byte and word lists.
bool IsDataLine(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && !IsBlank(line[i]) && line[i] != '.') ++i;
  while (i < line.size() && (IsBlank(line[i]) || line[i] == ':')) ++i;
  std::size_t end = i;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  std::string word = Upper(line.substr(i, end - i));
  return word == ".DB" || word == ".BYTE" || word == ".DW" || word == ".WORD";
}

}  // namespace

std::size_t CodeLength(std::string_view line) {
  std::size_t end = FindUnquoted(line, ';');
  if (end == std::string_view::npos) return line.size();
  if (line.find('\'') > end || !IsDataLine(line)) return end;
  for (std::size_t from = 0; end != std::string_view::npos; end = FindUnquoted(line, ';', from)) {
    if (end == 0 || end + 1 >= line.size() || line[end - 1] != '\'' || line[end + 1] != '\'')
      return end;
    from = end + 1;
  }
  return line.size();
}

}  // namespace tasm
