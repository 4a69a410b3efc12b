#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Error texts in the reference assembler's wording, trailing blanks included.
namespace tasm::msg {

std::string labelNotFound(std::string_view name);
std::string forwardReference(std::string_view name);
std::string duplicateLabel(std::string_view name);
std::string misaligned(std::string_view name);
std::string unusedMsByte(std::int32_t value);
std::string noTerminatingQuote(std::string_view rest);
std::string unknownInstruction(std::string_view name);
std::string unknownArgument(std::string_view operands);
std::string unknownDirective(std::string_view name);
std::string recursiveInclude(std::string_view name);
std::string noSuchLabel(std::string_view name);
/// `lastWord`: the directive word of the statement before, often empty.
std::string missingArguments(std::string_view lastWord);
std::string tooLong(std::string_view rest);
std::string labelTooLong(std::string_view name);
/// `name` empty: the statement has no label.
std::string setWithoutLabel(std::string_view name);
std::string setUndefinedPass1(std::string_view name, std::string_view directive);

inline const char* const kRelativeRange = "Range of relative branch exceeded. ";
inline const char* const kOffPage = "Branch off of current 2K page. ";
inline const char* const kLabelTableOverflow = "label table overflow";
inline const char* const kImbalanced = "Imbalanced conditional. ";
inline const char* const kNoEnd = "No END directive before EOF.       ";
inline const char* const kIncludeDepth = "Include files nested too deep.     ";
inline const char* const kMacroTooLong = "Macro expansion too long.          ";

}  // namespace tasm::msg
