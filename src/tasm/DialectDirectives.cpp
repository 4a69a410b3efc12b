#include "AssemblerImpl.h"
#include "Messages.h"
#include "Statement.h"
#include "Text.h"

namespace tasm {

// .equ defines in pass 1; .set assigns in both passes, but only to a label
// that exists already.
void Assembler::setEquate(bool isSet, const Statement& statement) {
  if (statement.label.empty()) {
    if (pass_ == 2) diagnostics_.error(msg::setWithoutLabel({}));
    return;
  }
  if (!isSet) {
    if (pass_ == 1) {
      equate(statement);
    } else {
      // Evaluated again, so a forward reference gets its value now.
      EvalResult evaluated = evaluate(statement.operands, *this);
      report(evaluated.errors, true);
      if (symbols_.find(statement.label)) symbols_.set(statement.label, evaluated.value);
    }
    return;
  }
  if (!symbols_.find(statement.label)) {
    if (pass_ == 1)
      diagnostics_.error(msg::setUndefinedPass1(statement.label, upper(statement.mnemonic)));
    else
      diagnostics_.error(msg::setWithoutLabel(statement.label));
    return;
  }
  symbols_.set(statement.label, value(statement.operands));
}

void Assembler::exportLabels(std::string_view operands) {
  if (pass_ != 2) return;
  for (std::string_view item : splitItems(operands)) {
    if (!symbols_.find(item)) diagnostics_.error(msg::noSuchLabel(item));
  }
}

// .locallabelchar and .commentchar act in pass 1 only; pass 2 keeps the last.
void Assembler::dialectCharacter(std::string_view operands, char& character) {
  if (pass_ != 1 || operands.empty()) return;
  if (operands[0] == '"' || operands[0] == '\'') {
    if (operands.size() > 1) character = operands[1];
  } else {
    character = operands[0];
  }
}

}  // namespace tasm
