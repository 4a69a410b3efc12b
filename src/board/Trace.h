#pragma once

#include <string>

#include "mcs51/Core.h"

namespace board {

// The trace's line for the instruction at the PC: address, its bytes, then
// the registers before it runs.
std::string TraceLine(const mcs51::Core& core);

}  // namespace board
