#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "Opcodes.h"
#include "Sfr.h"

namespace mcs51 {

// What the core reports while it runs.
class Listener {
 public:
  virtual ~Listener() = default;
  // A port latch (0 to 3) took a new value.
  virtual void PortChanged(int port, std::uint8_t latch) = 0;
  // The serial port finished sending a byte.
  virtual void ByteSent(std::uint8_t byte) = 0;
};

// An 8051 (or 8052, with its upper 128 bytes of internal RAM and timer 2)
// with a 64 KiB code space, 64 KiB external RAM, timers 0 and 1, the serial
// port and the five interrupt sources (six on an 8052). It counts time only in machine cycles.
//
// The timers and the serial port are counted lazily: up to the present only
// when the program writes one of their registers, and otherwise at their
// next event (an overflow that sets a flag, the end of a frame), whose cycle
// is worked out in advance. Reads of a running count work it out for the
// present without counting. Interrupts are looked for only after something
// that can request or allow one, and an instruction that loops on itself
// runs as many rounds at once as come before the next of these.
class Core {
 public:
  explicit Core(bool is8052 = false);

  // The registers as after a reset; code, external RAM and the pins pulled
  // low from outside are kept.
  void Reset();
  // Copies bytes into the code space from `at` on; returns how many fit.
  std::size_t LoadCode(std::uint16_t at, const std::uint8_t* bytes, std::size_t count);
  void SetListener(Listener* listener) { listener_ = listener; }

  // Runs whole instructions until `cycles` machine cycles have passed or a
  // breakpoint is reached; returns the cycles taken, which may overshoot by
  // one instruction.
  std::uint64_t Run(std::uint64_t cycles);
  // One instruction, then the call of an interrupt if one is due; its cycles.
  int Step();
  std::uint64_t Cycles() const { return cycles_; }

  // Run stops before the instruction at `address`, though never before the
  // first one it runs: breakpoints, and running up to an address.
  void SetBreakpoint(std::uint16_t address, bool on);
  // Whether the last Run stopped at a breakpoint.
  bool AtBreakpoint() const { return atBreakpoint_; }

  // A byte arriving at the serial receiver; it waits until the receiver is
  // enabled and RI is clear, then takes one frame time to come in.
  void Receive(std::uint8_t byte);

  // Pins of port 0 to 3 that something outside pulls low, such as a closed
  // switch, one bit a pin. Reading the port gives its latch AND its pins;
  // read-modify-write instructions use the latch. On P3 (and P1 of an 8052)
  // a change acts on the interrupt and counter inputs as a change of the
  // latch would.
  void SetPinsPulledLow(int port, std::uint8_t pins);
  std::uint8_t PinsPulledLow(int port) const { return pulledLow_[port]; }
  // What the program last wrote to port 0 to 3.
  std::uint8_t PortLatch(int port) const { return sfr_[port << 4]; }
  // The levels on the port's pins: high where the latch is 1 and nothing
  // pulls the pin low.
  std::uint8_t PortPins(int port) const {
    return static_cast<std::uint8_t>(sfr_[port << 4] & ~pulledLow_[port]);
  }

  // Whether an interrupt can still be taken without help from outside: EA
  // is set and an enabled source that the level in service lets through
  // requests now or will request by itself, from a running timer, a frame
  // being sent or received, or a byte waiting for the receiver. Pins are
  // taken to stay as they are. False once powered down.
  bool InterruptPossible() const;

  // --- state, for the instruction handlers, tests and traces
  std::uint16_t Pc() const { return pc_; }
  void SetPc(std::uint16_t pc) { pc_ = pc; }
  std::uint8_t A() const { return sfr_[kAcc - 0x80]; }
  void SetA(std::uint8_t value) { sfr_[kAcc - 0x80] = value; }
  std::uint8_t B() const { return sfr_[kB - 0x80]; }
  void SetB(std::uint8_t value) { sfr_[kB - 0x80] = value; }
  std::uint8_t Sp() const { return sfr_[kSp - 0x80]; }
  // PSW with P as the parity of A.
  std::uint8_t Psw() const;
  bool Carry() const { return (sfr_[kPsw - 0x80] & kCy) != 0; }
  void SetCarry(bool on) { SetPswBit(kCy, on); }
  // The PSW bits in `mask` as `bits` gives them.
  void SetPswBits(std::uint8_t mask, std::uint8_t bits) {
    std::uint8_t& psw = sfr_[kPsw - 0x80];
    psw = static_cast<std::uint8_t>((psw & ~mask) | (bits & mask));
  }
  void SetPswBit(std::uint8_t mask, bool on) {
    std::uint8_t& psw = sfr_[kPsw - 0x80];
    psw = on ? static_cast<std::uint8_t>(psw | mask) : static_cast<std::uint8_t>(psw & ~mask);
  }
  std::uint16_t Dptr() const {
    return static_cast<std::uint16_t>(sfr_[kDph - 0x80] << 8 | sfr_[kDpl - 0x80]);
  }
  void SetDptr(std::uint16_t value) {
    sfr_[kDph - 0x80] = static_cast<std::uint8_t>(value >> 8);
    sfr_[kDpl - 0x80] = static_cast<std::uint8_t>(value);
  }
  // R0 to R7 of the bank PSW selects.
  std::uint8_t Reg(int n) const { return iram_[(sfr_[kPsw - 0x80] & 0x18) | n]; }
  void SetReg(int n, std::uint8_t value) { iram_[(sfr_[kPsw - 0x80] & 0x18) | n] = value; }

