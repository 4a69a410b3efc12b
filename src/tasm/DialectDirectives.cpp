#include "AssemblerImpl.h"
#include "Messages.h"
#include "Statement.h"
#include "Text.h"

namespace tasm {

// .equ defines in pass 1; .set assigns in both passes, but only to a label
// that exists already.
void Assembler::SetEquate(bool isSet, const Statement& statement) {
  if (statement.label.empty()) {
    if (pass_ == 2) diagnostics_.Error(msg::SetWithoutLabel({}));
    return;
  }
  if (!isSet) {
    if (pass_ == 1) {
      Equate(statement);
    } else {
      // Evaluated again, so a forward reference gets its value now.
      EvalResult evaluated = Evaluate(statement.operands, *this);
      Report(evaluated.errors, true);
      if (symbols_.Find(statement.label)) symbols_.Set(statement.label, evaluated.value);
    }
    return;
  }
  if (!symbols_.Find(statement.label)) {
    if (pass_ == 1)
      diagnostics_.Error(msg::SetUndefinedPass1(statement.label, Upper(statement.mnemonic)));
    else
      diagnostics_.Error(msg::SetWithoutLabel(statement.label));
    return;
  }
  symbols_.Set(statement.label, Value(statement.operands));
}

void Assembler::ExportLabels(std::string_view operands) {
  if (pass_ != 2) return;
  for (std::string_view item : SplitItems(operands)) {
    if (!symbols_.Find(item)) diagnostics_.Error(msg::NoSuchLabel(item));
  }
}

// .locallabelchar and .commentchar act in pass 1 only; pass 2 keeps the last.
void Assembler::DialectCharacter(std::string_view operands, char& character) {
  if (pass_ != 1 || operands.empty()) return;
  if (operands[0] == '"' || operands[0] == '\'') {
    if (operands.size() > 1) character = operands[1];
  } else {
    character = operands[0];
  }
}

}  // namespace tasm
