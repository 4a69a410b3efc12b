#include "BoardOptions.h"

#include <cctype>
#include <climits>
#include <cstdlib>

#include "common/Numbers.h"

namespace board {
namespace {

using Apply = bool (*)(BoardOptions& options, const std::string& value);

// An option, or with no name a paragraph of the help between them.
struct Row {
  // Matched by exact string comparison; nullptr marks a paragraph row that ParseOptions never
  // matches.
  const char* name;
  const char* value;  // its value's name in the help; nullptr when it takes none
  const char* help;   // lines after the first are indented to the first's column
  // Returns false for a value it refuses. For options without a value, ParseOptions ignores the
  // result.
  Apply apply;
};

// Parses the text in the given base within [low, high] and stores it only on success, so a refused
// value leaves the field unchanged.
template <typename Number>
bool Take(const std::string& text, unsigned base, std::uint64_t low, std::uint64_t high,
          Number& to) {
  std::uint64_t number = 0;
  if (!common::ParseNumber(text, base, low, high, number)) return false;
  to = static_cast<Number>(number);
  return true;
}

// Hex digits, with or without a trailing h: 8000 or 8000h.
bool TakeAddress(std::string text, std::uint16_t& to) {
  // Only one trailing h or H is removed: "8000h" becomes "8000".
  if (!text.empty() && (text.back() == 'h' || text.back() == 'H')) text.pop_back();
  return Take(text, 16, 0, 0xFFFF, to);
}

bool TakeSeconds(const std::string& text, double& to) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // The whole text must be the number: "2.5" gives 2.5, while "2.5s" leaves end at 's' and fails.
  // The test !(value > 0) also refuses zero, negatives and NaN.
  if (text.empty() || *end != '\0' || !(value > 0) || value > 1e6) return false;
  to = value;
  return true;
}

// The row order here is the order of the help text.
const Row kRows[] = {
    {nullptr, nullptr,
     "Usage: zarn-board [options]\n"
     "Plays the 8051 board's loader on a pseudo-terminal, so that \"Run\" can be\n"
     "tried without a board. The first line on standard output is the terminal's\n"
     "path.\n"
     "\n",
     nullptr},
    {"--with-zarn", nullptr,
     "also start the program with this terminal as its COM1, in a\n"
     "namespace of its own: no root needed, nothing on the machine\n"
     "changes; ends when the program ends",
     [](BoardOptions& o, const std::string&) { return o.withZarn = true; }},
    {"--link", "PATH", "also make PATH a symbolic link to the terminal; removed at exit",
     [](BoardOptions& o, const std::string& v) { return !(o.link = v).empty(); }},
    {"--record", "FILE", "one line per received byte: milliseconds since start, byte in hex",
     [](BoardOptions& o, const std::string& v) { return !(o.record = v).empty(); }},
    {"--answer", "HEX", "the answer byte (default 06)",
     [](BoardOptions& o, const std::string& v) { return Take(v, 16, 0, 255, o.answer); }},
    {"--silent", nullptr, "never answer: every byte costs the program its read time-out",
     [](BoardOptions& o, const std::string&) { return o.silent = true; }},
    {"--stop-after", "N", "answer 0x00 once N bytes have come (0: at once), then nothing",
     [](BoardOptions& o, const std::string& v) { return Take(v, 10, 0, LONG_MAX, o.stopAfter); }},
    {"--ahead", "N",
     "keep N answers queued ahead of the bytes (default 1, at most\n"
     "256); more than 1 sends answers early, during the reset",
     [](BoardOptions& o, const std::string& v) { return Take(v, 10, 1, 256, o.ahead); }},
    {"--quiet", nullptr, "print nothing after the terminal's path",
     [](BoardOptions& o, const std::string&) { return o.quiet = true; }},
    {"--help", nullptr, "show this text",
     [](BoardOptions& o, const std::string&) { return o.help = true; }},
    {nullptr, nullptr,
     "\n"
     "Without --with-zarn, bind the terminal over the device that COM1 or COM2\n"
     "stands for (hovering over the port's button shows it), as root:\n"
     "    sudo touch /dev/ttyUSB0                  # only if there is none\n"
     "    sudo mount --bind /dev/pts/N /dev/ttyUSB0\n"
     "and undo it with sudo umount /dev/ttyUSB0 and sudo rm /dev/ttyUSB0.\n"
     "\n"
     "The counts run over the whole life of the stand-in: start it anew for each\n"
     "upload. It stops on SIGINT, SIGTERM or SIGHUP.\n"
     "\n"
     "A virtual board, with --run: once an upload has ended (the line quiet for\n"
     "250 ms), an 8051 runs the image from 0000h. The terminal shows its ports as\n"
     "lamps (lit for a 0 bit), its program counter and what it sends through its\n"
     "serial port; keys typed go to its serial receiver. A new upload stops it.\n",
     nullptr},
    {"--run", nullptr, "run each uploaded image",
     [](BoardOptions& o, const std::string&) { return o.run.run = true; }},
    {"--load-at", "HEX", "where the image goes in the 64 KiB code space (default 0000)",
     [](BoardOptions& o, const std::string& v) { return TakeAddress(v, o.run.loadAt); }},
    {"--clock", "HZ", "the crystal, 12 periods a machine cycle (default 11059200)",
     [](BoardOptions& o, const std::string& v) {
       // The bounds run from 12 Hz, one machine cycle a second, up to 1 GHz.
       return Take(v, 10, 12, 1000000000, o.run.clockHz);
     }},
    {"--fast", nullptr, "as fast as it goes, not in real time",
     [](BoardOptions& o, const std::string&) { return o.run.fast = true; }},
    {"--8052", nullptr, "256 bytes of internal RAM and timer 2",
     [](BoardOptions& o, const std::string&) { return o.run.is8052 = true; }},
    {"--trace", "FILE", "each instruction run: address, bytes, registers",
     [](BoardOptions& o, const std::string& v) { return !(o.run.trace = v).empty(); }},
    {"--trace-limit", "N", "the first N instructions of each program (default 100000)",
     [](BoardOptions& o, const std::string& v) {
       // Zero is accepted; the runner then traces no instruction, since the limit is already
       // reached.
       return Take(v, 10, 0, LONG_MAX, o.run.traceLimit);
     }},
    {"--uart-log", "FILE", "the bytes the program sends through its serial port",
     [](BoardOptions& o, const std::string& v) { return !(o.run.uartLog = v).empty(); }},
    {"--paused", nullptr, "each program starts paused at its first instruction",
     [](BoardOptions& o, const std::string&) { return o.run.paused = true; }},
    {"--break", "WHERE",
     "pause when the PC gets to WHERE: an address in hex, or a label\n"
     "of the source through work.lst; may be given again",
     [](BoardOptions& o, const std::string& v) {
       // The entry is added before the check, so an empty value is pushed and then ends parsing
       // with an error.
       o.run.breaks.push_back(v);
       return !v.empty();
     }},
    {"--switches", "PORT", "the port of the eight switches: P1, P2 (default) or P3",
     [](BoardOptions& o, const std::string& v) {
       // Accepts P1 to P3 in either case: "p3" gives port 3, while "P0", "P4" and "P12" fail.
       if (v.size() != 2 || (v[0] != 'P' && v[0] != 'p') || v[1] < '1' || v[1] > '3') return false;
       o.run.switchesPort = v[1] - '0';
       return true;
     }},
    {nullptr, nullptr,
     "\n"
     "Keys in the view: F5 runs or continues, F6 pauses, F11 runs one\n"
     "instruction, F10 one instruction but a call (ACALL, LCALL) until it\n"
     "returns. Tab sends the keys to the switches or back to the serial\n"
     "receiver; with the switches, 0 to 7 open or close the switch on that pin\n"
     "(closed pulls the pin low). Where the current folder holds a work.lst that\n"
     "matches the image, the view shows the source line at the PC.\n"
     "\n"
     "A headless run, with --exec: no terminal, no view, as fast as it goes;\n"
     "standard output gets exactly what the program sends through its serial\n"
     "port. --load-at, --clock, --8052, --trace and --trace-limit apply. It\n"
     "stops at a jump to itself (SJMP, AJMP, LJMP) that no interrupt can leave.\n"
     "Exit status 0 at such an end or at --until-pc, 2 at the time limit,\n"
     "1 for a bad option or an image that cannot be read.\n",
     nullptr},
    {"--exec", "IMAGE", "run IMAGE headless and end",
     [](BoardOptions& o, const std::string& v) { return !(o.exec.image = v).empty(); }},
    {"--input", "TEXT",
     "bytes for the serial receiver, each as soon as it can take\n"
     "one; \\r, \\n, \\\\ and \\xHH are understood",
     [](BoardOptions& o, const std::string& v) { return ReadEscapes(v, o.exec.input); }},
    {"--until-pc", "HEX", "stop before the instruction at this address",
     [](BoardOptions& o, const std::string& v) {
       // Parsed into a local first, so untilPc keeps -1, meaning none, when the address is bad.
       std::uint16_t at = 0;
       if (!TakeAddress(v, at)) return false;
       o.exec.untilPc = at;
       return true;
     }},
    {"--seconds", "S", "the limit of simulated time (default 60)",
     [](BoardOptions& o, const std::string& v) { return TakeSeconds(v, o.exec.seconds); }},
};

// Where an option's help begins.
constexpr std::size_t kHelpColumn = 19;

}  // namespace

