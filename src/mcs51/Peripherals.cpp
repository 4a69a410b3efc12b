// Timers 0 and 1, the serial port, the external interrupt pins and the
// interrupt controller, counted lazily: up to the present at a change that
// concerns them, and at their next event, planned in advance.

#include <algorithm>

#include "Core.h"

namespace mcs51 {

namespace {

constexpr std::uint8_t kInt0Pin = 0x04;  // P3.2
constexpr std::uint8_t kInt1Pin = 0x08;  // P3.3
constexpr std::uint8_t kT0Pin = 0x10;    // P3.4
constexpr std::uint8_t kT1Pin = 0x20;    // P3.5
constexpr std::uint8_t kGate = 0x08;
constexpr std::uint8_t kCounter = 0x04;

std::uint8_t With(std::uint8_t byte, std::uint8_t mask, bool on) {
  return on ? static_cast<std::uint8_t>(byte | mask) : static_cast<std::uint8_t>(byte & ~mask);
}

int SerialMode(std::uint8_t scon) { return scon >> 6; }

// Counted at least this often, so that counts stay well inside `unsigned`.
constexpr std::uint64_t kMostUncounted = 1u << 24;

struct TimerCount {
  std::uint8_t tl, th;
  unsigned overflows;
};

// Timer 0 or 1 in `mode` after `counts` more.
TimerCount CountOn(int mode, std::uint8_t tl, std::uint8_t th, unsigned counts) {
  switch (mode) {
    case 0: {  // 13 bits: TH and the low five bits of TL
      const unsigned value = (static_cast<unsigned>(th) << 5 | (tl & 0x1Fu)) + counts;
      return {static_cast<std::uint8_t>((tl & 0xE0) | (value & 0x1F)),
              static_cast<std::uint8_t>(value >> 5), value >> 13};
    }
    case 1: {
      const unsigned value = (static_cast<unsigned>(th) << 8 | tl) + counts;
      return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8), value >> 16};
    }
    case 2: {  // TL reloads from TH
      const unsigned value = tl + counts;
      if (value <= 0xFF) return {static_cast<std::uint8_t>(value), th, 0};
      const unsigned period = 256u - th;
      const unsigned excess = value - 256;
      return {static_cast<std::uint8_t>(th + excess % period), th, 1 + excess / period};
    }
    default: return {tl, th, 0};  // timer 1 in mode 3 holds its count
  }
}

// Counts to the `ticks`-th overflow: the first after `first`, then one every `period`.
std::uint64_t CountsToOverflow(unsigned first, unsigned period, std::uint64_t ticks) {
  return first + (ticks - 1) * period;
}

std::uint64_t CyclesFor(std::uint64_t counts, unsigned perCycle) {
  return (counts + perCycle - 1) / perCycle;
}

}  // namespace

bool Core::TimerRuns(int timer) const {
  const std::uint8_t tmod = SfrByte(kTmod);
  const std::uint8_t control = static_cast<std::uint8_t>(tmod >> (timer * 4));
  // Timer 0 in mode 3 takes TR1 for TH0; timer 1 then runs unless in mode 3.
  if (timer == 1 && (tmod & 3) == 3) return (control & 3) != 3;
  const bool on = (SfrByte(kTcon) & (timer == 0 ? kTr0 : kTr1)) != 0;
  const bool gateOpen =
      (control & kGate) == 0 || (PortPins(3) & (timer == 0 ? kInt0Pin : kInt1Pin)) != 0;
  return on && gateOpen;
}

void Core::CatchUp() {
  while (countedTo_ < cycles_) {
    const std::uint64_t cycles = std::min(cycles_ - countedTo_, kMostUncounted);
    countedTo_ += cycles;
    Count(static_cast<unsigned>(cycles));
  }
}

void Core::Count(unsigned cycles) {
  if (timing_ != 0) {
    if ((timing_ & kTimer0Counts) != 0) CountTimer(0, cycles);
    if ((timing_ & kTimer1Counts) != 0) CountTimer(1, cycles);
    if ((timing_ & (kTl0Counts | kTh0Counts)) != 0) CountTimer0Mode3(cycles);
  }
  // Timer 2 counts machine cycles, or oscillator periods / 2 as the
  // baud-rate generator.
  if (Timer2CountsCycles())
    CountTimer2((SfrByte(kT2con) & (kRclk | kTclk)) != 0 ? cycles * 6 : cycles);
  // Modes 0 and 2 take their clock from the oscillator.
  const std::uint8_t scon = SfrByte(kScon);
  if ((scon & 0x40) == 0 && (sendBusy_ || receiveBusy_ || !receiveQueue_.empty())) {
    ClockSerial(SerialMode(scon) == 0 ? cycles : cycles * 12);
  }
}

