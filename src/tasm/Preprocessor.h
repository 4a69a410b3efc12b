#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tasm {

// #define/#defcont macros, #ifdef/#ifndef/#if/#else/#endif and #include,
// line by line. Directives may start with '#' or '.'.
class Preprocessor {
 public:
  enum class Kind {
    Code,       // text: the code part of the line, macros expanded
    Directive,  // a preprocessor line, listed only
    Skipped,    // inside a false conditional
    Include,    // text: the file to read next
  };
  struct Result {
    Kind kind = Kind::Code;
    std::string text;
    std::vector<std::string> errors;
  };
  // Evaluates an #if expression (macros already expanded).
  using Evaluate = std::function<std::int32_t(std::string_view)>;

  // How much longer than its source a line may grow by expansion.
  static constexpr std::size_t kMaxExpansion = 16 * 1024;

  // Forgets every macro and open conditional, then defines `predefined`.
  void Reset(const std::vector<std::pair<std::string, std::string>>& predefined);
  Result Process(std::string_view line, const Evaluate& evaluate);
  // False inside a conditional branch that is not assembled.
  bool Active() const { return conditions_.empty() || conditions_.back().active; }
  // Conditionals opened less those closed; an extra #endif makes it negative.
  int Balance() const { return balance_; }
  // Substitutes macros in `text` by whole names, outside strings: the
  // earliest defined first, again and again while any is left (a macro
  // that names itself only once). Errors go to `errors`.
  std::string Expand(std::string_view text, std::vector<std::string>* errors = nullptr) const;
  // The directive word the last statement began with ("" for none),
  // which the missing-arguments message shows.
  void SetLastWord(std::string word) { lastWord_ = std::move(word); }

 private:
  struct Macro {
    bool takesArguments = false;
    std::vector<std::string> parameters;
    std::string body;
    std::size_t order = 0;         // definition order, the order of expansion
    bool selfReferential = false;  // the body names the macro itself
  };
  using Entry = std::pair<const std::string, Macro>;
  struct Condition {
    bool parentActive;
    bool active;
  };

  void Define(std::string_view rest);
  void OpenCondition(bool holds);
  const Entry* EarliestIn(std::string_view text, const std::vector<const Entry*>& done) const;
  bool ReplaceAll(std::string& text, const Entry& macro, std::size_t limit,
                  std::vector<std::string>* errors) const;
  void Substitute(const Macro& macro, const std::vector<std::string_view>& arguments,
                  std::string& out, std::vector<std::string>* errors) const;

  std::unordered_map<std::string, Macro> macros_;
  std::bitset<256> firstChars_;  // of macro names, to pass other names by quickly
  std::string lastMacro_;
  std::string lastWord_;
  std::vector<Condition> conditions_;
  int balance_ = 0;
};

}  // namespace tasm
