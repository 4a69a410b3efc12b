#pragma once

#include <cstdint>
#include <string>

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

extern const char kRunUsage[];

// A whole number in `base` from low to high, with nothing after it.
bool ParseNumber(const char* text, int base, long low, long high, long& value);

// Takes the option at argv[i] (and its value, moving i on) when it is one
// of these; false when it is not, or its value is bad.
bool TakeRunOption(int argc, char** argv, int& i, RunOptions& options);
