/*
 * Drives a two-pass assembly. Run calls RunPass twice; each pass reads lines through the
 * SourceReader and lets the Preprocessor classify each line. Code lines are split into statements
 * and sent to the directives or the instruction table. Pass 1 only sizes statements and defines
 * labels; pass 2 evaluates operands, writes the image, lists lines and reports errors. The
 * Assembler itself is the symbol scope and operand context that evaluation and encoding call back
 * into. An unopenable or oversized include sets stopped_, which ends the passes and skips the
 * closing tables.
 */
#include "Assembler.h"

#include "AssemblerImpl.h"
#include "InstructionTable.h"
#include "Messages.h"
#include "OperandMatch.h"
#include "Text.h"

namespace tasm {

// pages_ and diagnostics_ keep references into result_.listing and result_.console, which works
// because result_ is declared, and so built, before them.
Assembler::Assembler(const FileLoader& loader, const Options& options)
    : options_(options),
      result_{true, {}, {}, 0, Image(options.fill), {}, {}, {}},
      symbols_(options.ignoreCase),
      reader_(loader),
      pages_(result_.listing),
      diagnostics_(pages_, result_.console),
      listing_(pages_) {}

Result Assembler::Run(const std::string& source) {
  pages_.SetSourceName(source);
  // Pass 2 runs only if pass 1 opened the source and no include stopped it.
  for (int number = 1; number <= 2 && result_.sourceOpened && !stopped_; ++number)
    RunPass(number, source);
  // On failure the result returns without tables, closing line or symbols, and errors keeps its
  // initial zero.
  if (!result_.sourceOpened || stopped_) return std::move(result_);

  if (options_.labelTable) pages_.Append(LabelTable(symbols_.Sorted()));
  if (options_.hexTable) pages_.Append("\n" + result_.image.HexTable());
  std::string closing = "tasm: Number of errors = " + Decimal(diagnostics_.Count()) + "\n";
  pages_.Append(closing);
  result_.console += closing;
  result_.errors = diagnostics_.Count();
  result_.symbols = symbols_.Sorted();
  // result_ is moved out, so an Assembler serves one Run, as Assemble uses it.
  return std::move(result_);
}

void Assembler::RunPass(int number, const std::string& source) {
  // Resets the per-pass state so pass 2 starts as pass 1 did; commentChar_ and localChar_ are left
  // alone, so pass 2 keeps what pass 1's directives set.
  pass_ = number;
  lineCount_ = 0;
  pc_ = 0;
  endSeen_ = false;
  symbols_.SetModule("noname");
  symbols_.SetLocalChar(localChar_);
  msFirst_ = false;
  pages_.SetPaging(false);
  preprocessor_.Reset(options_.defines);
  pages_.SetEnabled(true);
  listing_.SetCodes(true);
  if (!reader_.Start(source)) {
    result_.sourceOpened = false;
    return;
  }
  SourceLine line;
  while (!stopped_ && reader_.Next(line)) AssembleLine(line);
  if (stopped_) return;
  // Pass 1 notices an open or extra conditional unless it ends skipping
  // lines; pass 2 only an open one.
  int balance = preprocessor_.Balance();
  if ((pass_ == 1 && preprocessor_.Active() && balance != 0) || (pass_ == 2 && balance > 0))
    diagnostics_.ErrorWithoutFile(reader_.MainLines(), msg::kImbalanced);
  if (pass_ == 2 && !endSeen_) diagnostics_.ErrorWithoutFile(reader_.MainLines(), msg::kNoEnd);
  result_.console += "tasm: pass " + Decimal(number) + " complete.\n";
}

void Assembler::AssembleLine(const SourceLine& line) {
  ++lineCount_;
  diagnostics_.SetLocation(line.file, line.number);
  start_ = pc_;
  // With a comment character other than ';', a line starting with it bypasses the preprocessor,
  // but only while lines are not being skipped; ';' comments go through Process.
  if (commentChar_ != ';' && !line.text.empty() && line.text[0] == commentChar_ &&
      preprocessor_.Active()) {
    if (pass_ == 2)
      listing_.Line({line.number, line.depth, pc_, false}, {}, line.text, line.terminated);
    return;
  }
  // Conditions go through Condition, not Value, so an #if sees only the labels above it.
  auto condition = [this](std::string_view expression) { return Condition(expression); };
  Preprocessor::Result processed = preprocessor_.Process(line.text, condition);
  if (pass_ == 2) {
    for (const std::string& message : processed.errors) diagnostics_.Error(message);
  }

  if (processed.kind == Preprocessor::Kind::Code) {
    std::vector<std::string_view> statements = SplitStatements(processed.text);
    // Only the first statement lists the source line's text; later ones list just their bytes.
    for (std::size_t i = 0; i < statements.size(); ++i)
      AssembleStatement(statements[i], processed.text, line, i == 0);
    return;
  }

  // Preprocessor lines, skipped lines and includes list in pass 2 with no bytes.
  if (pass_ == 2) {
    bool skipped = processed.kind == Preprocessor::Kind::Skipped;
    listing_.Line({line.number, line.depth, pc_, skipped}, {}, line.text, line.terminated);
  }
  if (processed.kind != Preprocessor::Kind::Include) return;
  std::string problem;
  // At the depth limit the include is not opened; like a recursive one it is only reported, in
  // pass 2, and assembly goes on.
  if (reader_.Depth() >= SourceReader::kMaxDepth) {
    problem = msg::kIncludeDepth;
  } else {
    switch (reader_.Include(processed.text)) {
      case SourceReader::Inclusion::Started: break;
      case SourceReader::Inclusion::Recursive:
        // Each self-inclusion would multiply the work by the number of them.
        problem = msg::RecursiveInclude(processed.text);
        break;
      case SourceReader::Inclusion::Unopenable:
        // The reference gives up on the whole assembly here.
        result_.unopenedInclude = processed.text;
        stopped_ = true;
        return;
      case SourceReader::Inclusion::OverLimit:
        result_.oversizedInclude = processed.text;
        stopped_ = true;
        return;
    }
  }
  if (pass_ == 2 && !problem.empty()) diagnostics_.Error(problem);
}

void Assembler::AssembleStatement(std::string_view text, std::string_view code,
                                  const SourceLine& line, bool first) {
  Statement parsed = ParseStatement(text, localChar_);
  if (pass_ == 2) {
    for (std::string_view rest : parsed.overlong)
      diagnostics_.Error(msg::TooLong(RestOfLine(rest, code, line)));
  }
  // listAddress_ starts at pc_; the ORG directive moves it to the new counter so the listing shows
  // that address.
  start_ = pc_;
  listAddress_ = pc_;
  bytes_.clear();
  LabelRole role = LabelRole::Address;
  std::string deferred;

  std::string_view mnemonic = parsed.mnemonic;
  // .text and .title keep their operands as written; the rest packed.
  bool isString = mnemonic.size() >= 5 && mnemonic.size() <= 6 &&
                  (Upper(mnemonic) == ".TEXT" || Upper(mnemonic) == ".TITLE");
  // operandBuffer_ is what AssembleInstruction, Data and OperandString later read as a
  // NUL-terminated string.
  KeepOperands(isString ? parsed.rawOperands : std::string_view(PackOperands(parsed.operands)));
  bool word = !mnemonic.empty() && !IsLetter(mnemonic[0]) && mnemonic[0] != '_' && mnemonic != "=";
  // A line without label or mnemonic reads no token, so the last one stays.
  if (!mnemonic.empty() || !parsed.label.empty())
    preprocessor_.SetLastWord(word ? Upper(mnemonic) : std::string());
  // Declared at this scope so it lives while parsed.operands is used below.
  std::string origin;
  // For `*=100h`, origin becomes `100h`, a space and the statement's operands, handled as .ORG.
  if (mnemonic.size() >= 2 && (mnemonic[0] == '*' || mnemonic[0] == '$') && mnemonic[1] == '=') {
    // `*=expr` and `$=expr` set the location counter as .org does.
    origin = std::string(mnemonic.substr(2)) + " " + std::string(parsed.operands);
    parsed.operands = origin;
    mnemonic = ".ORG";
  }
  if (mnemonic == "=")
    AssembleDirective("EQU", parsed, role, deferred);
  else if (!mnemonic.empty() && (mnemonic[0] == '.' || mnemonic[0] == '#'))
    AssembleDirective(Upper(mnemonic.substr(1)), parsed, role, deferred);
  else if (!mnemonic.empty() && (IsLetter(mnemonic[0]) || mnemonic[0] == '_'))
    AssembleInstruction(parsed, role, deferred);
  else if (!mnemonic.empty()) {
    // Any other mnemonic, such as one starting with a digit, leaves its label undefined and is
    // reported below the listing line in pass 2.
    role = LabelRole::Unknown;
    deferred = msg::UnknownDirective(ShownName(parsed));
  }

  // The label is handled after the statement so an AfterOrg label sees the pc_ an .org just set.
  if (!parsed.label.empty()) Label(LabelName(parsed), role);
  // Pass 1 ends here: nothing is listed and a deferred message is dropped.
  if (pass_ == 1) return;
  // Deferred messages wait in Later until Flush, below the listing line written next.
  if (!deferred.empty()) diagnostics_.Later(deferred);

  ListingPrefix prefix{line.number, line.depth, listAddress_, false};
  if (first)
    listing_.Line(prefix, bytes_, line.text, line.terminated);
  else
    listing_.Statement(prefix, bytes_);
  diagnostics_.Flush();
}

// From `token` to the end of the source line as read, line end included.
std::string Assembler::RestOfLine(std::string_view token, std::string_view code,
                                  const SourceLine& line) const {
  // offset is the token's position within code; when the read line starts with code the rest comes
  // from the line, else from code.
  std::size_t offset = static_cast<std::size_t>(token.data() - code.data());
  bool asRead = line.text.substr(0, code.size()) == code;
  std::string rest(asRead ? line.text.substr(offset) : code.substr(offset));
  if (line.terminated) rest += '\n';
  return rest;
}

void Assembler::AssembleInstruction(const Statement& statement, LabelRole& role,
                                    std::string& deferred) {
  // Rows are tried in order; the first whose operand pattern matches the packed operands wins.
  InstructionRows rows = instructions_.RowsFor(Upper(statement.mnemonic));
  if (rows.Empty()) {
    role = LabelRole::Unknown;
    deferred = msg::UnknownInstruction(ShownName(statement));
    return;
  }
  std::string_view packed(operandBuffer_.data());
  for (const Instruction* row = rows.begin; row != rows.end; ++row) {
    std::optional<OperandMatch> match = MatchOperands(row->operands, packed);
    if (!match) continue;
    if (pass_ == 1) {
      // Pass 1 emits zeros only to advance pc_ by the row's size, so operands need no value yet.
      for (int i = 0; i < row->size; ++i) Emit(0);
      return;
    }
    // Encode gets start_, the statement's address, and evaluates and reports operands through this
    // Assembler.
    for (std::uint8_t byte : Encode(*row, *match, static_cast<std::uint16_t>(start_), *this))
      Emit(byte);
    return;
  }
  role = LabelRole::Unknown;
  // No row matched: the message names the packed operands, or the label when there is one.
  deferred = msg::UnknownArgument(statement.label.empty() ? packed : LabelName(statement));
}

// Every statement's operands pass through one buffer: a shorter text leaves
// the end of a longer earlier one behind its terminating NUL.
void Assembler::KeepOperands(std::string_view text) { OverwriteBuffer(operandBuffer_, text); }

void OverwriteBuffer(std::string& buffer, std::string_view text) {
  // The buffer only grows, to hold text plus NUL; e.g. "abcdef" then "xy" leaves "xy", NUL, "def",
  // NUL.
  if (buffer.size() <= text.size()) buffer.resize(text.size() + 1, '\0');
  buffer.replace(0, text.size(), text);
  buffer[text.size()] = '\0';
}

void Assembler::Emit(std::uint8_t byte) {
  bytes_.push_back(byte);
  // pc_ grows in both passes; the 16-bit cast maps a counter of 10000h to address 0.
  if (pass_ == 2) result_.image.Write(static_cast<std::uint16_t>(pc_), byte);
  ++pc_;
}

std::int32_t Assembler::Value(std::string_view expression) {
  EvalResult evaluated = Evaluate(expression, *this);
  // Cleared first, so MissingLabel gives only this operand's undefined label, as a relative
  // branch's range message uses.
  missingLabel_.clear();
  for (const EvalError& error : evaluated.errors) {
    if (error.issue == EvalIssue::LabelNotFound) missingLabel_ = error.text;
  }
  if (pass_ == 2) Report(evaluated.errors, false);
  return evaluated.value;
}

namespace {

// Replaces only Lookup, with a table search bounded by a line count; location and local character
// come from the wrapped scope.
class LabelsAbove : public SymbolScope {
 public:
  LabelsAbove(const SymbolTable& symbols, const SymbolScope& scope, int line)
      : symbols_(symbols), scope_(scope), line_(line) {}
  std::optional<std::int32_t> Lookup(std::string_view name) const override {
    if (const std::int32_t* known = symbols_.Find(name, line_)) return *known;
    return std::nullopt;
  }
  std::int32_t Location() const override { return scope_.Location(); }
  char LocalChar() const override { return scope_.LocalChar(); }

