#include "Assembler.h"
#include "Options.h"
#include "OutputFile.h"
#include "SourceReader.h"
#include "Text.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

enum Exit { Ok = 0, Errors = 1, FileAccess = 3, Fatal = 4 };

bool WriteFile(const std::string& name, const std::string& bytes) {
  std::string error;
  if (tasm::ReplaceFile(name, bytes, error)) return true;
  std::printf("tasm: cannot write %s (%s)\n", name.c_str(), error.c_str());
  return false;
}

std::string SymbolFile(const std::vector<std::pair<std::string, std::int32_t>>& symbols) {
  std::string out;
  for (const auto& [name, value] : symbols)
    out += name + " " + tasm::HexUpper(static_cast<std::uint32_t>(value) & 0xFFFF, 4) + "\n";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  tasm::CommandLine line = tasm::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  for (const std::string& note : line.notes) std::printf("%s\n", note.c_str());
  if (!line.fatal.empty()) {
    std::printf("%s\n", line.fatal.c_str());
    return Exit::Fatal;
  }

  tasm::DiskLoader loader;
  tasm::Result result = tasm::Assemble(line.source, loader, line.assembly);
  std::fwrite(result.console.data(), 1, result.console.size(), stdout);
  bool stopped = true;
  if (!result.sourceOpened)
    std::printf("tasm: source file open error on %s\n", line.source.c_str());
  else if (result.unopenedInclude)
    std::printf("tasm: source file open error on %s\n", result.unopenedInclude->c_str());
  else if (result.oversizedInclude)
    std::printf("tasm: included files exceed %zu MiB in all at %s\n",
                tasm::SourceReader::kMaxIncluded >> 20, result.oversizedInclude->c_str());
  else
    stopped = false;
  std::fflush(stdout);

  // A stopped assembly still writes its outputs, empty or with the errors
  // of pass 1, so that none of an earlier run is taken for this one's.
  bool written = WriteFile(
      line.object, line.binary ? result.image.Binary() : result.image.IntelHex(line.contiguous));
  if (!line.noListing) written = WriteFile(line.listing, result.listing) && written;
  if (line.symbolFile) written = WriteFile(line.symbols, SymbolFile(result.symbols)) && written;

  if (!written || stopped) return Exit::FileAccess;
  return result.errors > 0 ? Exit::Errors : Exit::Ok;
}
