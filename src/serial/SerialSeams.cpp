/*
 * Holds the serial layer and counter handed in through UsePlatform and UseCounter in two
 * file-scope pointers. ActivePlatform and ActiveCounter return them by reference, or print to
 * stderr and abort while the pointer is null.
 */
#include "SerialSeams.h"

#include <cstdio>
#include <cstdlib>

#include "RscomState.h"

namespace serial {
namespace {

Platform* platformInUse = nullptr;
Counter* counterInUse = nullptr;

template <typename Layer>
Layer& HandedIn(Layer* layer, const char* what) {
  if (layer == nullptr) {
    std::fprintf(stderr, "the serial driver was given no %s\n", what);
    std::abort();
  }
  return *layer;
}

}  // namespace

Platform& ActivePlatform() { return HandedIn(platformInUse, "serial layer"); }

Counter& ActiveCounter() { return HandedIn(counterInUse, "counter"); }

void UsePlatform(Platform* platform) { platformInUse = platform; }

void UseCounter(Counter* counter) { counterInUse = counter; }

Handle CurrentPortHandle() { return rscom::PortHandle; }

void ResetClock() {
  // Writes the rscom clock state directly: the initial milliseconds per tick and a zero start.
  rscom::MsPerTick = rscom::kInitialMsPerTick;
  rscom::ClockStart = 0;
}

}  // namespace serial
