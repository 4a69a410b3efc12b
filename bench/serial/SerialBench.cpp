// Prints the timing figures of the millisecond clock and the serial driver.
#include <pty.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "../Figures.h"
#include "serial/PosixSerialPlatform.h"
#include "serial/RSCOM.h"
#include "serial/SerialSeams.h"

namespace {

using bench::Clock;
using bench::Ms;
using bench::Percentile;

// Starts the millisecond clock, then times 400 calls of DelayMs(5). It prints how far past 5 ms
// they returned, as a median and a 99th percentile.
void DelayOvershoot() {
  StartClock();
  std::vector<double> overshoot;
  for (int i = 0; i < 400; ++i) {
    const auto start = Clock::now();
    DelayMs(5);
    overshoot.push_back(Ms(Clock::now() - start) - 5.0);
  }
  // Over 400 sorted values, p99 picks index 395, because 0.99 times 399 is 395.01, truncated.
  std::printf("DelayMs(5) overshoot: median %.4f ms, p99 %.4f ms (%zu runs)\n",
              Percentile(overshoot, 0.5), Percentile(overshoot, 0.99), overshoot.size());
}

// Opens a pseudo-terminal whose master never writes and opens COM1 on its slave end. It times 200
// ReadByte calls, each of which can only end by timing out.
void SilentReadTimeout() {
  int master = -1;
  int slave = -1;
  char name[256] = {};
  // When no pseudo-terminal can be had, this measure prints nothing.
  if (openpty(&master, &slave, name, nullptr, nullptr) != 0) return;
  const std::string path = name;
  // Every port name resolves to the slave's path, so COM1 opens it.
  serial::PosixSerialPlatform platform([&](const std::string&) { return path; });
  serial::UsePlatform(&platform);
  OpenPort("COM1:9600,N,8,2");
  std::vector<double> waits;
  for (int i = 0; i < 200; ++i) {
    const auto start = Clock::now();
    ReadByte();
    waits.push_back(Ms(Clock::now() - start));
  }
  ClosePort();
  serial::UsePlatform(nullptr);
  close(master);
  close(slave);
  std::printf("ReadByte on a silent pseudo-terminal: median %.3f ms, p99 %.3f ms (floor 11 ms)\n",
              Percentile(waits, 0.5), Percentile(waits, 0.99));
}

}  // namespace

int main() {
  // As zarn's main sets it, so that the waits measure what the program sees.
  prctl(PR_SET_TIMERSLACK, 1000UL, 0, 0, 0);
  // Both measures run with this counter in place; it is removed after them.
  serial::PosixCounter counter;
  serial::UseCounter(&counter);
  DelayOvershoot();
  SilentReadTimeout();
  serial::UseCounter(nullptr);
  return 0;
}
