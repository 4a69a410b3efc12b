#include "Symbols.h"

#include "Text.h"

#include <algorithm>

namespace tasm {

std::string SymbolTable::Qualify(std::string_view name) const {
  if (!name.empty() && name[0] == localChar_) return module_ + "." + std::string(name);
  return std::string(name);
}

std::string SymbolTable::Key(const std::string& qualified) const {
  return ignoreCase_ ? Upper(qualified) : qualified;
}

const std::int32_t* SymbolTable::Find(std::string_view name, int above) const {
  auto found = entries_.find(Key(Qualify(name)));
  return found == entries_.end() || found->second.line >= above ? nullptr : &found->second.value;
}

bool SymbolTable::Define(std::string_view name, std::int32_t value, int line) {
  std::string qualified = Qualify(name);
  return entries_.emplace(Key(qualified), Entry{qualified, value, line}).second;
}

void SymbolTable::Set(std::string_view name, std::int32_t value) {
  std::string qualified = Qualify(name);
  Entry& entry = entries_[Key(qualified)];
  entry.name = qualified;
  entry.value = value;
}

std::vector<std::pair<std::string, std::int32_t>> SymbolTable::Sorted() const {
  std::vector<std::pair<std::string, std::int32_t>> all;
  all.reserve(entries_.size());
  for (const auto& [key, entry] : entries_) all.emplace_back(entry.name, entry.value);
  std::sort(all.begin(), all.end());
  return all;
}

}  // namespace tasm
