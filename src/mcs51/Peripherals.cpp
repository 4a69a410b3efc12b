// Timers 0 and 1, the serial port, the external interrupt pins and the
// interrupt controller, advanced after every instruction by its cycles.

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

}  // namespace

bool Core::TimerRuns(int timer) const {
  const std::uint8_t tmod = SfrByte(kTmod);
  const std::uint8_t control = static_cast<std::uint8_t>(tmod >> (timer * 4));
  // Timer 0 in mode 3 takes TR1 for TH0; timer 1 then runs unless in mode 3.
  if (timer == 1 && (tmod & 3) == 3) return (control & 3) != 3;
  const bool on = (SfrByte(kTcon) & (timer == 0 ? kTr0 : kTr1)) != 0;
  const bool gateOpen =
      (control & kGate) == 0 || (SfrByte(kP3) & (timer == 0 ? kInt0Pin : kInt1Pin)) != 0;
  return on && gateOpen;
}

void Core::Advance(int cycles) {
  cycles_ += static_cast<std::uint64_t>(cycles);
  const auto counts = static_cast<unsigned>(cycles);
  if (timing_ != 0) {
    if ((timing_ & kTimer0Counts) != 0) CountTimer(0, counts);
    if ((timing_ & kTimer1Counts) != 0) CountTimer(1, counts);
    if ((timing_ & (kTl0Counts | kTh0Counts)) != 0) CountTimer0Mode3(counts);
  }
  // Timer 2 counts machine cycles, or oscillator periods / 2 as the
  // baud-rate generator.
  const std::uint8_t t2con = is8052_ ? SfrByte(kT2con) : 0;
  if ((t2con & (kTr2 | kCt2)) == kTr2)
    CountTimer2((t2con & (kRclk | kTclk)) != 0 ? counts * 6 : counts);
  // Modes 0 and 2 take their clock from the oscillator.
  const std::uint8_t scon = SfrByte(kScon);
  if ((scon & 0x40) == 0 && (sendBusy_ || receiveBusy_ || !receiveQueue_.empty())) {
    ClockSerial(SerialMode(scon) == 0 ? counts : counts * 12);
  }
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
  const std::uint8_t p3 = SfrByte(kP3);
  if ((tcon & kIt0) == 0) tcon = With(tcon, kIe0, (p3 & kInt0Pin) == 0);
  if ((tcon & kIt1) == 0) tcon = With(tcon, kIe1, (p3 & kInt1Pin) == 0);
}

void Core::CountTimer(int timer, unsigned counts) {
  const int mode = SfrByte(kTmod) >> (timer * 4) & 3;
  std::uint8_t& tl = SfrByte(static_cast<std::uint8_t>(kTl0 + timer));
  std::uint8_t& th = SfrByte(static_cast<std::uint8_t>(kTh0 + timer));
  unsigned overflows = 0;
  switch (mode) {
    case 0: {  // 13 bits: TH and the low five bits of TL
      unsigned value = (static_cast<unsigned>(th) << 5 | (tl & 0x1Fu)) + counts;
      overflows = value >> 13;
      tl = static_cast<std::uint8_t>((tl & 0xE0) | (value & 0x1F));
      th = static_cast<std::uint8_t>(value >> 5);
      break;
    }
    case 1: {
      unsigned value = (static_cast<unsigned>(th) << 8 | tl) + counts;
      overflows = value >> 16;
      tl = static_cast<std::uint8_t>(value);
      th = static_cast<std::uint8_t>(value >> 8);
      break;
    }
    case 2: {  // TL reloads from TH
      const unsigned value = tl + counts;
      if (value <= 0xFF) {
        tl = static_cast<std::uint8_t>(value);
        break;
      }
      const unsigned period = 256u - th;
      const unsigned excess = value - 256;
      overflows = 1 + excess / period;
      tl = static_cast<std::uint8_t>(th + excess % period);
      break;
    }
    default: return;  // timer 1 in mode 3 holds its count
  }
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

int Core::TakeInterrupt() {
  const std::uint8_t tcon = SfrByte(kTcon);
  std::uint8_t requests = static_cast<std::uint8_t>(
      ((tcon & kIe0) != 0 ? 0x01 : 0) | ((tcon & kTf0) != 0 ? 0x02 : 0) |
      ((tcon & kIe1) != 0 ? 0x04 : 0) | ((tcon & kTf1) != 0 ? 0x08 : 0) |
      ((SfrByte(kScon) & (kRi | kTi)) != 0 ? 0x10 : 0) | (Timer2Requests() ? 0x20 : 0));
  requests &= SfrByte(kIe) & 0x3F;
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
  Advance(2);
  return 2;
}

void Core::ReturnFromInterrupt() {
  inService_ &= (inService_ & 2) != 0 ? 1 : 0;
  holdInterrupt_ = true;
}

}  // namespace mcs51