void Core::Replan() {
  std::uint64_t next = kMostUncounted;
  const std::uint8_t tcon = SfrByte(kTcon);
  const std::uint8_t scon = SfrByte(kScon);
  const bool serialByOverflows = (scon & 0x40) != 0;
  // Overflows matter where they set a clear flag or clock the serial port.
  if ((timing_ & kTimer0Counts) != 0 && (tcon & kTf0) == 0)
    next = std::min(next, CyclesToOverflow(0, 1));
  if ((timing_ & kTl0Counts) != 0 && (tcon & kTf0) == 0)
    next = std::min<std::uint64_t>(next, 256u - SfrByte(kTl0));
  if ((timing_ & kTh0Counts) != 0 && (tcon & kTf1) == 0)
    next = std::min<std::uint64_t>(next, 256u - SfrByte(kTh0));
  // Timer 1 in mode 3 holds its count.
  if ((timing_ & kTimer1Counts) != 0 && (SfrByte(kTmod) & 0x30) != 0x30) {
    if ((tcon & kTf1) == 0 && (SfrByte(kTmod) & 3) != 3)
      next = std::min(next, CyclesToOverflow(1, 1));
    const std::uint32_t ticks =
        serialByOverflows ? TicksToFrameEnd(!Timer2Clocks(kTclk), !Timer2Clocks(kRclk)) : 0;
    if (ticks != 0) next = std::min(next, CyclesToOverflow(1, ticks));
  }
  if (Timer2CountsCycles()) {
    const std::uint8_t t2con = SfrByte(kT2con);
    if ((t2con & (kRclk | kTclk)) != 0) {
      const std::uint32_t ticks =
          serialByOverflows ? TicksToFrameEnd(Timer2Clocks(kTclk), Timer2Clocks(kRclk)) : 0;
      if (ticks != 0) next = std::min(next, CyclesToTimer2Overflow(ticks));
    } else if ((t2con & kTf2) == 0 || ((SfrByte(kT2mod) & kDcen) != 0 && (t2con & kCpRl2) == 0)) {
      // With DCEN, every overflow toggles EXF2.
      next = std::min(next, CyclesToTimer2Overflow(1));
    }
  }
  if (!serialByOverflows) {
    const std::uint32_t ticks = TicksToFrameEnd(true, true);
    if (ticks != 0) next = std::min(next, CyclesFor(ticks, SerialMode(scon) == 0 ? 1 : 12));
  }
  nextEvent_ = countedTo_ + next;
  pollInterrupts_ = true;
  stopAt_ = 0;
}

bool Core::WriteMatters(std::uint8_t address, std::uint8_t value) const {
  switch (address) {
    case kPcon:
    case kTcon:
    case kTmod:
    case kTl0:
    case kTl1:
    case kTh0:
    case kTh1:
    case kScon:
    case kSbuf:
    case kIe:
    case kIp:
    case kT2con:
    case kT2mod:
    case kRcap2l:
    case kRcap2h:
    case kTl2:
    case kTh2: return true;
    case kP3:  // INT0, INT1, T0, T1
      return ((SfrByte(kP3) ^ value) & ~pulledLow_[3] & 0x3C) != 0;
    case kP1:  // T2, T2EX
      return is8052_ && ((SfrByte(kP1) ^ value) & ~pulledLow_[1] & 0x03) != 0;
    default: return false;
  }
}

