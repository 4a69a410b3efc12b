#pragma once

#include "Assembler.h"
#include "Diagnostics.h"
#include "Encoder.h"
#include "Expression.h"
#include "InstructionSet.h"
#include "Listing.h"
#include "Preprocessor.h"
#include "SourceReader.h"
#include "Statement.h"
#include "StringLiteral.h"
#include "Symbols.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tasm {

// The state both passes share and the handling of one statement; the
// directives live in Directives.cpp.
class Assembler : private SymbolScope, private OperandContext {
 public:
  Assembler(const FileLoader& loader, const Options& options);
  Result Run(const std::string& source);

 private:
  // How a statement's label takes its value.
  enum class LabelRole {
    Address,   // the address of the statement
    AfterOrg,  // the address the .org set
    Equate,    // set by the directive itself
    Unknown,   // unrecognized instruction: never defined
  };

  void RunPass(int number, const std::string& source);
  void AssembleLine(const SourceLine& line);
  void AssembleStatement(std::string_view text, std::string_view code, const SourceLine& line,
                         bool first);
  void AssembleInstruction(const Statement& statement, LabelRole& role, std::string& deferred);
  void AssembleDirective(std::string_view name, const Statement& statement, LabelRole& role,
                         std::string& deferred);
  void Label(std::string_view name, LabelRole role);

  void Data();
  void Text(std::string_view operands);
  // The .text/.title string; an unclosed one is reported in pass 2.
  StringLiteral OperandString(std::string_view operands);
  void Words(std::string_view operands);
  void Echo(std::string_view operands);
  void Fill(std::string_view operands);
  void Checksum(std::string_view operands);
  void Equate(const Statement& statement);
  void SetEquate(bool isSet, const Statement& statement);
  void ExportLabels(std::string_view operands);
  void DialectCharacter(std::string_view operands, char& character);
  // The name an error on this statement shows: its label, else the mnemonic.
  std::string ShownName(const Statement& statement) const;
  void KeepOperands(std::string_view text);
  std::string LabelName(const Statement& statement) const;
  std::string RestOfLine(std::string_view token, std::string_view code,
                         const SourceLine& line) const;

  void Emit(std::uint8_t byte);
  // Reported in pass 2; pass 1 only needs sizes and addresses.
  std::int32_t Value(std::string_view expression) override;
  // An #if sees only the labels defined above it, in pass 2 as in pass 1,
  // so that both passes take the same branch.
  std::int32_t Condition(std::string_view expression);
  std::string_view MissingLabel() const override { return missingLabel_; }
  void Error(const std::string& message) override;
  void Report(const std::vector<EvalError>& errors, bool equate);

  std::optional<std::int32_t> Lookup(std::string_view name) const override;
  std::int32_t Location() const override { return static_cast<std::int32_t>(start_); }
  char LocalChar() const override { return localChar_; }

  const Options& options_;
  Result result_;
  SymbolTable symbols_;
  Preprocessor preprocessor_;
  SourceReader reader_;
  ListingPages pages_;
  Diagnostics diagnostics_;
  ListingWriter listing_;
  int pass_ = 1;
  int lineCount_ = 0;  // lines read in this pass, includes and skipped lines too
  // Code that ends at 0FFFFh leaves the counter at 10000h.
  std::uint32_t pc_ = 0;
  std::uint32_t start_ = 0;
  std::uint32_t listAddress_ = 0;
  bool endSeen_ = false;
  bool stopped_ = false;
  std::string missingLabel_;      // of the last operand evaluated
  std::string operandBuffer_;     // packed operands, NUL, older leftovers
  std::string dataStringBuffer_;  // a data string and the operands after it, NUL, older leftovers
  bool msFirst_ = false;
  // Set in pass 1 only; pass 2 runs with what pass 1 left.
  char commentChar_ = ';';
  char localChar_ = '_';
  InstructionSet instructions_;
  std::vector<std::uint8_t> bytes_;
};

// Writes text and a NUL over the start of buffer, keeping what a longer
// earlier text left behind them, as the reference's fixed buffers do.
void OverwriteBuffer(std::string& buffer, std::string_view text);

}  // namespace tasm
