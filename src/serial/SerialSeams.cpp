#include "SerialSeams.h"

#include "PosixSerialPlatform.h"
#include "RscomState.h"

namespace serial {
namespace {
Platform* platformOverride = nullptr;
Counter* counterOverride = nullptr;
}  // namespace

Platform& ActivePlatform() {
  static PosixSerialPlatform system;
  return platformOverride != nullptr ? *platformOverride : system;
}

void UsePlatform(Platform* platform) { platformOverride = platform; }

Counter& ActiveCounter() {
  static PosixCounter system;
  return counterOverride != nullptr ? *counterOverride : system;
}

void UseCounter(Counter* counter) { counterOverride = counter; }

Handle CurrentPortHandle() { return rscom::PortHandle; }

void ResetClock() {
  rscom::MsPerTick = rscom::kInitialMsPerTick;
  rscom::ClockStart = 0;
}

}  // namespace serial
