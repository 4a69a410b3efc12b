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
  bool paused = false;
  std::vector<std::string> breaks;  // hex addresses or labels of the listing
  int switchesPort = 2;
};

// What --exec runs and when it stops.
struct ExecOptions {
  std::string image;  // empty: no --exec
  std::string input;  // the bytes, escapes already read
  long untilPc = -1;  // -1: none
  double seconds = 60;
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
  ExecOptions exec;
};

// Reads the arguments after the program's name, up to the end or --help:
// false with `bad` saying which option is unknown, lacks its value or has
// a bad one, and that value. A number is its digits alone.
bool ParseOptions(const std::vector<std::string>& arguments, BoardOptions& options,
                  std::string& bad);

// TEXT of --input with \r, \n, \\ and \xHH read: false for a bad escape.
bool ReadEscapes(const std::string& text, std::string& bytes);

// The text of --help, from the table that ParseOptions reads.
std::string Usage();

}  // namespace board
