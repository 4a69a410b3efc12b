#pragma once

#include <cstdint>

#include "SerialPlatform.h"

// The unit-level state of the driver and the clock, shared by their files
// and the test seams, and by nothing else.
namespace serial::rscom {

// Tick of a 1.193 MHz counter, the clock's rate until StartClock runs.
inline constexpr double kInitialMsPerTick = 0.000838;

inline Handle PortHandle = kNoHandle;
inline double MsPerTick = kInitialMsPerTick;
inline std::int64_t ClockStart = 0;

}  // namespace serial::rscom
