#include <cstdio>
#include <string>

#include "BoardOptions.h"
#include "StandIn.h"

int main(int argc, char** argv) {
  board::BoardOptions options;
  std::string bad;
  if (!board::ParseOptions({argv + 1, argv + argc}, options, bad)) {
    std::fprintf(stderr, "zarn-board: bad option %s\n%s", bad.c_str(), board::Usage().c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(board::Usage().c_str(), stdout);
    return 0;
  }
  board::System system;
  return board::RunStandIn(options, system);
}
