#include "FuzzEntry.h"

#include "tasm/Assembler.h"
#include "tasm/Expression.h"
#include "tasm/Preprocessor.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace tasm::fuzz {

namespace {

class FixedScope : public SymbolScope {
 public:
  std::optional<std::int32_t> Lookup(std::string_view name) const override {
    if (name.size() % 2 == 0) return static_cast<std::int32_t>(name.size() * 0x1111);
    return std::nullopt;
  }
  std::int32_t Location() const override { return 0x1234; }
};

// Serves the main source, and the include part under any other name.
class SplitLoader : public FileLoader {
 public:
  SplitLoader(std::string_view main, std::string_view include) : main_(main), include_(include) {}
  std::optional<SourceFile> Load(const std::string& name) const override {
    if (name == "work.asm") return SourceFile{main_, {0, 0}};
    return SourceFile{include_, {0, 1}};
  }

 private:
  std::string main_;
  std::string include_;
};

void Require(bool rule) {
  if (!rule) std::abort();
}

std::size_t Count(std::string_view text, std::string_view word) {
  std::size_t found = 0;
  for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
    bool same = true;
    for (std::size_t j = 0; j < word.size() && same; ++j) same = (text[i + j] | 0x20) == word[j];
    found += same;
  }
  return found;
}

void CheckExpression(std::string_view input) {
  FixedScope scope;
  EvalResult result = Evaluate(input, scope);
  for (const EvalError& error : result.errors) Require(!Messages(error).empty());
}

void CheckPreprocessor(std::string_view input) {
  Preprocessor preprocessor;
  preprocessor.Reset({{"PRE", "1"}});
  FixedScope scope;
  auto condition = [&scope](std::string_view text) { return Evaluate(text, scope).value; };
  // Nothing can grow beyond the expansion allowance plus what the input holds.
  const std::size_t bound = Preprocessor::kMaxExpansion + 2 * input.size();
  while (!input.empty()) {
    std::size_t end = input.find('\n');
    Preprocessor::Result result = preprocessor.Process(input.substr(0, end), condition);
    if (result.kind == Preprocessor::Kind::Code) Require(result.text.size() <= bound);
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
  }
}

// Self-inclusion and .fill multiply the work without reaching new code.
bool TooSlow(std::string_view input, std::string_view include) {
  return Count(include, "include") > 1 || Count(input, "fill") > 0;
}

void CheckResult(const Result& result) {
  Require(result.sourceOpened);
  if (result.unopenedInclude || result.oversizedInclude) {
    // Stopped in pass 1: nothing was stored and nothing closed the listing.
    Require(result.image.Empty());
    Require(result.console.find("tasm: Number of errors") == std::string::npos);
    return;
  }
  const std::string closing = "tasm: Number of errors = " + std::to_string(result.errors) + "\n";
  Require(result.console.size() >= closing.size());
  Require(result.console.compare(result.console.size() - closing.size(), closing.size(), closing) ==
          0);
  Require(result.image.Binary().size() <= 0x10000);
}

void CheckAssembly(std::string_view main, std::string_view include) {
  SplitLoader loader(main, include);
  CheckResult(Assemble("work.asm", loader));
}

// A scratch folder for the disk loader: a folder and a FIFO among the
// names an include may try, removed when the process ends.
class DiskFixture {
 public:
  DiskFixture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tasm-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    folder_ = pattern;
    std::filesystem::create_directory(folder_ / "dir.inc");
    Require(mkfifo((folder_ / "fifo.inc").c_str(), 0644) == 0);
  }
  ~DiskFixture() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  void Write(const std::string& name, std::string_view text) const {
    std::ofstream(folder_ / name, std::ios::binary | std::ios::trunc) << text;
  }
  std::string Folder() const { return folder_.string(); }

 private:
  std::filesystem::path folder_;
};

// The same through the disk loader: the include part is part.inc, and any
// include may name dir.inc, fifo.inc, a missing file or one outside.
void CheckDiskAssembly(std::string_view main, std::string_view include) {
  static const DiskFixture kFixture;
  kFixture.Write("work.asm", main);
  kFixture.Write("part.inc", include);
  DiskLoader loader(kFixture.Folder());
  CheckResult(Assemble("work.asm", loader));
}

}  // namespace

void RunOne(std::string_view input) {
  if (input.empty()) return;
  char mode = input[0];
  input.remove_prefix(1);
  std::size_t split = input.find('\0');
  std::string_view main = input.substr(0, split);
  std::string_view include =
      split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
  switch (static_cast<unsigned char>(mode) % 4) {
    case 0: CheckExpression(input); break;
    case 1: CheckPreprocessor(input); break;
    case 2:
      if (!TooSlow(input, include)) CheckAssembly(main, include);
      break;
    default:
      if (!TooSlow(input, include)) CheckDiskAssembly(main, include);
      break;
  }
}

}  // namespace tasm::fuzz
