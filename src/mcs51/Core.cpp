/*
 * Runs the 8051 core. Every code address is decoded ahead of time into a handler, its operand
 * bytes and its cycle count, so Execute runs an instruction with one look-up. Run and Step call
 * Execute and then AfterInstruction, which settles due timer and serial events and polls
 * interrupts. stopAt_ lets Execute run instructions back to back until the end, the next event, or
 * a needed interrupt look. Breakpoints and self-loops swap in StopAtBreakpoint or RepeatSelfLoop
 * as the decoded handler, and SFR writes that matter catch the lazy counters up before they change
 * anything and replan after.
 */
#include "Core.h"

#include <algorithm>

#include "Opcodes.h"

namespace mcs51 {

namespace {

// Folds the byte onto itself so bit 0 ends as the XOR of all eight bits. For 0x07 the steps give
// 0x07, 0x06 and then 0x05, so the result is odd.
bool OddParity(std::uint8_t value) {
  value ^= value >> 4;
  value ^= value >> 2;
  value ^= value >> 1;
  return (value & 1) != 0;
}

// -1 tells WriteSfr that the address is not a port, so no pin handling follows.
int PortIndex(std::uint8_t address) {
  switch (address) {
    case kP0: return 0;
    case kP1: return 1;
    case kP2: return 2;
    case kP3: return 3;
    default: return -1;
  }
}

}  // namespace

// decoded_ holds all 0x10000 entries, so any 16-bit PC indexes a valid entry before any code is
// loaded.
Core::Core(bool is8052)
    : code_(0x10000, 0),
      decoded_(0x10000),
      breakpoints_(0x10000, false),
      xram_(0x10000, 0),
      is8052_(is8052) {
  Decode(0, 0x10000);
  Reset();
}

void Core::Reset() {
  std::fill(std::begin(sfr_), std::end(sfr_), 0);
  // Port latches come out of reset all high, with SP at 07h.
  for (std::uint8_t port : {kP0, kP1, kP2, kP3}) SfrByte(port) = 0xFF;
  SfrByte(kSp) = 0x07;
  pc_ = 0;
  inService_ = 0;
  holdInterrupt_ = false;
  receiveBuffer_ = 0;
  sendBusy_ = false;
  receiveBusy_ = false;
  receiveQueue_.clear();
  // cycles_ itself is not reset; the counters simply restart from the present.
  countedTo_ = cycles_;
  // Timing and level-triggered requests are derived from the fresh registers before Replan works
  // out nextEvent_ from them.
  UpdateTiming();
  FollowLevelRequests();
  Replan();
}

std::size_t Core::LoadCode(std::uint16_t at, const std::uint8_t* bytes, std::size_t count) {
  // Bytes that would run past 0xFFFF are dropped, not wrapped.
  const std::size_t fits = std::min<std::size_t>(count, code_.size() - at);
  std::copy(bytes, bytes + fits, code_.begin() + at);
  // The two instructions before take their operands from here too.
  Decode(static_cast<std::uint16_t>(at - 2), fits + 2);
  return fits;
}

void Core::Decode(std::uint16_t from, std::size_t count) {
  // The count is capped so that each address is decoded at most once; the operand and next-address
  // reads wrap at 0xFFFF.
  for (std::size_t i = 0; i < std::min<std::size_t>(count, 0x10000); ++i) {
    const auto at = static_cast<std::uint16_t>(from + i);
    const std::uint8_t opcode = code_[at];
    const Opcode& row = OpcodeRow(opcode);
    const Fetch fetch = {opcode, code_[static_cast<std::uint16_t>(at + 1)],
                         code_[static_cast<std::uint16_t>(at + 2)],
                         static_cast<std::uint16_t>(at + row.length)};
    // A breakpoint entry costs 0 cycles, so Execute charges no time for standing at it.
    if (breakpoints_[at]) {
      decoded_[at] = {StopAtBreakpoint, fetch, 0};
    } else {
      decoded_[at] = {LoopsOnItself(fetch, at) ? RepeatSelfLoop : row.handler, fetch, row.cycles};
    }
  }
}

// Offset 0xFE is -2 for the two-byte jumps and 0xFD is -3 for the three-byte ones. DJNZ on a
// direct address counts only below 80h, so no SFR write is repeated.
bool Core::LoopsOnItself(Fetch in, std::uint16_t at) {
  switch (in.opcode) {
    case 0x02: return (in.operand1 << 8 | in.operand2) == at;     // LJMP
    case 0x80:                                                    // SJMP
    case 0x40:                                                    // JC
    case 0x50:                                                    // JNC
    case 0x60:                                                    // JZ
    case 0x70: return in.operand1 == 0xFE;                        // JNZ
    case 0x20:                                                    // JB
    case 0x30: return in.operand2 == 0xFD;                        // JNB
    case 0xD5: return in.operand1 < 0x80 && in.operand2 == 0xFD;  // DJNZ on RAM
    default: break;
  }
  if ((in.opcode & 0xF8) == 0xD8) return in.operand1 == 0xFE;  // DJNZ Rn
  if ((in.opcode & 0x1F) == 0x01)                              // AJMP
    return ((in.next & 0xF800) | (in.opcode & 0xE0) << 3 | in.operand1) == at;
  return false;
}

std::uint16_t Core::RepeatSelfLoop(Core& core, Fetch in) {
  const Opcode& row = OpcodeRow(in.opcode);
  const auto at = static_cast<std::uint16_t>(in.next - row.length);
  const std::uint64_t left = core.stopAt_ > core.cycles_ ? core.stopAt_ - core.cycles_ : 0;
  // This is the number of rounds needed to reach stopAt_, rounded up and never below 1. With 10
  // cycles left at 2 cycles a round, it gives 5.
  std::uint64_t rounds = std::max<std::uint64_t>(1, (left + row.cycles - 1) / row.cycles);
  if (in.opcode == 0xD5 || (in.opcode & 0xF8) == 0xD8) {
    std::uint8_t& count =
        core.iram_[in.opcode == 0xD5 ? in.operand1 : (core.SfrByte(kPsw) & 0x18) | (in.opcode & 7)];
    // A count of 0 wraps, so it takes 256 rounds to reach 0 again.
    const unsigned untilZero = count == 0 ? 256 : count;
    rounds = std::min<std::uint64_t>(rounds, untilZero);
    count = static_cast<std::uint8_t>(count - rounds);
    // Execute adds the last round's cycles itself. With a count of 3 and 5 rounds allowed, 3
    // rounds run, the count ends at 0 and execution falls through.
    core.cycles_ += row.cycles * (rounds - 1);
    return rounds == untilZero ? in.next : at;
  }
  const std::uint16_t to = row.handler(core, in);
  // A jump back to itself means the condition still holds, so the remaining rounds are charged.
  // Otherwise the loop ended after one round.
  if (to == at) core.cycles_ += row.cycles * (rounds - 1);
  return to;
}

std::uint16_t Core::StopAtBreakpoint(Core& core, Fetch in) {
  core.atBreakpoint_ = true;
  core.stopAt_ = 0;
  // The address returned is the instruction's own, so the PC stays on it; stopAt_ of 0 ends
  // Execute's loop.
  return static_cast<std::uint16_t>(in.next - OpcodeRow(in.opcode).length);
}

void Core::SetBreakpoint(std::uint16_t address, bool on) {
  breakpoints_[address] = on;
  Decode(address, 1);
}

void Core::StepPastBreakpoint() {
  const Fetch fetch = decoded_[pc_].fetch;
  const Opcode& row = OpcodeRow(fetch.opcode);
  const std::uint16_t at = pc_;
  stopAt_ = 0;
  pc_ = fetch.next;
  // This uses the opcode table's handler rather than the decoded breakpoint entry. With stopAt_ at
  // 0, RepeatSelfLoop runs just one round.
  pc_ = (LoopsOnItself(fetch, at) ? RepeatSelfLoop : row.handler)(*this, fetch);
  cycles_ += row.cycles;
  AfterInstruction();
}

inline void Core::Execute() {
  const Decoded* const decoded = decoded_.data();
  std::uint16_t pc = pc_;
  std::uint64_t cycles = cycles_;
  do {
    // pc and cycles are kept in locals, and the members are written only where handlers need them.
    const Decoded& instruction = decoded[pc];
    // The handler sees the program counter past the instruction and the
    // time at its start.
    pc_ = instruction.fetch.next;
    cycles_ = cycles;
    pc = instruction.handler(*this, instruction.fetch);
    // A loop on itself may have run several rounds.
    cycles = cycles_ + instruction.cycles;
  } while (cycles < stopAt_);
  pc_ = pc;
  cycles_ = cycles;
}

inline void Core::AfterInstruction() {
  if (cycles_ >= nextEvent_) Settle();
  if (!pollInterrupts_) return;
  // RETI and writes to IE or IP set this flag, so exactly one more instruction runs before the
  // next poll.
  if (holdInterrupt_) {
    holdInterrupt_ = false;
    return;
  }
  PollInterrupts();
}

std::uint64_t Core::Run(std::uint64_t cycles) {
  const std::uint64_t start = cycles_;
  const std::uint64_t end = cycles_ + cycles;
  atBreakpoint_ = false;
  // Resuming from a breakpoint runs its instruction first; otherwise Run would stop at once. This
  // is skipped while idle or powered down.
  if (cycles_ < end && breakpoints_[pc_] && (SfrByte(kPcon) & (kIdle | kPowerDown)) == 0)
    StepPastBreakpoint();
  while (cycles_ < end) {
    if ((SfrByte(kPcon) & (kIdle | kPowerDown)) != 0) {
      Wait(end);
      continue;
    }
    // Between events, with no interrupt to look for, instructions run back
    // to back until one changes that.
    stopAt_ = pollInterrupts_ ? 0 : std::min(end, nextEvent_);
    Execute();
    if (atBreakpoint_) break;
    AfterInstruction();
  }
  return cycles_ - start;
}

// Step returns the cycles taken, or at least 1 while idle.
int Core::Step() {
  const std::uint64_t start = cycles_;
  atBreakpoint_ = false;
  if ((SfrByte(kPcon) & (kIdle | kPowerDown)) != 0) {
    Wait(cycles_ + 1);
  } else if (breakpoints_[pc_]) {
    StepPastBreakpoint();
  } else {
    stopAt_ = 0;
    Execute();
    AfterInstruction();
  }
  return static_cast<int>(cycles_ - start);
}

// Power-down stops the oscillator until a reset; idle stops only the CPU,
// until an interrupt, which is looked for at every machine cycle.
void Core::Wait(std::uint64_t end) {
  if ((SfrByte(kPcon) & kPowerDown) != 0) {
    // Counting happens up to now, then time jumps forward with countedTo_ moved along, so the
    // skipped cycles never reach the timers.
    CatchUp();
    cycles_ = std::max(end, cycles_ + 1);
    countedTo_ = cycles_;
    return;
  }
  if (pollInterrupts_) {
    ++cycles_;
  } else {
    // With no interrupt to look for, time jumps to the next event or the end, but always by at
    // least one cycle.
    cycles_ = std::max(cycles_ + 1, std::min(end, nextEvent_));
  }
  if (cycles_ >= nextEvent_) Settle();
  if (pollInterrupts_) PollInterrupts();
}

void Core::Receive(std::uint8_t byte) {
  // The byte queues at the present cycle, and Replan then plans its arrival.
  CatchUp();
  receiveQueue_.push_back(byte);
  Replan();
}

void Core::SetPinsPulledLow(int port, std::uint8_t pins) {
  CatchUp();
  const std::uint8_t before = PortPins(port);
  pulledLow_[port] = pins;
  // Comparing the pins before and after lets PinsChanged see falling edges.
  PinsChanged(port, before, PortPins(port));
  Replan();
}

std::uint8_t Core::Psw() const {
  const std::uint8_t psw = SfrByte(kPsw) & static_cast<std::uint8_t>(~kParity);
  // Parity is not stored; it is recomputed from A at each read.
  return OddParity(A()) ? static_cast<std::uint8_t>(psw | kParity) : psw;
}

bool Core::Bit(std::uint8_t bit) const {
  // Bit addresses below 80h map to bytes 20h-2Fh, so bit 13h is bit 3 of 22h. Higher bit addresses
  // use the SFR at bit & F8h, so 92h is P1 bit 2, read as pins.
  const std::uint8_t byte = bit < 0x80 ? iram_[0x20 + (bit >> 3)] : ReadSfr(bit & 0xF8);
  return (byte >> (bit & 7) & 1) != 0;
}

bool Core::BitLatch(std::uint8_t bit) const {
  const std::uint8_t byte = bit < 0x80 ? iram_[0x20 + (bit >> 3)] : DirectLatch(bit & 0xF8);
  return (byte >> (bit & 7) & 1) != 0;
}

void Core::SetBit(std::uint8_t bit, bool on) {
  const std::uint8_t mask = static_cast<std::uint8_t>(1 << (bit & 7));
  if (bit < 0x80) {
    std::uint8_t& byte = iram_[0x20 + (bit >> 3)];
    byte = on ? static_cast<std::uint8_t>(byte | mask) : static_cast<std::uint8_t>(byte & ~mask);
    return;
  }
  // Read-modify-write works on the latch, as the ports do.
  const std::uint8_t address = bit & 0xF8;
  const std::uint8_t byte = SfrByte(address);
  // The write goes through WriteSfr, so a bit write has the same port, timer and interrupt effects
  // as a byte write.
  WriteSfr(address,
           on ? static_cast<std::uint8_t>(byte | mask) : static_cast<std::uint8_t>(byte & ~mask));
}

std::uint8_t Core::ReadSfr(std::uint8_t address) const {
  switch (address) {
    case kPsw: return Psw();
    case kSbuf: return receiveBuffer_;
    case kP0:
    case kP1:
    case kP2:
    // (address >> 4) & 3 maps 80h, 90h, A0h and B0h to ports 0-3.
    case kP3: return PortPins((address >> 4) & 3);
    case kTl0:
    case kTl1:
    case kTh0:
    case kTh1:
    case kTl2:
    case kTh2: return CountNow(address);
    default: return SfrByte(address);
  }
}

void Core::WriteSfr(std::uint8_t address, std::uint8_t value) {
  std::uint8_t& byte = SfrByte(address);
  const std::uint8_t before = byte;
  // This is decided from the old register value. Catching up first counts elapsed cycles under the
  // old settings.
  const bool matters = WriteMatters(address, value);
  if (matters) CatchUp();
  switch (address) {
    case kSbuf:
      // The byte goes to the transmitter and is not stored, so a later read of SBUF gives the
      // receive buffer.
      StartSending(value);
      Replan();
      return;
    case kIe:
    case kIp: holdInterrupt_ = true; break;
    default: break;
  }
  byte = value;
  if (address == kTcon) FollowLevelRequests();
  if (address == kTcon || address == kTmod) UpdateTiming();
  const int port = PortIndex(address);
  // Pulled-low pins are masked out of both sides, because their level cannot change with the
  // latch. The listener is told the latch itself.
  if (port >= 0 && before != value) {
    const auto floating = static_cast<std::uint8_t>(~pulledLow_[port]);
    PinsChanged(port, before & floating, value & floating);
    if (listener_ != nullptr) listener_->PortChanged(port, value);
  }
  if (matters) Replan();
}

}  // namespace mcs51
