#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "BoardOptions.h"
#include "Headless.h"
#include "StandIn.h"

int main(int argc, char** argv) {
  board::KeepStandardDescriptors();
  board::BoardOptions options;
  std::string bad;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (!board::ParseOptions(arguments, options, bad)) {
    std::fprintf(stderr, "zarn-board: %s\nTry 'zarn-board --help' for the options.\n", bad.c_str());
    // A headless run's failures are all 1: 2 means the time limit there.
    const bool exec = std::find(arguments.begin(), arguments.end(), "--exec") != arguments.end();
    return exec ? board::kExecFailed : 2;
  }
  if (options.help) {
    std::fputs(board::Usage().c_str(), stdout);
    return 0;
  }
  if (!options.exec.image.empty()) return board::RunExec(options);
  board::System system;
  return board::RunStandIn(options, system);
}
