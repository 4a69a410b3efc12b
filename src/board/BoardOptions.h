#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace board {

// How the stand-in runs what it received, when it does.
struct RunOptions {
  bool run = false;
  std::uint16_t loadAt = 0x0000;
  double clockHz = 11059200.0;
  bool fast = false;
  bool is8052 = false;
  std::string trace;
  long traceLimit = 100000;
  std::string uartLog;
};

// What the command line asks of the stand-in.
struct BoardOptions {
  bool help = false;
  bool withZarn = false;
  std::string link;
  std::string record;
  std::uint8_t answer = 0x06;
  bool silent = false;
  long stopAfter = -1;  // -1: never stop
  long ahead = 1;
  bool quiet = false;
  RunOptions run;
};

// Reads the arguments after the program's name, up to the end or --help:
// false with `bad` naming the option that is unknown, lacks its value or
// has a bad one.
bool ParseOptions(const std::vector<std::string>& arguments, BoardOptions& options,
                  std::string& bad);

// The text of --help, from the table that ParseOptions reads.
std::string Usage();

}  // namespace board
