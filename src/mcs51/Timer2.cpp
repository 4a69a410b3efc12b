// Timer 2 of the 8052: auto-reload (counting up, or down by T2EX with
// DCEN), capture, and the baud-rate generator for the serial port.

#include "Core.h"

namespace mcs51 {

namespace {

constexpr std::uint8_t kT2Pin = 0x01;    // P1.0
constexpr std::uint8_t kT2exPin = 0x02;  // P1.1

bool Up(std::uint8_t t2mod, std::uint8_t p1) {
  return (t2mod & kDcen) == 0 || (p1 & kT2exPin) != 0;
}

}  // namespace

bool Core::Timer2CountsCycles() const {
  return is8052_ && (SfrByte(kT2con) & (kTr2 | kCt2)) == kTr2;
}

// With DCEN and T2EX low it counts down, in auto-reload only.
bool Core::Timer2DownCounting() const {
  const std::uint8_t t2con = SfrByte(kT2con);
  return (t2con & (kRclk | kTclk | kCpRl2)) == 0 && !Up(SfrByte(kT2mod), PortPins(1));
}

std::uint16_t Core::Timer2After(unsigned counts, unsigned* overflows) const {
  const std::uint8_t t2con = SfrByte(kT2con);
  const bool reloads = (t2con & (kRclk | kTclk)) != 0 || (t2con & kCpRl2) == 0;
  const unsigned reload = static_cast<unsigned>(SfrByte(kRcap2h)) << 8 | SfrByte(kRcap2l);
  unsigned value = static_cast<unsigned>(SfrByte(kTh2)) << 8 | SfrByte(kTl2);
  // Each pass runs from the reload value to an overflow at FFFFh, or with
  // DCEN and T2EX low down from FFFFh to an underflow at the reload value.
  const unsigned period = reloads ? 0x10000u - reload : 0x10000u;
  *overflows = 0;
  if (Timer2DownCounting()) {
    const unsigned distance = (value - reload) & 0xFFFFu;
    if (counts <= distance) {
      value -= counts;
    } else {
      const unsigned excess = counts - distance - 1;
      *overflows = 1 + excess / period;
      value = 0xFFFFu - excess % period;
    }
  } else if (value + counts <= 0xFFFFu) {
    value += counts;
  } else {
    const unsigned excess = value + counts - 0x10000u;
    *overflows = 1 + excess / period;
    value = (reloads ? reload : 0) + excess % period;
  }
  return static_cast<std::uint16_t>(value);
}

std::uint64_t Core::CyclesToTimer2Overflow(std::uint64_t ticks) const {
  const std::uint8_t t2con = SfrByte(kT2con);
  const bool baudRate = (t2con & (kRclk | kTclk)) != 0;
  const bool reloads = baudRate || (t2con & kCpRl2) == 0;
  const unsigned reload = static_cast<unsigned>(SfrByte(kRcap2h)) << 8 | SfrByte(kRcap2l);
  const unsigned value = static_cast<unsigned>(SfrByte(kTh2)) << 8 | SfrByte(kTl2);
  const std::uint64_t period = reloads ? 0x10000u - reload : 0x10000u;
  const std::uint64_t first =
      Timer2DownCounting() ? ((value - reload) & 0xFFFFu) + 1 : 0x10000u - value;
  const std::uint64_t counts = first + (ticks - 1) * period;
  return baudRate ? (counts + 5) / 6 : counts;
}

void Core::CountTimer2(unsigned counts) {
  const std::uint8_t t2con = SfrByte(kT2con);
  const bool baudRate = (t2con & (kRclk | kTclk)) != 0;
  const bool reloads = baudRate || (t2con & kCpRl2) == 0;
  unsigned overflows = 0;
  const unsigned value = Timer2After(counts, &overflows);
  SfrByte(kTl2) = static_cast<std::uint8_t>(value);
  SfrByte(kTh2) = static_cast<std::uint8_t>(value >> 8);
  if (overflows == 0) return;
  if (baudRate) {
    const int mode = SfrByte(kScon) >> 6;
    if (mode == 1 || mode == 3) ClockSerial(overflows, Timer2Clocks(kTclk), Timer2Clocks(kRclk));
    return;
  }
  std::uint8_t& flags = SfrByte(kT2con);
  flags |= kTf2;
  // With DCEN, EXF2 toggles at every overflow and underflow.
  if ((SfrByte(kT2mod) & kDcen) != 0 && reloads && overflows % 2 == 1) flags ^= kExf2;
}

// TF2, or EXF2 unless it only toggles with the count direction (DCEN).
bool Core::Timer2Requests() const {
  if (!is8052_) return false;
  const std::uint8_t t2con = SfrByte(kT2con);
  const bool upDown = (SfrByte(kT2mod) & kDcen) != 0 && (t2con & (kRclk | kTclk | kCpRl2)) == 0;
  return (t2con & (upDown ? kTf2 : kTf2 | kExf2)) != 0;
}

void Core::SamplePort1(std::uint8_t before, std::uint8_t after) {
  const auto fell = static_cast<std::uint8_t>(before & ~after);
  const std::uint8_t t2con = SfrByte(kT2con);
  if ((fell & kT2Pin) != 0 && (t2con & (kTr2 | kCt2)) == (kTr2 | kCt2)) CountTimer2(1);
  if ((fell & kT2exPin) != 0 && (t2con & kExen2) != 0) Timer2External();
}

// A falling edge on T2EX with EXEN2: EXF2, and a capture or a reload
// (neither as the baud-rate generator nor while T2EX sets the direction).
void Core::Timer2External() {
  std::uint8_t& t2con = SfrByte(kT2con);
  const bool baudRate = (t2con & (kRclk | kTclk)) != 0;
  const bool edgeCounts = baudRate || (SfrByte(kT2mod) & kDcen) == 0 || (t2con & kCpRl2) != 0;
  if (!edgeCounts) return;
  t2con |= kExf2;
  if (baudRate) return;
  if ((t2con & kCpRl2) != 0) {
    SfrByte(kRcap2l) = SfrByte(kTl2);
    SfrByte(kRcap2h) = SfrByte(kTh2);
  } else {
    SfrByte(kTl2) = SfrByte(kRcap2l);
    SfrByte(kTh2) = SfrByte(kRcap2h);
  }
}

}  // namespace mcs51
