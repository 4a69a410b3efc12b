#pragma once

#include "SerialPlatform.h"

// Where the serial driver and the clock meet what lies under them: zarn's
// main hands in the operating system's serial layer and counter, a test
// or a benchmark its own. The routines never run on one of their own choosing.
namespace serial {

// What was handed in; the routines stop the program when nothing was.
Platform& ActivePlatform();
Counter& ActiveCounter();
// Hands in the serial layer and the counter that the routines use from now
// on; they must outlive that use. nullptr takes them back.
void UsePlatform(Platform* platform);
void UseCounter(Counter* counter);

// The driver's handle, for tests that check its three states.
Handle CurrentPortHandle();
// Puts the clock back in its state before any StartClock.
void ResetClock();

}  // namespace serial
