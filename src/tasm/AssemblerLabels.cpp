#include "AssemblerImpl.h"
#include "Messages.h"
#include "Text.h"

namespace tasm {

void Assembler::label(std::string_view name, LabelRole role) {
  if (role == LabelRole::Equate) return;
  auto address = static_cast<std::int32_t>(role == LabelRole::AfterOrg ? pc_ : start_);
  if (pass_ == 1) {
    if (role == LabelRole::Unknown) return;
    if (name.size() >= Statement::kMaxToken)
      diagnostics_.error(msg::labelTooLong(name));
    else if (symbols_.full() && !symbols_.find(name))
      diagnostics_.error(msg::kLabelTableOverflow);
    else if (!symbols_.define(name, address))
      diagnostics_.error(msg::duplicateLabel(symbols_.qualify(name)));
    return;
  }
  // Pass 2 reads the label as an expression and compares: a label that
  // moved between the passes means the source is not what pass 1 saw, or
  // the name was taken earlier.
  EvalResult evaluated = evaluate(name, *this);
  for (const EvalError& error : evaluated.errors) {
    for (const std::string& message : messages(error)) diagnostics_.later(message);
  }
  if (evaluated.value != address) diagnostics_.later(msg::misaligned(name));
}

// A label cut at the token limit runs on into the mnemonic when printed,
// as the reference's unterminated name buffer does.
std::string Assembler::labelName(const Statement& statement) const {
  if (statement.label.size() < Statement::kMaxToken) return std::string(statement.label);
  return std::string(statement.label) + upper(statement.mnemonic);
}

// The reference names the label in a statement's error when there is one.
std::string Assembler::shownName(const Statement& statement) const {
  return statement.label.empty() ? upper(statement.mnemonic) : labelName(statement);
}

}  // namespace tasm
