#pragma once

#include "SerialPlatform.h"

// Every place where a test reaches under the serial driver and the clock.
namespace serial {

// The serial layer and counter the routines use: the operating system's,
// unless a test put another in place. Passing nullptr restores the system's.
Platform& ActivePlatform();
void UsePlatform(Platform* platform);
Counter& ActiveCounter();
void UseCounter(Counter* counter);

// The driver's handle, for tests that check its three states.
Handle CurrentPortHandle();
// Puts the clock back in its state before any StartClock.
void ResetClock();

}  // namespace serial
