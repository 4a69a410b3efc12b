/*
 * Turns the command-line arguments into a CommandLine: options set flags or defines, the first
 * plain argument is the source, and the object, listing and symbol names default to the source
 * name with a new extension. Unknown options and extra files become notes; a bad processor number
 * or a missing source sets `fatal`.
 */
#include "Options.h"

#include "Text.h"
#include "common/Numbers.h"

namespace tasm {

std::string DerivedName(const std::string& source, const std::string& extension) {
  std::size_t slash = source.find_last_of("/\\");
  // Only a dot after the last separator counts: "dir.v/prog.x.asm" gives "dir.v/prog" plus the
  // extension, and a name without such a dot is kept whole.
  std::size_t dot = source.find('.', slash == std::string::npos ? 0 : slash + 1);
  return source.substr(0, dot) + extension;
}

static bool ParseHexByte(std::string_view text, std::uint8_t& byte) {
  // An empty tail leaves the fill byte as it was.
  if (text.empty()) return true;
  const common::DigitsValue read = common::ReadDigits(text, 16);
  if (!read.valid) return false;
  // Only the last two digits count, as in the reference.
  byte = static_cast<std::uint8_t>(read.value);
  return true;
}

static void AddDefine(Options& options, const std::string& text) {
  std::size_t equals = text.find('=');
  std::string name = text.substr(0, equals);
  std::string body = equals == std::string::npos ? std::string() : text.substr(equals + 1);
  // "X=1" defines X as 1, "X" defines it empty, and "=1" is dropped.
  if (!name.empty()) options.defines.emplace_back(name, body);
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  std::vector<std::string> files;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // A lone "-" counts as a file name.
    if (argument.size() < 2 || argument[0] != '-') {
      files.push_back(argument);
      continue;
    }
    std::string rest = argument.substr(1);
    char flag = ToUpperAscii(rest[0]);
    std::string tail = rest.substr(1);
    if (IsDigit(rest[0])) {
      // Parsing goes on after a bad number, so later notes are still collected.
      if (rest != "51")
        line.fatal = "tasm: no instruction table for " + argument + " (only -51 is built in)";
    } else if (flag == 'B' && tail.empty()) {
      line.binary = true;
    } else if (flag == 'F' && ParseHexByte(tail, line.assembly.fill)) {
    } else if (flag == 'H' && tail.empty()) {
      line.assembly.hexTable = true;
    } else if (flag == 'L') {
      line.assembly.labelTable = true;
    } else if (flag == 'S' && tail.empty()) {
      line.symbolFile = true;
    } else if (flag == 'Q' && tail.empty()) {
      line.noListing = true;
    } else if (flag == 'C' && tail.empty()) {
      line.contiguous = true;
    } else if (flag == 'I' && tail.empty()) {
      line.assembly.ignoreCase = true;
    } else if (flag == 'D') {
      // The name may be attached or come as the next argument; a -D at the very end defines
      // nothing.
      if (!tail.empty())
        AddDefine(line.assembly, tail);
      else if (i + 1 < arguments.size())
        AddDefine(line.assembly, arguments[++i]);
    } else {
      line.notes.push_back("tasm: unknown option " + argument + " ignored");
    }
  }

  if (files.empty()) {
    if (line.fatal.empty())
      line.fatal =
          "tasm: usage: tasm -51 [-b] [-fxx] [-h] [-l] [-s] [-q] [-c] [-i] [-d NAME] "
          "source [object [listing]]";
    return line;
  }
  for (std::size_t i = 3; i < files.size(); ++i)
    line.notes.push_back("tasm: extra argument " + files[i] + " ignored");
  line.source = files[0];
  line.object = files.size() > 1 ? files[1] : DerivedName(line.source, ".obj");
  line.listing = files.size() > 2 ? files[2] : DerivedName(line.source, ".lst");
  line.symbols = DerivedName(line.source, ".sym");
  return line;
}

}  // namespace tasm
