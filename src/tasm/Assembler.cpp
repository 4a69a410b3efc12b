#include "Assembler.h"

#include "AssemblerImpl.h"
#include "InstructionTable.h"
#include "Messages.h"
#include "OperandMatch.h"
#include "Text.h"

namespace tasm {

Assembler::Assembler(const FileLoader& loader, const Options& options)
    : options_(options),
      result_{true, {}, 0, Image(options.fill), {}, {}, {}},
      symbols_(options.ignoreCase),
      reader_(loader),
      pages_(result_.listing),
      diagnostics_(pages_, result_.console),
      listing_(pages_) {}

Result Assembler::run(const std::string& source) {
  pages_.setSourceName(source);
  for (int number = 1; number <= 2 && result_.sourceOpened && !stopped_; ++number)
    runPass(number, source);
  if (!result_.sourceOpened || stopped_) return std::move(result_);

  if (options_.labelTable) pages_.append(labelTable(symbols_.sorted()));
  if (options_.hexTable) pages_.append("\n" + result_.image.hexTable());
  std::string closing = "tasm: Number of errors = " + decimal(diagnostics_.count()) + "\n";
  pages_.append(closing);
  result_.console += closing;
  result_.errors = diagnostics_.count();
  result_.symbols = symbols_.sorted();
  return std::move(result_);
}

void Assembler::runPass(int number, const std::string& source) {
  pass_ = number;
  pc_ = 0;
  endSeen_ = false;
  symbols_.setModule("noname");
  symbols_.setLocalChar(localChar_);
  msFirst_ = false;
  pages_.setPaging(false);
  preprocessor_.reset(options_.defines);
  pages_.setEnabled(true);
  listing_.setCodes(true);
  if (!reader_.start(source)) {
    result_.sourceOpened = false;
    return;
  }
  SourceLine line;
  while (!stopped_ && reader_.next(line)) sourceLine(line);
  if (stopped_) return;
  // Pass 1 notices an open or extra conditional unless it ends skipping
  // lines; pass 2 only an open one.
  int balance = preprocessor_.balance();
  if ((pass_ == 1 && preprocessor_.active() && balance != 0) || (pass_ == 2 && balance > 0))
    diagnostics_.errorWithoutFile(reader_.mainLines(), msg::kImbalanced);
  if (pass_ == 2 && !endSeen_) diagnostics_.errorWithoutFile(reader_.mainLines(), msg::kNoEnd);
  result_.console += "tasm: pass " + decimal(number) + " complete.\n";
}

void Assembler::sourceLine(const SourceLine& line) {
  diagnostics_.setLocation(line.file, line.number);
  start_ = pc_;
  if (commentChar_ != ';' && !line.text.empty() && line.text[0] == commentChar_ &&
      preprocessor_.active()) {
    if (pass_ == 2)
      listing_.line({line.number, line.depth, pc_, false}, {}, line.text, line.terminated);
    return;
  }
  auto condition = [this](std::string_view expression) { return value(expression); };
  Preprocessor::Result processed = preprocessor_.process(line.text, condition);
  if (pass_ == 2) {
    for (const std::string& message : processed.errors) diagnostics_.error(message);
  }

  if (processed.kind == Preprocessor::Kind::Code) {
    std::vector<std::string_view> statements = splitStatements(processed.text);
    for (std::size_t i = 0; i < statements.size(); ++i)
      statement(statements[i], processed.text, line, i == 0);
    return;
  }

  if (pass_ == 2) {
    bool skipped = processed.kind == Preprocessor::Kind::Skipped;
    listing_.line({line.number, line.depth, pc_, skipped}, {}, line.text, line.terminated);
  }
  if (processed.kind != Preprocessor::Kind::Include) return;
  std::string problem;
  if (reader_.depth() >= SourceReader::kMaxDepth) {
    problem = msg::kIncludeDepth;
  } else if (reader_.reading(processed.text)) {
    // Each self-inclusion would multiply the work by the number of them.
    problem = msg::recursiveInclude(processed.text);
  } else if (!reader_.include(processed.text)) {
    // The reference gives up on the whole assembly here.
    result_.unopenedInclude = processed.text;
    stopped_ = true;
    return;
  }
  if (pass_ == 2 && !problem.empty()) diagnostics_.error(problem);
}

void Assembler::statement(std::string_view text, std::string_view code, const SourceLine& line,
                          bool first) {
  Statement parsed = parseStatement(text, localChar_);
  if (pass_ == 2) {
    for (std::string_view rest : parsed.overlong)
      diagnostics_.error(msg::tooLong(restOfLine(rest, code, line)));
  }
  start_ = pc_;
  listAddress_ = pc_;
  bytes_.clear();
  LabelRole role = LabelRole::Address;
  std::string deferred;

  std::string_view mnemonic = parsed.mnemonic;
  // .text and .title keep their operands as written; the rest packed.
  bool isString = mnemonic.size() >= 5 && mnemonic.size() <= 6 &&
                  (upper(mnemonic) == ".TEXT" || upper(mnemonic) == ".TITLE");
  keepOperands(isString ? parsed.rawOperands : std::string_view(packOperands(parsed.operands)));
  bool word = !mnemonic.empty() && !isLetter(mnemonic[0]) && mnemonic[0] != '_' && mnemonic != "=";
  preprocessor_.setLastWord(word ? upper(mnemonic) : std::string());
  std::string origin;
  if (mnemonic.size() >= 2 && (mnemonic[0] == '*' || mnemonic[0] == '$') && mnemonic[1] == '=') {
    // `*=expr` and `$=expr` set the location counter as .org does.
    origin = std::string(mnemonic.substr(2)) + " " + std::string(parsed.operands);
    parsed.operands = origin;
    mnemonic = ".ORG";
  }
  if (mnemonic == "=")
    directive("EQU", parsed, role, deferred);
  else if (!mnemonic.empty() && (mnemonic[0] == '.' || mnemonic[0] == '#'))
    directive(upper(mnemonic.substr(1)), parsed, role, deferred);
  else if (!mnemonic.empty() && (isLetter(mnemonic[0]) || mnemonic[0] == '_'))
    instruction(parsed, role, deferred);
  else if (!mnemonic.empty()) {
    role = LabelRole::Unknown;
    deferred = msg::unknownDirective(shownName(parsed));
  }

  if (!parsed.label.empty()) label(labelName(parsed), role);
  if (pass_ == 1) return;
  if (!deferred.empty()) diagnostics_.later(deferred);

  ListingPrefix prefix{line.number, line.depth, listAddress_, false};
  if (first)
    listing_.line(prefix, bytes_, line.text, line.terminated);
  else
    listing_.statement(prefix, bytes_);
  diagnostics_.flush();
}

// From `token` to the end of the source line as read, line end included.
std::string Assembler::restOfLine(std::string_view token, std::string_view code,
                                  const SourceLine& line) const {
  std::size_t offset = static_cast<std::size_t>(token.data() - code.data());
  bool asRead = line.text.substr(0, code.size()) == code;
  std::string rest(asRead ? line.text.substr(offset) : code.substr(offset));
  if (line.terminated) rest += '\n';
  return rest;
}

void Assembler::instruction(const Statement& statement, LabelRole& role, std::string& deferred) {
  InstructionRows rows = instructions_.rowsFor(upper(statement.mnemonic));
  if (rows.empty()) {
    role = LabelRole::Unknown;
    deferred = msg::unknownInstruction(shownName(statement));
    return;
  }
  std::string_view packed(operandBuffer_.data());
  for (const Instruction* row = rows.begin; row != rows.end; ++row) {
    std::optional<OperandMatch> match = matchOperands(row->operands, packed);
    if (!match) continue;
    if (pass_ == 1) {
      for (int i = 0; i < row->size; ++i) emit(0);
      return;
    }
    for (std::uint8_t byte : encode(*row, *match, static_cast<std::uint16_t>(start_), *this))
      emit(byte);
    return;
  }
  role = LabelRole::Unknown;
  deferred = msg::unknownArgument(statement.label.empty() ? packed : labelName(statement));
}

// Every statement's operands pass through one buffer: a shorter text leaves
// the end of a longer earlier one behind its terminating NUL.
void Assembler::keepOperands(std::string_view text) { overwriteBuffer(operandBuffer_, text); }

void overwriteBuffer(std::string& buffer, std::string_view text) {
  if (buffer.size() <= text.size()) buffer.resize(text.size() + 1, '\0');
  buffer.replace(0, text.size(), text);
  buffer[text.size()] = '\0';
}

void Assembler::emit(std::uint8_t byte) {
  bytes_.push_back(byte);
  if (pass_ == 2) result_.image.write(static_cast<std::uint16_t>(pc_), byte);
  ++pc_;
}

std::int32_t Assembler::value(std::string_view expression) {
  EvalResult evaluated = evaluate(expression, *this);
  missingLabel_.clear();
  for (const EvalError& error : evaluated.errors) {
    if (error.issue == EvalIssue::LabelNotFound) missingLabel_ = error.text;
  }
  if (pass_ == 2) report(evaluated.errors, false);
  return evaluated.value;
}

void Assembler::report(const std::vector<EvalError>& errors, bool equate) {
  for (const EvalError& error : errors) {
    if (equate && error.issue == EvalIssue::LabelNotFound) {
      diagnostics_.error(msg::forwardReference(error.text));
      continue;
    }
    for (const std::string& message : messages(error)) diagnostics_.error(message);
  }
}

void Assembler::error(const std::string& message) {
  // A branch to an undefined dotted name (read like a bit address) names it.
  if (message == msg::kRelativeRange && missingLabel_.find('.') != std::string::npos)
    diagnostics_.error(message + "(" + missingLabel_ + ")");
  else
    diagnostics_.error(message);
}

std::optional<std::int32_t> Assembler::lookup(std::string_view name) const {
  if (const std::int32_t* known = symbols_.find(name)) return *known;
  return std::nullopt;
}

Result assemble(const std::string& source, const FileLoader& loader, const Options& options) {
  return Assembler(loader, options).run(source);
}

}  // namespace tasm
