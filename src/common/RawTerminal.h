#pragma once

#include <termios.h>

namespace common {

// Keys come one at a time as typed, unechoed, with no line editing and no
// flow control; Ctrl-C still signals, and output is still processed.
void MakeKeysRaw(termios& mode);

// Every byte passes unchanged both ways: MakeKeysRaw, and no signals, no
// output processing, no parity marks, no stripped bit. The framing (size,
// parity, stop bits) and the read timing are left as they are.
void MakeRaw(termios& mode);

}  // namespace common
