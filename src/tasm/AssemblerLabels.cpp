#include "AssemblerImpl.h"
#include "Messages.h"
#include "Text.h"

namespace tasm {

void Assembler::Label(std::string_view name, LabelRole role) {
  if (role == LabelRole::Equate) return;
  auto address = static_cast<std::int32_t>(role == LabelRole::AfterOrg ? pc_ : start_);
  if (pass_ == 1) {
    if (role == LabelRole::Unknown) return;
    if (name.size() >= Statement::kMaxToken)
      diagnostics_.Error(msg::LabelTooLong(name));
    else if (symbols_.Full() && !symbols_.Find(name))
      diagnostics_.Error(msg::kLabelTableOverflow);
    else if (!symbols_.Define(name, address, lineCount_))
      diagnostics_.Error(msg::DuplicateLabel(symbols_.Qualify(name)));
    return;
  }
  // Pass 2 reads the label as an expression and compares: a label that
  // moved between the passes means the source is not what pass 1 saw, or
  // the name was taken earlier.
  EvalResult evaluated = Evaluate(name, *this);
  for (const EvalError& error : evaluated.errors) {
    for (const std::string& message : Messages(error)) diagnostics_.Later(message);
  }
  if (evaluated.value != address) diagnostics_.Later(msg::Misaligned(name));
}

// A label cut at the token limit runs on into the mnemonic when printed,
// as the reference's unterminated name buffer does.
std::string Assembler::LabelName(const Statement& statement) const {
  if (statement.label.size() < Statement::kMaxToken) return std::string(statement.label);
  return std::string(statement.label) + Upper(statement.mnemonic);
}

// The reference names the label in a statement's error when there is one.
std::string Assembler::ShownName(const Statement& statement) const {
  return statement.label.empty() ? Upper(statement.mnemonic) : LabelName(statement);
}

}  // namespace tasm
