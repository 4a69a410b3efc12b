/*
 * Builds error message texts: fixed wording followed by the offending name, value or text in
 * parentheses, with the blanks kept that the listing layout expects. Two helpers do the joining:
 * one pads the wording to a fixed field, and one inserts a single blank.
 */
#include "Messages.h"

#include "Text.h"

namespace tasm::msg {

// The reference pads these to a 35-column field before the argument.
static std::string Padded(std::string_view text, std::string_view argument) {
  std::string line(text);
  // resize also cuts a longer text to 35; "unrecognized instruction." (25 characters) gets ten
  // blanks before the parenthesised name, and an empty argument leaves just the padded text.
  line.resize(35, ' ');
  return argument.empty() ? line : line + "(" + std::string(argument) + ")";
}

static std::string WithArgument(std::string_view text, std::string_view argument) {
  // Unlike Padded, this adds the parentheses even for an empty argument.
  return std::string(text) + " (" + std::string(argument) + ")";
}

std::string LabelNotFound(std::string_view name) { return WithArgument("Label not found:", name); }
std::string ForwardReference(std::string_view name) {
  return WithArgument("Forward reference in equate:", name);
}
std::string DuplicateLabel(std::string_view name) { return WithArgument("Duplicate label:", name); }
std::string Misaligned(std::string_view name) { return Padded("label value misalligned.", name); }
std::string NoTerminatingQuote(std::string_view rest) {
  return WithArgument("No terminating quote:", rest);
}
std::string UnknownInstruction(std::string_view name) {
  return Padded("unrecognized instruction.", name);
}
std::string UnknownArgument(std::string_view operands) {
  return Padded("unrecognized argument.", operands);
}
std::string UnknownDirective(std::string_view name) {
  return Padded("unrecognized directive.", name);
}
std::string RecursiveInclude(std::string_view name) {
  return Padded("Include file includes itself.", name);
}

std::string TooLong(std::string_view rest) {
  return WithArgument("Label or instruction too long.", rest);
}
std::string LabelTooLong(std::string_view name) { return WithArgument("Label too long:", name); }
std::string MissingArguments(std::string_view lastWord) {
  std::string text = "Macro expects args but none found ";
  return lastWord.empty() ? text : text + "(" + std::string(lastWord) + ")";
}

std::string NoSuchLabel(std::string_view name) { return WithArgument("No such label:", name); }

std::string SetWithoutLabel(std::string_view name) {
  // Without a name the text ends in a blank and has no parentheses.
  return name.empty() ? "Label must pre-exist for SET: "
                      : WithArgument("Label must pre-exist for SET:", name);
}

std::string SetUndefinedPass1(std::string_view name, std::string_view directive) {
  // Lower-case wording with two blanks, unlike SetWithoutLabel.
  return "label must pre-exist for SET.  " + std::string(name) + " (" + std::string(directive) +
         ")";
}

std::string RelativeRange(std::string_view target) {
  std::string text = "Range of relative branch exceeded. ";
  return target.empty() ? text : text + "(" + std::string(target) + ")";
}

std::string UnusedMsByte(std::int32_t value) {
  // Shows the bits above the low byte: 0x1234 gives the hex of 0x12, and -1 becomes 0xFFFFFFFF
  // shifted to 0xFFFFFF.
  return WithArgument("Unused data in MS byte of argument.",
                      HexLower(static_cast<std::uint32_t>(value) >> 8));
}

}  // namespace tasm::msg
