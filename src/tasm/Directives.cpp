#include "AssemblerImpl.h"
#include "Messages.h"
#include "StringLiteral.h"
#include "Text.h"

#include <algorithm>

namespace tasm {

namespace {

// A data item that is one whole "..." string.
bool wholeString(std::string_view item, StringLiteral& literal) {
  if (item.empty() || item[0] != '"') return false;
  literal = readStringLiteral(item);
  return !literal.terminated || literal.length == item.size();
}

}  // namespace

void Assembler::directive(std::string_view name, const Statement& statement, LabelRole& role,
                          std::string& deferred) {
  std::string_view operands = statement.operands;
  if (name == "EQU" || name == "SET") {
    role = LabelRole::Equate;
    setEquate(name == "SET", statement);
  } else if (name == "ORG") {
    pc_ = static_cast<std::uint16_t>(value(operands));
    listAddress_ = pc_;
    role = LabelRole::AfterOrg;
  } else if (name == "DB" || name == "BYTE") {
    data();
  } else if (name == "TEXT") {
    text(statement.rawOperands);
  } else if (name == "DW" || name == "WORD") {
    words(operands);
  } else if (name == "BLOCK" || name == "DS") {
    pc_ = static_cast<std::uint16_t>(pc_ + value(operands));
  } else if (name == "FILL") {
    fill(operands);
  } else if (name == "CHK") {
    checksum(operands);
  } else if (name == "END") {
    endSeen_ = true;
  } else if (name == "ECHO") {
    echo(operands);
  } else if (name == "LIST" || name == "NOLIST") {
    pages_.setEnabled(name == "LIST");
  } else if (name == "CODES" || name == "NOCODES") {
    listing_.setCodes(name == "CODES");
  } else if (name == "MODULE") {
    symbols_.setModule(operands.empty() ? std::string_view("noname") : operands);
  } else if (name == "TITLE") {
    pages_.setTitle(operandString(statement.rawOperands).bytes);
  } else if (name == "PAGE" || name == "NOPAGE") {
    pages_.setPaging(name == "PAGE");
  } else if (name == "EJECT") {
    if (pass_ == 2) pages_.eject();
  } else if (name == "EXPORT") {
    exportLabels(operands);
  } else if (name == "MSFIRST" || name == "LSFIRST") {
    msFirst_ = name == "MSFIRST";
  } else if (name == "ADDINSTR") {
    instructions_.add(operands);
  } else if (name == "LOCALLABELCHAR") {
    dialectCharacter(operands, localChar_);
    symbols_.setLocalChar(localChar_);
  } else if (name == "COMMENTCHAR") {
    dialectCharacter(operands, commentChar_);
  } else if (name == "UNDEF" || name == "CSEG" || name == "DSEG" || name == "BSEG" ||
             name == "XSEG" || name == "NSEG" || name == "SYM" || name == "AVSYM") {
    // Accepted without effect.
  } else {
    role = LabelRole::Unknown;
    deferred = msg::unknownDirective(shownName(statement));
  }
}

// In pass 1 a later label is an error, and the only one reported.
void Assembler::equate(const Statement& statement) {
  if (statement.label.empty()) return;
  EvalResult evaluated = evaluate(statement.operands, *this);
  for (const EvalError& error : evaluated.errors) {
    if (error.issue == EvalIssue::LabelNotFound)
      diagnostics_.error(msg::forwardReference(error.text));
  }
  if (symbols_.full() && !symbols_.find(statement.label))
    diagnostics_.error(msg::kLabelTableOverflow);
  else if (!symbols_.define(statement.label, evaluated.value))
    diagnostics_.error(msg::duplicateLabel(symbols_.qualify(statement.label)));
}

// Items come from the packed operands, as the reference reads them.
void Assembler::data() {
  std::string_view packed(operandBuffer_.data());
  std::vector<std::string_view> items = splitItems(packed);
  if (items.empty()) items.emplace_back();  // a bare .db stores one zero byte
  for (std::string_view item : items) {
    if (item.empty() || item[0] != '"') {
      emit(static_cast<std::uint8_t>(value(item)));
      continue;
    }
    // A string is read from a buffer of its own that receives the
    // operands from this item on; what follows its closing quote is ignored.
    std::string_view rest = packed.substr(static_cast<std::size_t>(item.data() - packed.data()));
    overwriteBuffer(dataStringBuffer_, rest);
    StringLiteral literal = readStringInBuffer(dataStringBuffer_, 1);
    if (!literal.terminated && pass_ == 2) diagnostics_.error(msg::noTerminatingQuote(item));
    for (char c : literal.bytes) emit(static_cast<std::uint8_t>(c));
  }
}

// One string, read where the operands were kept; the opening quote may be missing.
StringLiteral Assembler::operandString(std::string_view operands) {
  StringLiteral literal = readStringInBuffer(operandBuffer_, operandBuffer_[0] == '"' ? 1 : 0);
  if (!literal.terminated && pass_ == 2) diagnostics_.error(msg::noTerminatingQuote(operands));
  return literal;
}

void Assembler::text(std::string_view operands) {
  for (char c : operandString(operands).bytes) emit(static_cast<std::uint8_t>(c));
}

void Assembler::words(std::string_view operands) {
  auto word = [this](std::int32_t v) {
    emit(static_cast<std::uint8_t>(msFirst_ ? v >> 8 : v));
    emit(static_cast<std::uint8_t>(msFirst_ ? v : v >> 8));
  };
  for (std::string_view item : splitItems(operands)) {
    StringLiteral literal;
    if (wholeString(item, literal)) {
      for (char c : literal.bytes) word(static_cast<unsigned char>(c));
      continue;
    }
    // The reference evaluates each word twice and reports its errors twice.
    value(item);
    word(value(item));
  }
}

void Assembler::echo(std::string_view operands) {
  if (pass_ != 2) return;
  for (std::string_view item : splitItems(operands)) {
    StringLiteral literal;
    if (wholeString(item, literal))
      result_.console += literal.bytes;
    else
      result_.console += decimal(value(item));
  }
}

void Assembler::fill(std::string_view operands) {
  std::vector<std::string_view> items = splitItems(operands);
  std::int32_t count = items.empty() ? 0 : value(items[0]);
  std::int32_t byte = items.size() > 1 ? value(items[1]) : 0xFF;
  count = std::clamp<std::int32_t>(count, 0, 0x10000);
  for (std::int32_t i = 0; i < count; ++i) emit(static_cast<std::uint8_t>(byte));
}

void Assembler::checksum(std::string_view operands) {
  auto from = static_cast<std::uint16_t>(value(operands));
  std::uint8_t check = 0;
  for (unsigned address = from; address < start_; ++address)
    check ^= result_.image.at(static_cast<std::uint16_t>(address));
  emit(check);
}

}  // namespace tasm
