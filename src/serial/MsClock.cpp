#include "RSCOM.h"
#include "RscomState.h"
#include "SerialSeams.h"

using serial::rscom::ClockStart;
using serial::rscom::MsPerTick;

void StartClock() {
  auto& counter = serial::ActiveCounter();
  const std::int64_t frequency = counter.Frequency();
  MsPerTick = 1000.0 / static_cast<double>(frequency);
  ClockStart = counter.Now();
}

double ElapsedMs() {
  const std::int64_t now = serial::ActiveCounter().Now();
  return static_cast<double>(now - ClockStart) * MsPerTick;
}

void DelayMs(double ms) {
  const double t0 = ElapsedMs();
  // Written so that a reading equal to t0 + ms, or a NaN, ends the wait.
  while (ElapsedMs() < t0 + ms) {
  }
}
