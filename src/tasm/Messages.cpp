#include "Messages.h"

#include "Text.h"

namespace tasm::msg {

// The reference pads these to a 35-column field before the argument.
static std::string padded(std::string_view text, std::string_view argument) {
  std::string line(text);
  line.resize(35, ' ');
  return argument.empty() ? line : line + "(" + std::string(argument) + ")";
}

static std::string withArgument(std::string_view text, std::string_view argument) {
  return std::string(text) + " (" + std::string(argument) + ")";
}

std::string labelNotFound(std::string_view name) { return withArgument("Label not found:", name); }
std::string forwardReference(std::string_view name) {
  return withArgument("Forward reference in equate:", name);
}
std::string duplicateLabel(std::string_view name) { return withArgument("Duplicate label:", name); }
std::string misaligned(std::string_view name) { return padded("label value misalligned.", name); }
std::string noTerminatingQuote(std::string_view rest) {
  return withArgument("No terminating quote:", rest);
}
std::string unknownInstruction(std::string_view name) {
  return padded("unrecognized instruction.", name);
}
std::string unknownArgument(std::string_view operands) {
  return padded("unrecognized argument.", operands);
}
std::string unknownDirective(std::string_view name) {
  return padded("unrecognized directive.", name);
}
std::string recursiveInclude(std::string_view name) {
  return padded("Include file includes itself.", name);
}

std::string tooLong(std::string_view rest) {
  return withArgument("Label or instruction too long.", rest);
}
std::string labelTooLong(std::string_view name) { return withArgument("Label too long:", name); }
std::string missingArguments(std::string_view lastWord) {
  std::string text = "Macro expects args but none found ";
  return lastWord.empty() ? text : text + "(" + std::string(lastWord) + ")";
}

std::string noSuchLabel(std::string_view name) { return withArgument("No such label:", name); }

std::string setWithoutLabel(std::string_view name) {
  return name.empty() ? "Label must pre-exist for SET: "
                      : withArgument("Label must pre-exist for SET:", name);
}

std::string setUndefinedPass1(std::string_view name, std::string_view directive) {
  return "label must pre-exist for SET.  " + std::string(name) + " (" + std::string(directive) +
         ")";
}

std::string unusedMsByte(std::int32_t value) {
  return withArgument("Unused data in MS byte of argument.",
                      hexLower(static_cast<std::uint32_t>(value) >> 8));
}

}  // namespace tasm::msg
