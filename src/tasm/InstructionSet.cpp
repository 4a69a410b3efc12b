/*
 * Looks up instruction rows in the built-in table, or, once .addinstr has named a mnemonic, in a
 * private copy of its built-in rows with the added rows appended. Add checks every field it reads
 * before storing anything.
 */
#include "InstructionSet.h"

#include "Text.h"

namespace tasm {

namespace {

std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (true) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i >= text.size()) return out;
    std::size_t start = i;
    while (i < text.size() && !IsBlank(text[i])) ++i;
    out.push_back(text.substr(start, i - start));
  }
}

// Digits past the radix, letters above F included, fail, as does an empty field.
bool Number(std::string_view text, unsigned radix, unsigned& value) {
  if (text.empty()) return false;
  value = 0;
  for (char c : text) {
    unsigned digit = IsDigit(c)      ? unsigned(c - '0')
                     : IsHexDigit(c) ? unsigned(ToUpperAscii(c) - 'A' + 10)
                                     : 99;
    if (digit >= radix) return false;
    value = value * radix + digit;
  }
  return true;
}

}  // namespace

InstructionRows InstructionSet::RowsFor(std::string_view mnemonic) const {
  if (!added_.empty()) {
    auto found = added_.find(std::string(mnemonic));
    if (found != added_.end())
      return {found->second.data(), found->second.data() + found->second.size()};
  }
  return tasm::RowsFor(mnemonic);
}

void InstructionSet::Add(std::string_view operands) {
  // Only four fields are read: name, pattern, hex opcode and decimal size; FOO *,* 1234 3 adds
  // opcode 0x1234 of size 3.
  std::vector<std::string_view> fields = Words(operands);
  unsigned opcode = 0;
  unsigned size = 0;
  if (fields.size() < 4 || !Number(fields[2], 16, opcode) || !Number(fields[3], 10, size) ||
      opcode > 0xFFFF || size == 0 || size > 8)
    return;
  std::string name = Upper(fields[0]);
  std::string pattern = Upper(fields[1]);
  auto found = added_.find(name);
  if (found == added_.end()) {
    InstructionRows builtIn = tasm::RowsFor(name);
    found = added_.emplace(name, std::vector<Instruction>(builtIn.begin, builtIn.end)).first;
  }
  for (const Instruction& row : found->second) {
    // A pattern equal to an existing one, built-in rows included, adds nothing.
    if (row.operands == pattern) return;
  }
  // deque::emplace_back never moves earlier elements, so the c_str pointers kept in rows stay
  // valid.
  const char* mnemonic = texts_.emplace_back(name).c_str();
  const char* operandText = texts_.emplace_back(pattern).c_str();
  found->second.push_back({mnemonic, operandText, static_cast<std::uint16_t>(opcode),
                           static_cast<std::uint8_t>(size), Encoding::Added});
}

}  // namespace tasm
