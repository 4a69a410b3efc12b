#include "AssemblerImpl.h"
#include "Messages.h"
#include "StringLiteral.h"
#include "Text.h"

#include <algorithm>

namespace tasm {

namespace {

// A data item that is one whole "..." string.
bool WholeString(std::string_view item, StringLiteral& literal) {
  if (item.empty() || item[0] != '"') return false;
  literal = ReadStringLiteral(item, QuoteRule::NotEscaped);
  return !literal.terminated || literal.length == item.size();
}

}  // namespace

void Assembler::AssembleDirective(std::string_view name, const Statement& statement,
                                  LabelRole& role, std::string& deferred) {
  std::string_view operands = statement.operands;
  if (name == "EQU" || name == "SET") {
    role = LabelRole::Equate;
    SetEquate(name == "SET", statement);
  } else if (name == "ORG") {
    pc_ = static_cast<std::uint16_t>(Value(operands));
    listAddress_ = pc_;
    role = LabelRole::AfterOrg;
  } else if (name == "DB" || name == "BYTE") {
    Data();
  } else if (name == "TEXT") {
    Text(statement.rawOperands);
  } else if (name == "DW" || name == "WORD") {
    Words(operands);
  } else if (name == "BLOCK" || name == "DS") {
    pc_ = static_cast<std::uint16_t>(pc_ + Value(operands));
  } else if (name == "FILL") {
    Fill(operands);
  } else if (name == "CHK") {
    Checksum(operands);
  } else if (name == "END") {
    endSeen_ = true;
  } else if (name == "ECHO") {
    Echo(operands);
  } else if (name == "LIST" || name == "NOLIST") {
    pages_.SetEnabled(name == "LIST");
  } else if (name == "CODES" || name == "NOCODES") {
    listing_.SetCodes(name == "CODES");
  } else if (name == "MODULE") {
    symbols_.SetModule(operands.empty() ? std::string_view("noname") : operands);
  } else if (name == "TITLE") {
    pages_.SetTitle(OperandString(statement.rawOperands).bytes);
  } else if (name == "PAGE" || name == "NOPAGE") {
    pages_.SetPaging(name == "PAGE");
  } else if (name == "EJECT") {
    if (pass_ == 2) pages_.Eject();
  } else if (name == "EXPORT") {
    ExportLabels(operands);
  } else if (name == "MSFIRST" || name == "LSFIRST") {
    msFirst_ = name == "MSFIRST";
  } else if (name == "ADDINSTR") {
    instructions_.Add(operands);
  } else if (name == "LOCALLABELCHAR") {
    DialectCharacter(operands, localChar_);
    symbols_.SetLocalChar(localChar_);
  } else if (name == "COMMENTCHAR") {
    DialectCharacter(operands, commentChar_);
  } else if (name == "UNDEF" || name == "CSEG" || name == "DSEG" || name == "BSEG" ||
             name == "XSEG" || name == "NSEG" || name == "SYM" || name == "AVSYM") {
    // Accepted without effect.
  } else {
    role = LabelRole::Unknown;
    deferred = msg::UnknownDirective(ShownName(statement));
  }
}

// In pass 1 a later label is an error, and the only one reported.
void Assembler::Equate(const Statement& statement) {
  if (statement.label.empty()) return;
  EvalResult evaluated = Evaluate(statement.operands, *this);
  for (const EvalError& error : evaluated.errors) {
    if (error.issue == EvalIssue::LabelNotFound)
      diagnostics_.Error(msg::ForwardReference(error.text));
  }
  if (symbols_.Full() && !symbols_.Find(statement.label))
    diagnostics_.Error(msg::kLabelTableOverflow);
  else if (!symbols_.Define(statement.label, evaluated.value, lineCount_))
    diagnostics_.Error(msg::DuplicateLabel(symbols_.Qualify(statement.label)));
}

// Items come from the packed operands, as the reference reads them.
void Assembler::Data() {
  std::string_view packed(operandBuffer_.data());
  std::vector<std::string_view> items = SplitItems(packed);
  if (items.empty()) items.emplace_back();  // a bare .db stores one zero byte
  for (std::string_view item : items) {
    if (item.empty() || item[0] != '"') {
      Emit(static_cast<std::uint8_t>(Value(item)));
      continue;
    }
    // A string is read from a buffer of its own that receives the
    // operands from this item on; what follows its closing quote is ignored.
    std::string_view rest = packed.substr(static_cast<std::size_t>(item.data() - packed.data()));
    OverwriteBuffer(dataStringBuffer_, rest);
    StringLiteral literal = ReadStringInBuffer(dataStringBuffer_, 1, QuoteRule::NotEscaped);
    if (!literal.terminated && pass_ == 2) diagnostics_.Error(msg::NoTerminatingQuote(item));
    for (char c : literal.bytes) Emit(static_cast<std::uint8_t>(c));
    // Decoded in place: the bytes and a NUL go over the start of the
    // buffer, where a later string that reads on meets them.
    std::copy(literal.bytes.begin(), literal.bytes.end(), dataStringBuffer_.begin());
    dataStringBuffer_[literal.bytes.size()] = '\0';
  }
}

// One string, read where the operands were kept; the opening quote may be missing.
StringLiteral Assembler::OperandString(std::string_view operands) {
  StringLiteral literal = ReadStringInBuffer(operandBuffer_, operandBuffer_[0] == '"' ? 1 : 0);
  if (!literal.terminated && pass_ == 2) diagnostics_.Error(msg::NoTerminatingQuote(operands));
  return literal;
}

void Assembler::Text(std::string_view operands) {
  for (char c : OperandString(operands).bytes) Emit(static_cast<std::uint8_t>(c));
}

void Assembler::Words(std::string_view operands) {
  auto word = [this](std::int32_t v) {
    Emit(static_cast<std::uint8_t>(msFirst_ ? v >> 8 : v));
    Emit(static_cast<std::uint8_t>(msFirst_ ? v : v >> 8));
  };
  for (std::string_view item : SplitItems(operands)) {
    StringLiteral literal;
    if (WholeString(item, literal)) {
      for (char c : literal.bytes) word(static_cast<unsigned char>(c));
      continue;
    }
    // The reference evaluates each word twice and reports its errors twice.
    Value(item);
    word(Value(item));
  }
}

void Assembler::Echo(std::string_view operands) {
  if (pass_ != 2) return;
  for (std::string_view item : SplitItems(operands)) {
    StringLiteral literal;
    if (WholeString(item, literal))
      result_.console += literal.bytes;
    else
      result_.console += Decimal(Value(item));
  }
}

void Assembler::Fill(std::string_view operands) {
  std::vector<std::string_view> items = SplitItems(operands);
  std::int32_t count = items.empty() ? 0 : Value(items[0]);
  std::int32_t byte = items.size() > 1 ? Value(items[1]) : 0xFF;
  count = std::clamp<std::int32_t>(count, 0, 0x10000);
  for (std::int32_t i = 0; i < count; ++i) Emit(static_cast<std::uint8_t>(byte));
}

void Assembler::Checksum(std::string_view operands) {
  auto from = static_cast<std::uint16_t>(Value(operands));
  std::uint8_t check = 0;
  for (unsigned address = from; address < start_; ++address)
    check ^= result_.image.At(static_cast<std::uint16_t>(address));
  Emit(check);
}

}  // namespace tasm
