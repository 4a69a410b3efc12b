#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "BoardOptions.h"

namespace board {

// How a headless run ended, as its exit status.
enum ExecStatus { kExecEnded = 0, kExecFailed = 1, kExecTimeLimit = 2 };

// Runs `image` unpaced until the PC reaches --until-pc, the program ends
// at a jump to itself that no interrupt can leave, or the simulated time
// runs out. What the program sends goes to `sent` as it comes; `trace`,
// when not null, gets the first instructions. `why` says how it ended.
ExecStatus RunHeadless(const RunOptions& run, const ExecOptions& exec,
                       const std::vector<std::uint8_t>& image, std::FILE* trace,
                       const std::function<void(const std::string&)>& sent, std::string& why);

// --exec: reads the image, runs it with its serial output on standard
// output and messages on standard error; the exit status.
int RunExec(const BoardOptions& options);

}  // namespace board
