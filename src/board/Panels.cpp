/*
 * Formats the register, switch and key-mode text of the view, with hex values from
 * common::HexUpper.
 */
#include "Panels.h"

#include "common/Hex.h"

namespace board {
namespace {

std::string Pair(const char* name, std::uint32_t value, int digits) {
  return std::string(name) + " " + common::HexUpper(value, digits);
}

}  // namespace

std::vector<std::string> RegisterLines(const Registers& registers) {
  std::vector<std::string> lines;
  lines.push_back(Pair("A", registers.a, 2) + "   " + Pair("B", registers.b, 2) + "   " +
                  Pair("SP", registers.sp, 2) + "   " + Pair("DPTR", registers.dptr, 4));
  // Names in PSW bit order from bit 7 down, read as kFlags[7 - bit].
  static const char* const kFlags[] = {"CY", "AC", "F0", "RS1", "RS0", "OV", "-", "P"};
  std::string psw = Pair("PSW", registers.psw, 2) + "  ";
  for (int bit = 7; bit >= 0; --bit) {
    if (bit == 1) continue;  // unused
    psw += std::string(" ") + kFlags[7 - bit] + "=" + ((registers.psw >> bit & 1) ? "1" : "0");
  }
  lines.push_back(psw);
  std::string r;
  for (int n = 0; n < 8; ++n) {
    const char name[3] = {'R', static_cast<char>('0' + n), '\0'};
    r += (n > 0 ? " " : "") + Pair(name, registers.r[n], 2);
  }
  // PSW bits 4 and 3, RS1 and RS0, select the bank; e.g. PSW 0x18 is bank 3.
  lines.push_back(r + "  (bank " + std::to_string(registers.psw >> 3 & 3) + ")");
  std::string ram = "RAM " + common::HexUpper(registers.ramFrom, 2) + ":";
  for (int i = 0; i < 8; ++i) {
    const int address = registers.ramFrom + i;
    // The window stops at the top of internal RAM: from 0xFC only four bytes show.
    if (address > 0xFF) break;
    const std::string value = common::HexUpper(registers.ram[i], 2);
    // Each byte takes four columns, bracketed or padded, so the values line up.
    ram += address == registers.sp ? "[" + value + "]" : " " + value + " ";
  }
  lines.push_back(ram);
  return lines;
}

std::string SwitchLine(const Switches& switches) {
  std::string row;
  for (int bit = 7; bit >= 0; --bit)
    row += (switches.closed >> bit & 1) ? "\xe2\x96\xa0 " : "\xe2\x96\xa1 ";  // ■ closed, □ open
  return row + "  switches on P" + std::to_string(switches.port) +
         " (\xe2\x96\xa0 closed: pin low)";
}

std::string KeysLine(const Switches& switches) {
  return switches.keysToSwitches ? "keys: SWITCHES (0-7 toggle)   Tab: serial"
                                 : "keys: SERIAL receiver   Tab: switches";
}

}  // namespace board
