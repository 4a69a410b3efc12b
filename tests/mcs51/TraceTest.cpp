/*
 * Checks that each trace program, run both by stepping and by slices of Run, still produces the
 * line recorded in the file named by MCS51_TRACES. On a mismatch, it reports the first checkpoint
 * that differs.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "Assemble.h"
#include "Traces.h"

namespace {

// The recorded lines by program and path.
std::map<std::string, std::string> RecordedLines() {
  std::map<std::string, std::string> lines;
  // If the file cannot be opened, nothing is read and every case fails at the lookup below.
  std::ifstream file(MCS51_TRACES);
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    // The key is the first two words, so a line that starts with "timer_blink step" is stored
    // under that text.
    const std::size_t second = line.find(' ', line.find(' ') + 1);
    lines[line.substr(0, second)] = line;
  }
  return lines;
}

struct TraceCase {
  traces::Program program;
  traces::Path path;
};
void PrintTo(const TraceCase& row, std::ostream* out) {
  *out << row.program.name << ' ' << traces::PathName(row.path);
}

class RecordedTrace : public ::testing::TestWithParam<TraceCase> {};

// What the program shows at every step, and after slices of Run of many
// sizes, is what the core showed when the traces were recorded: the same
// cycle for every interrupt, flag, count and byte.
TEST_P(RecordedTrace, RunsAsRecorded) {
  const TraceCase& c = GetParam();
  const std::vector<std::uint8_t> image = Assemble(c.program.name);
  ASSERT_FALSE(image.empty()) << "tasm.exe could not assemble " << c.program.name;
  const std::string key = std::string(c.program.name) + ' ' + traces::PathName(c.path);
  const auto recorded = RecordedLines();
  const auto line = recorded.find(key);
  ASSERT_NE(line, recorded.end()) << "no recorded trace for " << key;
  const std::string now =
      traces::Format(c.program, c.path, traces::Record(image, c.program, c.path));
  // Matching lines pass; the word-by-word scan below runs only to locate a difference.
  if (now == line->second) return;
  std::istringstream was(line->second);
  std::istringstream is(now);
  std::string wasWord;
  std::string isWord;
  int word = 0;
  while (was >> wasWord && is >> isWord && wasWord == isWord) ++word;
  // The first three words are name, path and cycles, so word 5 means checkpoint 2 (counting from
  // zero) is the first to differ; -1 means the cycle totals already differ.
  ADD_FAILURE() << key << " parts from the recorded trace at checkpoint " << word - 3 << " (word "
                << word << "); mcs51_record_traces --dump " << key << " shows every step";
}

std::vector<TraceCase> AllCases() {
  std::vector<TraceCase> cases;
  for (const traces::Program& program : traces::Programs()) {
    for (traces::Path path : {traces::Path::kStep, traces::Path::kRun})
      cases.push_back({program, path});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Programs, RecordedTrace, ::testing::ValuesIn(AllCases()),
                         [](const auto& info) {
                           // Test names join program and path with an underscore, because gtest
                           // names cannot hold spaces.
                           return std::string(info.param.program.name) + "_" +
                                  traces::PathName(info.param.path);
                         });

}  // namespace