 private:
  const SymbolTable& symbols_;
  const SymbolScope& scope_;
  int line_;
};

}  // namespace

std::int32_t Assembler::Condition(std::string_view expression) {
  // lineCount_ counts include and skipped lines alike, so the same bound holds in both passes.
  EvalResult evaluated = Evaluate(expression, LabelsAbove(symbols_, *this, lineCount_));
  if (pass_ == 2) Report(evaluated.errors, false);
  return evaluated.value;
}

void Assembler::Report(const std::vector<EvalError>& errors, bool equate) {
  for (const EvalError& error : errors) {
    // For equates an undefined label is reported as a forward reference instead of its usual
    // messages.
    if (equate && error.issue == EvalIssue::LabelNotFound) {
      diagnostics_.Error(msg::ForwardReference(error.text));
      continue;
    }
    for (const std::string& message : Messages(error)) diagnostics_.Error(message);
  }
}

void Assembler::Error(const std::string& message) { diagnostics_.Error(message); }

std::optional<std::int32_t> Assembler::Lookup(std::string_view name) const {
  // Unbounded, unlike LabelsAbove: operands see every label the table holds.
  if (const std::int32_t* known = symbols_.Find(name)) return *known;
  return std::nullopt;
}

Result Assemble(const std::string& source, const FileLoader& loader, const Options& options) {
  return Assembler(loader, options).Run(source);
}

}  // namespace tasm
