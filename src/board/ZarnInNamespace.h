#pragma once

#include <sys/types.h>

#include <string>

namespace board {

// Starts the program zarn, found beside this one or along PATH, in a mount
// namespace of its own whose /dev is this machine's without its serial
// devices and with terminal as /dev/ttyUSB0, which makes it COM1. A user
// namespace gives that to a plain user; nothing outside changes, and the
// program runs as the user in the current folder. Returns the child's id,
// or -1 with the reason in refusal when the kernel refuses. With an output
// the program's messages go there, so that they cannot disturb a view that
// owns the terminal; with -1 they go where the stand-in's go.
pid_t StartZarnOnPort(const std::string& terminal, int output, std::string& refusal);

// A place for the program's messages while the view owns the terminal.
int ZarnOutput();
// After a failure: the program's status and the end of what it said.
void PrintZarnEnd(int output, int status);

// What to do by hand, with sudo, where the kernel refuses.
void PrintSudoSteps(const std::string& terminal);

}  // namespace board
