#include "Preprocessor.h"

#include "MacroExpansion.h"
#include "Messages.h"
#include "Text.h"

#include <algorithm>

namespace tasm {

namespace {

bool isPreprocessorWord(const std::string& word) {
  return word == "define" || word == "defcont" || word == "ifdef" || word == "ifndef" ||
         word == "if" || word == "else" || word == "endif" || word == "include";
}

// The directive word of a line such as "  #ifdef X", lower-cased, and what follows it.
bool directiveWord(std::string_view line, std::string& word, std::string_view& rest) {
  line = trimLeft(line);
  if (line.size() < 2 || (line[0] != '#' && line[0] != '.')) return false;
  std::size_t end = 1;
  while (end < line.size() && isLetter(line[end])) ++end;
  word.clear();
  for (char c : line.substr(1, end - 1)) word += static_cast<char>(c | 0x20);
  rest = trim(line.substr(end, codeLength(line.substr(end))));
  return true;
}

}  // namespace

void Preprocessor::reset(const std::vector<std::pair<std::string, std::string>>& predefined) {
  macros_.clear();
  firstChars_.reset();
  lastMacro_.clear();
  conditions_.clear();
  balance_ = 0;
  for (const auto& [name, body] : predefined) {
    Macro macro;
    macro.body = body;
    macro.order = macros_.size();
    macro.selfReferential = mentions(body, name);
    if (!name.empty() && macros_.emplace(name, std::move(macro)).second)
      firstChars_.set(static_cast<unsigned char>(name[0]));
  }
}

void Preprocessor::openCondition(bool holds) {
  bool parent = active();
  conditions_.push_back({parent, parent && holds});
}

Preprocessor::Result Preprocessor::process(std::string_view line, const Evaluate& evaluate) {
  Result result;
  std::string word;
  std::string_view rest;
  bool directive = directiveWord(line, word, rest);
  std::string_view name = rest.substr(0, nameEnd(rest, 0));
  if (directive && isPreprocessorWord(word) && active())
    lastWord_ = trimLeft(line).substr(0, 1) == "#" ? "#" + upper(word) : "." + upper(word);

  if (directive && (word == "ifdef" || word == "ifndef" || word == "if")) {
    bool holds = false;
    if (active()) {
      if (word == "if") {
        holds = evaluate(expand(rest, &result.errors)) != 0;
      } else {
        holds = (macros_.count(std::string(name)) != 0) == (word == "ifdef");
      }
    }
    openCondition(holds);
    ++balance_;
  } else if (directive && word == "else") {
    // Each #else flips the branch, so a second one switches back.
    if (!conditions_.empty()) {
      Condition& top = conditions_.back();
      top.active = top.parentActive && !top.active;
    }
  } else if (directive && word == "endif") {
    --balance_;
    if (!conditions_.empty()) conditions_.pop_back();
  } else if (!active()) {
    result.kind = Kind::Skipped;
    return result;
  } else if (directive && word == "define") {
    define(rest);
  } else if (directive && word == "defcont") {
    auto found = macros_.find(lastMacro_);
    if (found != macros_.end()) {
      found->second.body += rest;
      found->second.selfReferential = mentions(found->second.body, lastMacro_);
    }
  } else if (directive && word == "include") {
    std::string_view file = rest;
    if (!file.empty() && file[0] == '"') {
      std::size_t close = file.find('"', 1);
      file = file.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
    } else {
      file = file.substr(0, std::find_if(file.begin(), file.end(), isBlank) - file.begin());
    }
    result.kind = Kind::Include;
    result.text = std::string(file);
    return result;
  } else {
    // Expansion stops at the first ';', even one inside quotes.
    std::string_view code = line.substr(0, codeLength(line));
    std::size_t semicolon = std::min(code.find(';'), code.size());
    result.text = expand(code.substr(0, semicolon), &result.errors);
    result.text.append(code.substr(semicolon));
    return result;
  }
  result.kind = active() ? Kind::Directive : Kind::Skipped;
  return result;
}

void Preprocessor::define(std::string_view rest) {
  std::size_t end = nameEnd(rest, 0);
  if (end == 0) return;
  std::string name(rest.substr(0, end));
  Macro macro;
  if (end < rest.size() && rest[end] == '(') {
    std::size_t close = rest.find(')', end);
    if (close != std::string_view::npos) {
      macro.takesArguments = true;
      std::string_view list = rest.substr(end + 1, close - end - 1);
      while (!list.empty() || macro.parameters.empty()) {
        std::size_t comma = list.find(',');
        macro.parameters.emplace_back(trim(list.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
      }
      end = close + 1;
    }
  }
  macro.body = std::string(trim(rest.substr(end)));
  macro.order = macros_.size();
  macro.selfReferential = mentions(macro.body, name);
  // A second #define of a name leaves the first in force.
  if (macros_.emplace(name, std::move(macro)).second)
    firstChars_.set(static_cast<unsigned char>(name[0]));
  lastMacro_ = name;
}

}  // namespace tasm