std::uint8_t Core::CountNow(std::uint8_t address) const {
  const unsigned counts = Uncounted();
  if (counts == 0) return SfrByte(address);
  if (address == kTl2 || address == kTh2) {
    if (!Timer2CountsCycles()) return SfrByte(address);
    unsigned overflows = 0;
    const std::uint16_t value =
        Timer2After((SfrByte(kT2con) & (kRclk | kTclk)) != 0 ? counts * 6 : counts, &overflows);
    return static_cast<std::uint8_t>(address == kTl2 ? value : value >> 8);
  }
  const int timer = address == kTl1 || address == kTh1 ? 1 : 0;
  const bool low = address == kTl0 || address == kTl1;
  if (timer == 0 && (SfrByte(kTmod) & 3) == 3) {
    const bool counting = (timing_ & (low ? kTl0Counts : kTh0Counts)) != 0;
    return static_cast<std::uint8_t>(SfrByte(address) + (counting ? counts : 0));
  }
  if ((timing_ & (timer == 0 ? kTimer0Counts : kTimer1Counts)) == 0) return SfrByte(address);
  const TimerCount now =
      CountOn(SfrByte(kTmod) >> (timer * 4) & 3, SfrByte(static_cast<std::uint8_t>(kTl0 + timer)),
              SfrByte(static_cast<std::uint8_t>(kTh0 + timer)), counts);
  return low ? now.tl : now.th;
}

std::uint64_t Core::CyclesToOverflow(int timer, std::uint64_t ticks) const {
  const std::uint8_t tl = SfrByte(static_cast<std::uint8_t>(kTl0 + timer));
  const std::uint8_t th = SfrByte(static_cast<std::uint8_t>(kTh0 + timer));
  switch (SfrByte(kTmod) >> (timer * 4) & 3) {
    case 0: return CountsToOverflow(8192u - (th << 5 | (tl & 0x1Fu)), 8192, ticks);
    case 1: return CountsToOverflow(65536u - (th << 8 | tl), 65536, ticks);
    default: return CountsToOverflow(256u - tl, 256u - th, ticks);
  }
}

std::uint32_t Core::TicksToFrameEnd(bool sending, bool receiving) const {
  std::uint32_t ticks = 0;
  if (sending && sendBusy_) ticks = sendTicksLeft_;
  if (!receiving) return ticks;
  std::uint32_t receiveTicks = 0;
  const std::uint8_t scon = SfrByte(kScon);
  if (receiveBusy_) {
    receiveTicks = receiveTicksLeft_;
  } else if (!receiveQueue_.empty() && (scon & kRen) != 0 && (scon & kRi) == 0) {
    // The frame starts at the next tick and counts it.
    receiveTicks = FrameTicks(Timer2Clocks(kRclk));
  }
  if (receiveTicks != 0 && (ticks == 0 || receiveTicks < ticks)) ticks = receiveTicks;
  return ticks;
}

void Core::UpdateTiming() {
  const std::uint8_t tmod = SfrByte(kTmod);
  std::uint8_t timing = 0;
  const bool timer0Counts = (tmod & kCounter) == 0 && TimerRuns(0);
  if ((tmod & 3) == 3) {
    if (timer0Counts) timing |= kTl0Counts;
    if ((SfrByte(kTcon) & kTr1) != 0) timing |= kTh0Counts;
  } else if (timer0Counts) {
    timing |= kTimer0Counts;
  }
  if ((tmod & (kCounter << 4)) == 0 && TimerRuns(1)) timing |= kTimer1Counts;
  timing_ = timing;
}

void Core::FollowLevelRequests() {
  std::uint8_t& tcon = SfrByte(kTcon);
  const std::uint8_t p3 = PortPins(3);
  if ((tcon & kIt0) == 0) tcon = With(tcon, kIe0, (p3 & kInt0Pin) == 0);
  if ((tcon & kIt1) == 0) tcon = With(tcon, kIe1, (p3 & kInt1Pin) == 0);
}

void Core::CountTimer(int timer, unsigned counts) {
  std::uint8_t& tl = SfrByte(static_cast<std::uint8_t>(kTl0 + timer));
  std::uint8_t& th = SfrByte(static_cast<std::uint8_t>(kTh0 + timer));
  const TimerCount now = CountOn(SfrByte(kTmod) >> (timer * 4) & 3, tl, th, counts);
  tl = now.tl;
  th = now.th;
  const unsigned overflows = now.overflows;
  if (overflows == 0) return;
  if (timer == 0) {
    SfrByte(kTcon) |= kTf0;
    return;
  }
  // With timer 0 in mode 3, TF1 belongs to TH0.
  if ((SfrByte(kTmod) & 3) != 3) SfrByte(kTcon) |= kTf1;
  Timer1Overflowed(overflows);
}

