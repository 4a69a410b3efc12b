#include <cstdio>
#include <string>

#include "BoardOptions.h"
#include "Headless.h"
#include "StandIn.h"

int main(int argc, char** argv) {
  board::BoardOptions options;
  std::string bad;
  if (!board::ParseOptions({argv + 1, argv + argc}, options, bad)) {
    std::fprintf(stderr, "zarn-board: bad option %s\n%s", bad.c_str(), board::Usage().c_str());
    return 1;
  }
  if (options.help) {
    std::fputs(board::Usage().c_str(), stdout);
    return 0;
  }
  if (!options.exec.image.empty()) return board::RunExec(options);
  board::System system;
  return board::RunStandIn(options, system);
}