  // A direct address: internal RAM below 80h, else an SFR; a port gives
  // its pins.
  std::uint8_t Direct(std::uint8_t address) const {
    return address < 0x80 ? iram_[address] : ReadSfr(address);
  }
  // As read-modify-write instructions read it: a port gives its latch.
  std::uint8_t DirectLatch(std::uint8_t address) const {
    return (address & 0xCF) == 0x80 ? SfrByte(address) : Direct(address);
  }
  void SetDirect(std::uint8_t address, std::uint8_t value) {
    if (address < 0x80) {
      iram_[address] = value;
    } else {
      WriteSfr(address, value);
    }
  }
  // Internal RAM through @Ri or the stack; above 7Fh only on an 8052.
  std::uint8_t Indirect(std::uint8_t address) const {
    return address < 0x80 || is8052_ ? iram_[address] : 0xFF;
  }
  void SetIndirect(std::uint8_t address, std::uint8_t value) {
    if (address < 0x80 || is8052_) iram_[address] = value;
  }
  bool Bit(std::uint8_t bit) const;
  bool BitLatch(std::uint8_t bit) const;
  void SetBit(std::uint8_t bit, bool on);
  std::uint8_t Code(std::uint16_t address) const { return code_[address]; }
  std::uint8_t External(std::uint16_t address) const { return xram_[address]; }
  void SetExternal(std::uint16_t address, std::uint8_t value) { xram_[address] = value; }
  void Push(std::uint8_t value) { SetIndirect(++SfrByte(kSp), value); }
  std::uint8_t Pop() { return Indirect(SfrByte(kSp)--); }
  // The serial port's receive buffer, which reading SBUF gives.
  std::uint8_t ReceiveBuffer() const { return receiveBuffer_; }

  // RETI: leaves the interrupt level in service.
  void ReturnFromInterrupt();

 private:
  std::uint8_t ReadSfr(std::uint8_t address) const;
  void WriteSfr(std::uint8_t address, std::uint8_t value);
  std::uint8_t& SfrByte(std::uint8_t address) { return sfr_[address - 0x80]; }
  std::uint8_t SfrByte(std::uint8_t address) const { return sfr_[address - 0x80]; }

  // Decodes `count` addresses from `from` on, again.
  void Decode(std::uint16_t from, std::size_t count);
  // Whether the instruction at `at` jumps to itself and, while it does,
  // changes nothing a later round could see but its count: SJMP $, JB bit,$,
  // JNZ $, DJNZ Rn,$ ...
  static bool LoopsOnItself(Fetch in, std::uint16_t at);
  // Runs such an instruction as many rounds at once as Execute would run
  // it before it stops.
  static std::uint16_t RepeatSelfLoop(Core& core, Fetch in);
  // Stands at a breakpoint in place of the instruction there.
  static std::uint16_t StopAtBreakpoint(Core& core, Fetch in);
  // The instruction at the PC as if no breakpoint were there, then what
  // follows it.
  void StepPastBreakpoint();
  // Instructions back to back, without what follows them: at least one,
  // until stopAt_.
  void Execute();
  // After an instruction: the events that are due, then an interrupt if
  // one may be taken.
  void AfterInstruction();
  // Idle or powered down, up to `end` at most: nothing runs but time.
  void Wait(std::uint64_t end);

