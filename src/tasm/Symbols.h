#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tasm {

// Labels and equates. Names starting with the local character ('_') are local to the current
// module and are stored as "module._name".
class SymbolTable {
 public:
  explicit SymbolTable(bool ignoreCase = false) : ignoreCase_(ignoreCase) {}

  void SetModule(std::string_view name) { module_ = name; }
  void SetLocalChar(char c) { localChar_ = c; }
  // The name under which `name` is stored in the current module.
  std::string Qualify(std::string_view name) const;
  // `above`: only a label defined on a line before it.
  const std::int32_t* Find(std::string_view name, int above = INT_MAX) const;
  // False, and the old value kept, when the name is taken. `line`: where
  // it is defined, counted over all lines read.
  bool Define(std::string_view name, std::int32_t value, int line);
  // The reference's table holds this many labels and equates.
  static constexpr std::size_t kCapacity = 15000;
  bool Full() const { return entries_.size() >= kCapacity; }
  void Set(std::string_view name, std::int32_t value);
  // Every symbol by name, as written.
  std::vector<std::pair<std::string, std::int32_t>> Sorted() const;

 private:
  struct Entry {
    std::string name;
    std::int32_t value;
    int line;
  };
  std::string Key(const std::string& qualified) const;

  bool ignoreCase_;
  std::string module_ = "noname";
  char localChar_ = '_';
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace tasm