// Copies plain characters and reads the four escapes, failing on any other escape. For example,
// "A\x41\n" gives "AA" followed by a newline.
bool ReadEscapes(const std::string& text, std::string& bytes) {
  bytes.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      bytes += text[i];
      continue;
    }
    // A backslash as the last character has nothing to escape.
    if (++i >= text.size()) return false;
    const char c = text[i];
    if (c == 'r') {
      bytes += '\r';
    } else if (c == 'n') {
      bytes += '\n';
    } else if (c == '\\') {
      bytes += '\\';
    } else if (c == 'x' && i + 2 < text.size() &&
               std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
               std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      // Exactly two hex digits are read: "\x414" gives 'A' then '4', and a "\x4" at the end fails.
      bytes += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      // Skips the two digits; the loop's ++i then moves past the second.
      i += 2;
    } else {
      return false;
    }
  }
  return true;
}

bool ParseOptions(const std::vector<std::string>& arguments, BoardOptions& options,
                  std::string& bad) {
  // Once --help is set, the remaining arguments are not looked at, even bad ones.
  for (std::size_t i = 0; i < arguments.size() && !options.help; ++i) {
    const std::string& name = arguments[i];
    const Row* row = nullptr;
    for (const Row& candidate : kRows) {
      if (candidate.name != nullptr && name == candidate.name) row = &candidate;
    }
    if (row == nullptr) {
      bad = "bad option " + name;
      return false;
    }
    if (row->value == nullptr) {
      // The result is ignored, because these rows only set a flag.
      row->apply(options, {});
      continue;
    }
    // An option that needs a value but comes last has none.
    if (++i == arguments.size()) {
      bad = name + " needs a value";
      return false;
    }
    // The message quotes the value, as in "bad --answer value 'zz'".
    if (!row->apply(options, arguments[i])) {
      bad = "bad " + name + " value '" + arguments[i] + "'";
      return false;
    }
  }
  return true;
}

// Paragraph rows go in as written. Option rows get two spaces, the name and the value's name,
// padding to kHelpColumn, and the help, with each continuation line indented to that column.
std::string Usage() {
  std::string text;
  for (const Row& row : kRows) {
    if (row.name == nullptr) {
      text += row.help;
      continue;
    }
    std::string label = std::string("  ") + row.name;
    if (row.value != nullptr) label = label + " " + row.value;
    // Short labels are padded to column 19: "  --ahead N" has 11 characters and gets 8 spaces.
    // Labels of 18 or more characters get just two spaces.
    label.append(label.size() + 2 > kHelpColumn ? 2 : kHelpColumn - label.size(), ' ');
    text += label;
    for (const char* c = row.help; *c != '\0'; ++c) {
      text += *c;
      // After each newline in the help, the next line starts at the help column.
      if (*c == '\n') text.append(kHelpColumn, ' ');
    }
    text += '\n';
  }
  return text;
}

}  // namespace board
