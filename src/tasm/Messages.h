#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Error texts in the reference assembler's wording, trailing blanks included.
namespace tasm::msg {

std::string LabelNotFound(std::string_view name);
std::string ForwardReference(std::string_view name);
std::string DuplicateLabel(std::string_view name);
std::string Misaligned(std::string_view name);
std::string UnusedMsByte(std::int32_t value);
// `target`: an undefined branch target, or empty.
std::string RelativeRange(std::string_view target);
std::string NoTerminatingQuote(std::string_view rest);
std::string UnknownInstruction(std::string_view name);
std::string UnknownArgument(std::string_view operands);
std::string UnknownDirective(std::string_view name);
std::string RecursiveInclude(std::string_view name);
std::string NoSuchLabel(std::string_view name);
// `lastWord`: the directive word of the statement before, often empty.
std::string MissingArguments(std::string_view lastWord);
std::string TooLong(std::string_view rest);
std::string LabelTooLong(std::string_view name);
// `name` empty: the statement has no label.
std::string SetWithoutLabel(std::string_view name);
std::string SetUndefinedPass1(std::string_view name, std::string_view directive);

inline const char* const kOffPage = "Branch off of current 2K page. ";
inline const char* const kLabelTableOverflow = "label table overflow";
inline const char* const kImbalanced = "Imbalanced conditional. ";
inline const char* const kNoEnd = "No END directive before EOF.       ";
inline const char* const kIncludeDepth = "Include files nested too deep.     ";
inline const char* const kMacroTooLong = "Macro expansion too long.          ";

}  // namespace tasm::msg
