/*
 * Runs each source line through conditional assembly and macro handling. Process finds a '#' or
 * '.' directive word and keeps a stack of open conditionals whose top decides whether lines are
 * live. It records #define and #defcont bodies and returns either an include name or the line with
 * its macros expanded. Reset clears all of this state.
 */
#include "Preprocessor.h"

#include "MacroExpansion.h"
#include "Messages.h"
#include "Text.h"

#include <algorithm>

namespace tasm {

namespace {

bool IsPreprocessorWord(const std::string& word) {
  return word == "define" || word == "defcont" || word == "ifdef" || word == "ifndef" ||
         word == "if" || word == "else" || word == "endif" || word == "include";
}

// The directive word of a line such as "  #ifdef X", lower-cased, and what follows it.
bool DirectiveWord(std::string_view line, std::string& word, std::string_view& rest) {
  line = TrimLeft(line);
  // A '#' or '.' followed by no letter still counts, with an empty word, which no directive below
  // matches.
  if (line.size() < 2 || (line[0] != '#' && line[0] != '.')) return false;
  std::size_t end = 1;
  while (end < line.size() && IsLetter(line[end])) ++end;
  word.clear();
  // Only letters reach here, so setting bit 0x20 lower-cases them.
  for (char c : line.substr(1, end - 1)) word += static_cast<char>(c | 0x20);
  rest = Trim(line.substr(end, CodeLength(line.substr(end))));
  return true;
}

}  // namespace

void Preprocessor::Reset(const std::vector<std::pair<std::string, std::string>>& predefined) {
  macros_.clear();
  firstChars_.reset();
  lastMacro_.clear();
  conditions_.clear();
  balance_ = 0;
  for (const auto& [name, body] : predefined) {
    Macro macro;
    macro.body = body;
    macro.order = macros_.size();
    macro.selfReferential = Mentions(body, name);
    // An empty name is dropped, and a repeated name keeps its first body.
    if (!name.empty() && macros_.emplace(name, std::move(macro)).second)
      firstChars_.set(static_cast<unsigned char>(name[0]));
  }
}

void Preprocessor::OpenCondition(bool holds) {
  bool parent = Active();
  // A branch inside an inactive one stays inactive whatever its condition; the parent state is
  // kept for #else.
  conditions_.push_back({parent, parent && holds});
}

Preprocessor::Result Preprocessor::Process(std::string_view line, const Evaluate& evaluate) {
  Result result;
  std::string word;
  std::string_view rest;
  bool directive = DirectiveWord(line, word, rest);
  std::string_view name = rest.substr(0, NameEnd(rest, 0));
  if (directive && IsPreprocessorWord(word) && Active())
    lastWord_ = TrimLeft(line).substr(0, 1) == "#" ? "#" + Upper(word) : "." + Upper(word);

  if (directive && (word == "ifdef" || word == "ifndef" || word == "if")) {
    bool holds = false;
    // Inside a dead branch the condition is not evaluated, so it adds no errors.
    if (Active()) {
      if (word == "if") {
        holds = evaluate(Expand(rest, &result.errors)) != 0;
      } else {
        holds = (macros_.count(std::string(name)) != 0) == (word == "ifdef");
      }
    }
    OpenCondition(holds);
    ++balance_;
  } else if (directive && word == "else") {
    // Each #else flips the branch, so a second one switches back.
    if (!conditions_.empty()) {
      Condition& top = conditions_.back();
      top.active = top.parentActive && !top.active;
    }
  } else if (directive && word == "endif") {
    --balance_;
    // An #endif with nothing open changes only balance_.
    if (!conditions_.empty()) conditions_.pop_back();
  } else if (!Active()) {
    result.kind = Kind::Skipped;
    return result;
  } else if (directive && word == "define") {
    Define(rest);
  } else if (directive && word == "defcont") {
    auto found = macros_.find(lastMacro_);
    if (found != macros_.end()) {
      // The continuation is appended with no blank between, to the macro named by the last
      // #define, even when that define was a duplicate.
      found->second.body += rest;
      found->second.selfReferential = Mentions(found->second.body, lastMacro_);
    }
  } else if (directive && word == "include") {
    std::string_view file = rest;
    if (!file.empty() && file[0] == '"') {
      std::size_t close = file.find('"', 1);
      file = file.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
    } else {
      // Unquoted names end at the first blank; quoted ones end at the closing quote or the line
      // end.
      file = file.substr(0, std::find_if(file.begin(), file.end(), IsBlank) - file.begin());
    }
    result.kind = Kind::Include;
    result.text = std::string(file);
    return result;
  } else {
    // Expansion stops at the first ';', even one inside quotes.
    std::string_view code = line.substr(0, CodeLength(line));
    std::size_t semicolon = std::min(code.find(';'), code.size());
    result.text = Expand(code.substr(0, semicolon), &result.errors);
    result.text.append(code.substr(semicolon));
    return result;
  }
  // Judged after the change: a false #ifdef reports Skipped, and the #endif that closes it reports
  // Directive when the branch outside is live.
  result.kind = Active() ? Kind::Directive : Kind::Skipped;
  return result;
}

void Preprocessor::Define(std::string_view rest) {
  std::size_t end = NameEnd(rest, 0);
  if (end == 0) return;
  std::string name(rest.substr(0, end));
  Macro macro;
  // The '(' must follow the name directly; without a ')' it stays in the body.
  if (end < rest.size() && rest[end] == '(') {
    std::size_t close = rest.find(')', end);
    if (close != std::string_view::npos) {
      macro.takesArguments = true;
      std::string_view list = rest.substr(end + 1, close - end - 1);
      // Runs once even on an empty list, so "F()" has one empty parameter; "F(a, b) a+b" gives
      // parameters a and b with body "a+b".
      while (!list.empty() || macro.parameters.empty()) {
        std::size_t comma = list.find(',');
        macro.parameters.emplace_back(Trim(list.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
      }
      end = close + 1;
    }
  }
  macro.body = std::string(Trim(rest.substr(end)));
  macro.order = macros_.size();
  macro.selfReferential = Mentions(macro.body, name);
  // A second #define of a name leaves the first in force.
  if (macros_.emplace(name, std::move(macro)).second)
    firstChars_.set(static_cast<unsigned char>(name[0]));
  lastMacro_ = name;
}

}  // namespace tasm
