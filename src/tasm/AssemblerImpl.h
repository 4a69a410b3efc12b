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

/// The state both passes share and the handling of one statement; the
/// directives live in Directives.cpp.
class Assembler : private SymbolScope, private OperandContext {
 public:
  Assembler(const FileLoader& loader, const Options& options);
  Result run(const std::string& source);

 private:
  /// How a statement's label takes its value.
  enum class LabelRole {
    Address,   ///< the address of the statement
    AfterOrg,  ///< the address the .org set
    Equate,    ///< set by the directive itself
    Unknown,   ///< unrecognized instruction: never defined
  };

  void runPass(int number, const std::string& source);
  void sourceLine(const SourceLine& line);
  void statement(std::string_view text, std::string_view code, const SourceLine& line, bool first);
  void instruction(const Statement& statement, LabelRole& role, std::string& deferred);
  void directive(std::string_view name, const Statement& statement, LabelRole& role,
                 std::string& deferred);
  void label(std::string_view name, LabelRole role);

  void data();
  void text(std::string_view operands);
  /// The .text/.title string; an unclosed one is reported in pass 2.
  StringLiteral operandString(std::string_view operands);
  void words(std::string_view operands);
  void echo(std::string_view operands);
  void fill(std::string_view operands);
  void checksum(std::string_view operands);
  void equate(const Statement& statement);
  void setEquate(bool isSet, const Statement& statement);
  void exportLabels(std::string_view operands);
  void dialectCharacter(std::string_view operands, char& character);
  /// The name an error on this statement shows: its label, else the mnemonic.
  std::string shownName(const Statement& statement) const;
  void keepOperands(std::string_view text);
  std::string labelName(const Statement& statement) const;
  std::string restOfLine(std::string_view token, std::string_view code,
                         const SourceLine& line) const;

  void emit(std::uint8_t byte);
  /// Reported in pass 2; pass 1 only needs sizes and addresses.
  std::int32_t value(std::string_view expression) override;
  void error(const std::string& message) override;
  void report(const std::vector<EvalError>& errors, bool equate);

  std::optional<std::int32_t> lookup(std::string_view name) const override;
  std::int32_t location() const override { return static_cast<std::int32_t>(start_); }
  char localChar() const override { return localChar_; }

  const Options& options_;
  Result result_;
  SymbolTable symbols_;
  Preprocessor preprocessor_;
  SourceReader reader_;
  ListingPages pages_;
  Diagnostics diagnostics_;
  ListingWriter listing_;
  int pass_ = 1;
  // Code that ends at 0FFFFh leaves the counter at 10000h.
  std::uint32_t pc_ = 0;
  std::uint32_t start_ = 0;
  std::uint32_t listAddress_ = 0;
  bool endSeen_ = false;
  bool stopped_ = false;
  std::string missingLabel_;      ///< of the last operand evaluated
  std::string operandBuffer_;     ///< packed operands, NUL, older leftovers
  std::string dataStringBuffer_;  ///< a data string and the operands after it, NUL, older leftovers
  bool msFirst_ = false;
  // Set in pass 1 only; pass 2 runs with what pass 1 left.
  char commentChar_ = ';';
  char localChar_ = '_';
  InstructionSet instructions_;
  std::vector<std::uint8_t> bytes_;
};

/// Writes text and a NUL over the start of buffer, keeping what a longer
/// earlier text left behind them, as the reference's fixed buffers do.
void overwriteBuffer(std::string& buffer, std::string_view text);

}  // namespace tasm