  // Lazy counting (Peripherals.cpp). The timers and the serial port are
  // counted up to countedTo_; nextEvent_ is the first cycle at which that
  // could change a flag, the serial port or what it sends. Events are
  // settled after the instruction they fall in, so that catching up to the
  // start of an instruction never changes a flag it has read.
  void CatchUp();
  // Counts the timers and the serial port on by `cycles` machine cycles.
  void Count(unsigned cycles);
  // Works out nextEvent_ again after a change, and asks for a look for
  // interrupts after the instruction.
  void Replan();
  // Events due up to the present: counted, then planned anew.
  void Settle() {
    CatchUp();
    Replan();
  }
  unsigned Uncounted() const { return static_cast<unsigned>(cycles_ - countedTo_); }
  // Whether writing `value` to `address` changes what timers, serial port
  // or interrupts do, so that they are counted up first.
  bool WriteMatters(std::uint8_t address, std::uint8_t value) const;
  // TLx/THx (or TL2/TH2) as the count stands now.
  std::uint8_t CountNow(std::uint8_t address) const;
  // Machine cycles from countedTo_ to the `ticks`-th overflow of timer 0 or
  // 1, or of timer 2.
  std::uint64_t CyclesToOverflow(int timer, std::uint64_t ticks) const;
  std::uint64_t CyclesToTimer2Overflow(std::uint64_t ticks) const;
  // The serial clock ticks until the next frame ends, of the transmitter
  // and/or the receiver; 0 when none will.
  std::uint32_t TicksToFrameEnd(bool sending, bool receiving) const;
  // Which timers count machine cycles, kept up at writes to TMOD, TCON, P3.
  void UpdateTiming();
  // Level-triggered external requests follow their pins, at every change
  // of P3 or TCON.
  void FollowLevelRequests();
  bool TimerRuns(int timer) const;
  void CountTimer(int timer, unsigned counts);
  void CountTimer0Mode3(unsigned counts);
  void Timer1Overflowed(unsigned times);
  // Timer 2 (Timer2.cpp): counting, and falling edges on T2 (P1.0) and
  // T2EX (P1.1).
  void CountTimer2(unsigned counts);
  // TL2/TH2 after `counts` more, and how often it overflowed; no change.
  std::uint16_t Timer2After(unsigned counts, unsigned* overflows) const;
  bool Timer2CountsCycles() const;
  bool Timer2DownCounting() const;
  void SamplePort1(std::uint8_t before, std::uint8_t after);
  void Timer2External();
  bool Timer2Requests() const;
  // Whether timer 2 clocks the receiver or the transmitter (RCLK, TCLK).
  bool Timer2Clocks(std::uint8_t which) const;
  // Clocks the transmitter and the receiver, each where `ticks` is its clock.
  void ClockSerial(unsigned ticks, bool sending = true, bool receiving = true);
  std::uint32_t FrameTicks(bool byTimer2) const;
  void StartSending(std::uint8_t byte);
  // A change of the pins of a port: P3's interrupt and counter inputs,
  // P1's timer 2 inputs.
  void PinsChanged(int port, std::uint8_t before, std::uint8_t after);
  // Falling edges on P3: edge-triggered requests and the counter inputs.
  void SamplePort3(std::uint8_t before, std::uint8_t after);
  // The enabled requests, before priorities.
  std::uint8_t Requests() const;
  // The interrupt call, if one is due: its cycles, else 0.
  int TakeInterrupt();
  // TakeInterrupt when EA allows; stops looking when none is due.
  void PollInterrupts();

  std::vector<std::uint8_t> code_;
  // Each code address decoded through the opcode table when code is
  // loaded, so that an instruction runs after one look-up.
  struct Decoded {
    Handler handler;
    Fetch fetch;
    std::uint8_t cycles;
  };
  std::vector<Decoded> decoded_;
  std::vector<bool> breakpoints_;
  bool atBreakpoint_ = false;
  std::vector<std::uint8_t> xram_;
  std::uint8_t iram_[256] = {};
  std::uint8_t sfr_[128] = {};
  bool is8052_;
  std::uint16_t pc_ = 0;
  std::uint64_t cycles_ = 0;
  std::uint64_t countedTo_ = 0;
  std::uint64_t nextEvent_ = 0;
  // Where the run of instructions stops for AfterInstruction; lowered to 0
  // by whatever needs a look after the instruction.
  std::uint64_t stopAt_ = 0;
  Listener* listener_ = nullptr;
  std::uint8_t pulledLow_[4] = {};
  static constexpr std::uint8_t kTimer0Counts = 1, kTimer1Counts = 2, kTl0Counts = 4,
                                kTh0Counts = 8;
  std::uint8_t timing_ = 0;

  // Interrupts: the levels in service (bit 0 low, bit 1 high), whether the
  // instruction just run holds off the next interrupt (RETI, IE, IP), and
  // whether one may be due.
  std::uint8_t inService_ = 0;
  bool holdInterrupt_ = false;
  bool pollInterrupts_ = false;

  // Serial port: ticks are timer 1 overflows in modes 1 and 3, machine
  // cycles in mode 0, oscillator periods in mode 2. Counting down to the
  // end of a frame.
  std::uint8_t receiveBuffer_ = 0;
  std::uint8_t sending_ = 0;
  bool sendBusy_ = false;
  std::uint32_t sendTicksLeft_ = 0;
  bool receiveBusy_ = false;
  std::uint32_t receiveTicksLeft_ = 0;
  std::deque<std::uint8_t> receiveQueue_;
};

}  // namespace mcs51
