/*
 * Formats one trace line from the core's state before the instruction at the PC runs; the opcode's
 * row gives how many code bytes to show.
 */
#include "Trace.h"

#include <algorithm>

#include "common/Hex.h"
#include "mcs51/Opcodes.h"

namespace board {

std::string TraceLine(const mcs51::Core& core) {
  const std::uint16_t pc = core.Pc();
  const int length = mcs51::OpcodeRow(core.Code(pc)).length;
  std::string line = common::HexUpper(pc, 4) + "  ";
  std::string bytes;
  for (int i = 0; i < length; ++i)
    bytes += common::HexUpper(core.Code(static_cast<std::uint16_t>(pc + i)), 2) + " ";
  // The bytes take at least 9 columns, room for three, so a one-byte instruction's 3 columns get 6
  // spaces and the registers line up.
  bytes.resize(std::max<std::size_t>(bytes.size(), 9), ' ');
  line += bytes + " A=" + common::HexUpper(core.A(), 2) + " B=" + common::HexUpper(core.B(), 2) +
          " PSW=" + common::HexUpper(core.Psw(), 2) + " SP=" + common::HexUpper(core.Sp(), 2) +
          " DPTR=" + common::HexUpper(core.Dptr(), 4) + " R0-R7=";
  for (int n = 0; n < 8; ++n) line += common::HexUpper(core.Reg(n), 2) + (n < 7 ? " " : "\n");
  return line;
}

}  // namespace board
