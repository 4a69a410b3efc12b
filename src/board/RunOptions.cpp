/*
 * The --run help text and the parsing of its options: each recognised flag sets one field of
 * RunOptions, and an option with a value takes the next argument only when that value parses.
 */
#include "RunOptions.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

const char kRunUsage[] =
    "\n"
    "A virtual board, with --run: once an upload has ended (the line quiet for\n"
    "250 ms), an 8051 runs the image from 0000h. The terminal shows its ports as\n"
    "lamps (lit for a 0 bit), its program counter and what it sends through its\n"
    "serial port; keys typed go to its serial receiver. A new upload stops it.\n"
    "  --run            run each uploaded image\n"
    "  --load-at HEX    where the image goes in the 64 KiB code space (default 0000)\n"
    "  --clock HZ       the crystal, 12 periods a machine cycle (default 11059200)\n"
    "  --fast           as fast as it goes, not in real time\n"
    "  --8052           256 bytes of internal RAM and timer 2\n"
    "  --trace FILE     each instruction run: address, bytes, registers\n"
    "  --trace-limit N  the first N instructions of each program (default 100000)\n"
    "  --uart-log FILE  the bytes the program sends through its serial port\n";

bool ParseNumber(const char* text, int base, long low, long high, long& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtol(text, &end, base);
  // strtol accepts trailing text and reports overflow only through errno, hence each check: an
  // empty string, "12x" and an out-of-range value all fail.
  return errno == 0 && end != text && *end == '\0' && value >= low && value <= high;
}

namespace {

// Hex digits, with or without a trailing h: 8000 or 8000h.
bool Address(const char* text, long& value) {
  std::string digits = text;
  // Without the h the digits go to strtol in base 16; e.g. "8000h" gives 0x8000, and "10000" fails
  // the range.
  if (!digits.empty() && (digits.back() == 'h' || digits.back() == 'H')) digits.pop_back();
  return ParseNumber(digits.c_str(), 16, 0, 0xFFFF, value);
}

}  // namespace

bool TakeRunOption(int argc, char** argv, int& i, RunOptions& options) {
  const std::string arg = argv[i];
  // Null at the end of the arguments, where an option that needs a value is refused.
  const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
  long number = 0;
  if (arg == "--run") {
    options.run = true;
  } else if (arg == "--fast") {
    options.fast = true;
  } else if (arg == "--8052") {
    options.is8052 = true;
  } else if (arg == "--load-at" && value != nullptr && Address(value, number)) {
    options.loadAt = static_cast<std::uint16_t>(number);
    ++i;
  } else if (arg == "--clock" && value != nullptr &&
             ParseNumber(value, 10, 12, 1000000000L, number)) {
    options.clockHz = static_cast<double>(number);
    ++i;
  } else if (arg == "--trace" && value != nullptr) {
    options.trace = value;
    ++i;
  } else if (arg == "--trace-limit" && value != nullptr &&
             ParseNumber(value, 10, 0, LONG_MAX, number)) {
    options.traceLimit = number;
    ++i;
  } else if (arg == "--uart-log" && value != nullptr) {
    options.uartLog = value;
    ++i;
  } else {
    // An unknown option or a bad value returns false with i unchanged, leaving the report to the
    // caller.
    return false;
  }
  return true;
}
