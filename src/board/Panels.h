#pragma once

#include <string>
#include <vector>

#include "BoardView.h"

namespace board {

// The registers as lines of "NAME VALUE" in hex, without escapes: A, B,
// SP, DPTR; PSW with its flags by name; R0 to R7; the RAM window with the
// byte at SP in brackets.
std::vector<std::string> RegisterLines(const Registers& registers);

// The switches as a row like the lamps' ("closed" pulls the pin low), and
// where the keys go.
std::string SwitchLine(const Switches& switches);
std::string KeysLine(const Switches& switches);

}  // namespace board
