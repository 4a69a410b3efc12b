#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/types.h>

#include <string>

#include "BoardOptions.h"
#include "Clock.h"

namespace board {

// What the stand-in asks of the machine, handed in so that a test can put
// its own in: the clock, the wait for the terminal and the keys, and the
// start of the program for --with-zarn.
class System : public Clock {
 public:
  System();
  // Milliseconds on the monotonic clock since the object was made.
  double NowMs() override;
  // ppoll with a time-out in milliseconds.
  virtual int Wait(pollfd* entries, nfds_t count, int timeoutMs, const sigset_t* mask);
  // The program on the terminal as its COM1, in a namespace of its own:
  // its process id, or -1 with the reason in refusal.
  virtual pid_t StartProgram(const std::string& terminal, int output, std::string& refusal);

 private:
  double startMs_;
};

// Opens /dev/null onto each of descriptors 0 to 2 that is closed, so that
// nothing opened later is taken for standard input or output.
void KeepStandardDescriptors();

// Plays the board on a pseudo-terminal until a stop signal, the end of the
// program started with --with-zarn, or a failure: the exit code. Whichever
// way it ends, it leaves no link, no new file of a failed start and no
// child behind.
int RunStandIn(const BoardOptions& options, System& system);

}  // namespace board