void Core::CountTimer0Mode3(unsigned counts) {
  std::uint8_t& tcon = SfrByte(kTcon);
  if ((timing_ & kTl0Counts) != 0) {
    const unsigned tl = SfrByte(kTl0) + counts;
    SfrByte(kTl0) = static_cast<std::uint8_t>(tl);
    if (tl > 0xFF) tcon |= kTf0;
  }
  if ((timing_ & kTh0Counts) != 0) {
    const unsigned th = SfrByte(kTh0) + counts;
    SfrByte(kTh0) = static_cast<std::uint8_t>(th);
    if (th > 0xFF) tcon |= kTf1;
  }
}

void Core::Timer1Overflowed(unsigned times) {
  const int mode = SerialMode(SfrByte(kScon));
  if (mode == 1 || mode == 3) ClockSerial(times, !Timer2Clocks(kTclk), !Timer2Clocks(kRclk));
}

bool Core::Timer2Clocks(std::uint8_t which) const {
  return is8052_ && (SfrByte(kT2con) & which) != 0;
}

// A frame's length in the ticks of the current mode: timer 1 overflows (or
// timer 2 overflows, 16 a bit) in modes 1 and 3.
std::uint32_t Core::FrameTicks(bool byTimer2) const {
  const bool smod = (SfrByte(kPcon) & kSmod) != 0;
  const int mode = SerialMode(SfrByte(kScon));
  if (byTimer2 && (mode == 1 || mode == 3)) return (mode == 1 ? 10u : 11u) * 16;
  switch (mode) {
    case 0: return 8;
    case 1: return 10u * (smod ? 16 : 32);
    case 2: return 11u * (smod ? 32 : 64);
    default: return 11u * (smod ? 16 : 32);
  }
}

void Core::StartSending(std::uint8_t byte) {
  sending_ = byte;
  sendBusy_ = true;
  sendTicksLeft_ = FrameTicks(Timer2Clocks(kTclk));
}

void Core::ClockSerial(unsigned ticks, bool sending, bool receiving) {
  std::uint8_t& scon = SfrByte(kScon);
  if (sending && sendBusy_) {
    if (sendTicksLeft_ > ticks) {
      sendTicksLeft_ -= ticks;
    } else {
      sendBusy_ = false;
      scon |= kTi;
      if (listener_ != nullptr && SerialMode(scon) != 0) listener_->ByteSent(sending_);
    }
  }
  if (!receiving) return;
  if (!receiveBusy_ && !receiveQueue_.empty() && (scon & kRen) != 0 && (scon & kRi) == 0) {
    receiveBusy_ = true;
    receiveTicksLeft_ = FrameTicks(Timer2Clocks(kRclk));
  }
  if (!receiveBusy_) return;
  if (receiveTicksLeft_ > ticks) {
    receiveTicksLeft_ -= ticks;
    return;
  }
  receiveBusy_ = false;
  receiveBuffer_ = receiveQueue_.front();
  receiveQueue_.pop_front();
  scon |= kRi | kRb8;  // RB8: the stop bit
}

void Core::PinsChanged(int port, std::uint8_t before, std::uint8_t after) {
  if (before == after) return;
  if (port == 1 && is8052_) SamplePort1(before, after);
  if (port == 3) {
    SamplePort3(before, after);
    FollowLevelRequests();
    UpdateTiming();
  }
}

void Core::SamplePort3(std::uint8_t before, std::uint8_t after) {
  const auto fell = static_cast<std::uint8_t>(before & ~after);
  std::uint8_t& tcon = SfrByte(kTcon);
  if ((fell & kInt0Pin) != 0 && (tcon & kIt0) != 0) tcon |= kIe0;
  if ((fell & kInt1Pin) != 0 && (tcon & kIt1) != 0) tcon |= kIe1;
  const std::uint8_t tmod = SfrByte(kTmod);
  if ((fell & kT0Pin) != 0 && (tmod & kCounter) != 0 && TimerRuns(0)) {
    if ((tmod & 3) == 3) {
      const unsigned tl = SfrByte(kTl0) + 1u;
      SfrByte(kTl0) = static_cast<std::uint8_t>(tl);
      if (tl > 0xFF) tcon |= kTf0;
    } else {
      CountTimer(0, 1);
    }
  }
  if ((fell & kT1Pin) != 0 && (tmod & (kCounter << 4)) != 0 && TimerRuns(1)) CountTimer(1, 1);
}

