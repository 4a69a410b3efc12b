#include "MacroExpansion.h"

#include "Messages.h"
#include "Preprocessor.h"
#include "Text.h"

#include <algorithm>

namespace tasm {

namespace {

// Each round expands one macro; together they may read this many lines' worth.
constexpr std::size_t kRoundBudget = 64;

// Length of a quoted string, a 'c' constant or a number at `at`: text that
// macro names are not looked for in. 0 if there is none.
std::size_t ProtectedLength(std::string_view text, std::size_t at) {
  char c = text[at];
  if (c == '\'' && at + 2 < text.size() && text[at + 2] == '\'') return 3;
  if (c == '"') {
    std::size_t i = at + 1;
    while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
    return std::min(i + 1, text.size()) - at;
  }
  if (IsDigit(c)) return NameEnd(text, at) - at;
  return 0;
}

// Calls `visit(start, end)` for every whole name in `text`, left to right,
// skipping strings, 'c' constants and numbers.
template <typename Visit>
void ForEachName(std::string_view text, Visit visit) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (std::size_t length = ProtectedLength(text, i)) {
      i += length;
    } else if (IsNameStart(text[i])) {
      std::size_t end = NameEnd(text, i);
      if (!visit(i, end)) return;
      i = end;
    } else {
      ++i;
    }
  }
}

// Macro arguments run from '(' to the first ')', nested or not, and are
// split at every comma; without a ')' they run to the line's end.
std::vector<std::string_view> SplitArguments(std::string_view list) {
  std::vector<std::string_view> arguments;
  while (true) {
    std::size_t comma = list.find(',');
    arguments.push_back(Trim(list.substr(0, comma)));
    if (comma == std::string_view::npos) return arguments;
    list.remove_prefix(comma + 1);
  }
}

}  // namespace

std::size_t NameEnd(std::string_view text, std::size_t at) {
  while (at < text.size() && IsNameChar(text[at])) ++at;
  return at;
}

bool Mentions(std::string_view text, std::string_view name) {
  bool found = false;
  ForEachName(text, [&](std::size_t start, std::size_t end) {
    found = text.substr(start, end - start) == name;
    return !found;
  });
  return found;
}

std::string Preprocessor::Expand(std::string_view text, std::vector<std::string>* errors) const {
  std::string current(text);
  if (macros_.empty()) return current;
  const std::size_t limit = text.size() + kMaxExpansion;
  std::vector<const Entry*> done;
  std::size_t work = 0;
  while (const Entry* next = EarliestIn(current, done)) {
    work += current.size();
    bool fits = work <= kRoundBudget * limit && ReplaceAll(current, *next, limit, errors);
    if (!fits) {
      if (errors) errors->push_back(msg::kMacroTooLong);
      break;
    }
    if (next->second.selfReferential) done.push_back(next);
  }
  return current;
}

const Preprocessor::Entry* Preprocessor::EarliestIn(std::string_view text,
                                                    const std::vector<const Entry*>& done) const {
  const Entry* earliest = nullptr;
  std::string name;
  ForEachName(text, [&](std::size_t start, std::size_t end) {
    if (!firstChars_.test(static_cast<unsigned char>(text[start]))) return true;
    name.assign(text.substr(start, end - start));
    auto found = macros_.find(name);
    if (found != macros_.end() && (!earliest || found->second.order < earliest->second.order) &&
        std::find(done.begin(), done.end(), &*found) == done.end())
      earliest = &*found;
    return true;
  });
  return earliest;
}

// Replaces every use of one macro; false when the text outgrows `limit`.
bool Preprocessor::ReplaceAll(std::string& text, const Entry& macro, std::size_t limit,
                              std::vector<std::string>* errors) const {
  std::string out;
  std::size_t copied = 0;
  bool fits = true;
  ForEachName(text, [&](std::size_t start, std::size_t end) {
    if (std::string_view(text).substr(start, end - start) != macro.first) return true;
    out.append(text, copied, start - copied);
    std::vector<std::string_view> arguments;
    std::string list;
    copied = end;
    if (macro.second.takesArguments) {
      std::size_t paren = end;
      while (paren < text.size() && IsBlank(text[paren])) ++paren;
      if (paren < text.size() && text[paren] == '(') {
        std::size_t close = text.find(')', paren);
        if (close == std::string::npos) {
          // The line end is read as part of the last argument.
          list = text.substr(paren + 1) + "\n";
          copied = text.size();
        } else {
          list = text.substr(paren + 1, close - paren - 1);
          copied = close + 1;
        }
        arguments = SplitArguments(list);
      }
      Substitute(macro.second, arguments, out, errors);
    } else {
      out += macro.second.body;
    }
    fits = out.size() <= limit;
    return fits;
  });
  if (!fits) {
    out.resize(limit);
    text = std::move(out);
    return false;
  }
  out.append(text, copied, std::string::npos);
  text = std::move(out);
  return text.size() <= limit;
}

void Preprocessor::Substitute(const Macro& macro, const std::vector<std::string_view>& arguments,
                              std::string& out, std::vector<std::string>* errors) const {
  const std::string& body = macro.body;
  std::size_t copied = 0;
  ForEachName(body, [&](std::size_t start, std::size_t end) {
    std::string_view word = std::string_view(body).substr(start, end - start);
    auto parameter = std::find(macro.parameters.begin(), macro.parameters.end(), word);
    if (parameter == macro.parameters.end()) return true;
    out.append(body, copied, start - copied);
    copied = end;
    auto index = static_cast<std::size_t>(parameter - macro.parameters.begin());
    if (index < arguments.size())
      out.append(arguments[index]);
    else if (errors)
      errors->push_back(msg::MissingArguments(lastWord_));
    return true;
  });
  out.append(body, copied, std::string::npos);
}

}  // namespace tasm