std::uint8_t Core::Requests() const {
  const std::uint8_t tcon = SfrByte(kTcon);
  const auto requests = static_cast<std::uint8_t>(
      ((tcon & kIe0) != 0 ? 0x01 : 0) | ((tcon & kTf0) != 0 ? 0x02 : 0) |
      ((tcon & kIe1) != 0 ? 0x04 : 0) | ((tcon & kTf1) != 0 ? 0x08 : 0) |
      ((SfrByte(kScon) & (kRi | kTi)) != 0 ? 0x10 : 0) | (Timer2Requests() ? 0x20 : 0));
  return requests & SfrByte(kIe) & 0x3F;
}

int Core::TakeInterrupt() {
  const std::uint8_t requests = Requests();
  // A high-level handler is never interrupted; a low-level one only by a
  // high-level request.
  if (requests == 0 || (inService_ & 2) != 0) return 0;
  std::uint8_t chosen = requests & SfrByte(kIp);
  std::uint8_t level = 2;
  if (chosen == 0) {
    if ((inService_ & 1) != 0) return 0;
    chosen = requests;
    level = 1;
  }
  int source = 0;
  while ((chosen >> source & 1) == 0) ++source;
  CatchUp();
  inService_ |= level;
  SfrByte(kPcon) &= static_cast<std::uint8_t>(~kIdle);
  std::uint8_t& flags = SfrByte(kTcon);
  if (source == 0 && (flags & kIt0) != 0) flags &= static_cast<std::uint8_t>(~kIe0);
  if (source == 1) flags &= static_cast<std::uint8_t>(~kTf0);
  if (source == 2 && (flags & kIt1) != 0) flags &= static_cast<std::uint8_t>(~kIe1);
  if (source == 3) flags &= static_cast<std::uint8_t>(~kTf1);
  FollowLevelRequests();
  Push(static_cast<std::uint8_t>(pc_));
  Push(static_cast<std::uint8_t>(pc_ >> 8));
  pc_ = static_cast<std::uint16_t>(0x03 + 8 * source);
  Replan();
  cycles_ += 2;
  if (cycles_ >= nextEvent_) Settle();
  return 2;
}

void Core::PollInterrupts() {
  if ((SfrByte(kIe) & kEa) == 0 || TakeInterrupt() == 0) pollInterrupts_ = false;
}

void Core::ReturnFromInterrupt() {
  inService_ &= (inService_ & 2) != 0 ? 1 : 0;
  holdInterrupt_ = true;
  pollInterrupts_ = true;
  stopAt_ = 0;
}

bool Core::InterruptPossible() const {
  const std::uint8_t ie = SfrByte(kIe);
  if ((ie & kEa) == 0 || (SfrByte(kPcon) & kPowerDown) != 0 || (inService_ & 2) != 0) return false;
  // Requests that will come by themselves, as bits of IE.
  std::uint8_t coming = 0;
  if ((timing_ & (kTimer0Counts | kTl0Counts)) != 0) coming |= 0x02;
  const std::uint8_t tmod = SfrByte(kTmod);
  const bool timer1Overflows = (timing_ & kTimer1Counts) != 0 && (tmod & 0x30) != 0x30;
  // With timer 0 in mode 3, TF1 belongs to TH0.
  if ((tmod & 3) == 3 ? (timing_ & kTh0Counts) != 0 : timer1Overflows) coming |= 0x08;
  const std::uint8_t scon = SfrByte(kScon);
  const bool timer2Overflows = Timer2CountsCycles() && (SfrByte(kT2con) & (kRclk | kTclk)) != 0;
  const auto clocked = [&](std::uint8_t timer2Bit) {
    if ((scon & 0x40) == 0) return true;  // modes 0 and 2: the oscillator
    return Timer2Clocks(timer2Bit) ? timer2Overflows : timer1Overflows;
  };
  if ((TicksToFrameEnd(true, false) != 0 && clocked(kTclk)) ||
      (TicksToFrameEnd(false, true) != 0 && clocked(kRclk)))
    coming |= 0x10;
  if (Timer2CountsCycles() && (SfrByte(kT2con) & (kRclk | kTclk)) == 0) coming |= 0x20;
  std::uint8_t possible = static_cast<std::uint8_t>((Requests() | (coming & ie)));
  if ((inService_ & 1) != 0) possible &= SfrByte(kIp);
  return possible != 0;
}

}  // namespace mcs51
