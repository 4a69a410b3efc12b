#include "Core.h"

#include <algorithm>

#include "Opcodes.h"

namespace mcs51 {

namespace {

bool OddParity(std::uint8_t value) {
  value ^= value >> 4;
  value ^= value >> 2;
  value ^= value >> 1;
  return (value & 1) != 0;
}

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

Core::Core(bool is8052) : code_(0x10000, 0), xram_(0x10000, 0), is8052_(is8052) { Reset(); }

void Core::Reset() {
  std::fill(std::begin(sfr_), std::end(sfr_), 0);
  for (std::uint8_t port : {kP0, kP1, kP2, kP3}) SfrByte(port) = 0xFF;
  SfrByte(kSp) = 0x07;
  pc_ = 0;
  inService_ = 0;
  holdInterrupt_ = false;
  receiveBuffer_ = 0;
  sendBusy_ = false;
  receiveBusy_ = false;
  receiveQueue_.clear();
  UpdateTiming();
}

std::size_t Core::LoadCode(std::uint16_t at, const std::uint8_t* bytes, std::size_t count) {
  const std::size_t fits = std::min<std::size_t>(count, code_.size() - at);
  std::copy(bytes, bytes + fits, code_.begin() + at);
  return fits;
}

std::uint64_t Core::Run(std::uint64_t cycles) {
  const std::uint64_t start = cycles_;
  const std::uint64_t end = cycles_ + cycles;
  while (cycles_ < end) Step();
  return cycles_ - start;
}

int Core::Step() {
  // Power-down stops the oscillator until a reset; idle stops only the CPU,
  // until an interrupt.
  if ((SfrByte(kPcon) & kPowerDown) != 0) {
    ++cycles_;
    return 1;
  }
  if ((SfrByte(kPcon) & kIdle) != 0) {
    Advance(1);
    return 1 + ((SfrByte(kIe) & kEa) != 0 ? TakeInterrupt() : 0);
  }
  const std::uint8_t opcode = code_[pc_];
  operand1_ = code_[static_cast<std::uint16_t>(pc_ + 1)];
  operand2_ = code_[static_cast<std::uint16_t>(pc_ + 2)];
  const Opcode& row = OpcodeRow(opcode);
  pc_ = static_cast<std::uint16_t>(pc_ + row.length);
  row.handler(*this, opcode);
  int cycles = row.cycles;
  Advance(cycles);
  if (holdInterrupt_) {
    holdInterrupt_ = false;
  } else if ((SfrByte(kIe) & kEa) != 0) {
    cycles += TakeInterrupt();
  }
  return cycles;
}

std::uint8_t Core::Psw() const {
  const std::uint8_t psw = SfrByte(kPsw) & static_cast<std::uint8_t>(~kParity);
  return OddParity(A()) ? static_cast<std::uint8_t>(psw | kParity) : psw;
}

std::uint8_t Core::Direct(std::uint8_t address) const {
  return address < 0x80 ? iram_[address] : ReadSfr(address);
}

void Core::SetDirect(std::uint8_t address, std::uint8_t value) {
  if (address < 0x80) {
    iram_[address] = value;
  } else {
    WriteSfr(address, value);
  }
}

std::uint8_t Core::Indirect(std::uint8_t address) const {
  return address < 0x80 || is8052_ ? iram_[address] : 0xFF;
}

void Core::SetIndirect(std::uint8_t address, std::uint8_t value) {
  if (address < 0x80 || is8052_) iram_[address] = value;
}

bool Core::Bit(std::uint8_t bit) const {
  const std::uint8_t byte = bit < 0x80 ? iram_[0x20 + (bit >> 3)] : ReadSfr(bit & 0xF8);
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
  WriteSfr(address,
           on ? static_cast<std::uint8_t>(byte | mask) : static_cast<std::uint8_t>(byte & ~mask));
}

void Core::Push(std::uint8_t value) {
  std::uint8_t& sp = SfrByte(kSp);
  ++sp;
  SetIndirect(sp, value);
}

std::uint8_t Core::Pop() {
  std::uint8_t& sp = SfrByte(kSp);
  const std::uint8_t value = Indirect(sp);
  --sp;
  return value;
}

std::uint8_t Core::ReadSfr(std::uint8_t address) const {
  switch (address) {
    case kPsw: return Psw();
    case kSbuf: return receiveBuffer_;
    default: return SfrByte(address);
  }
}

void Core::WriteSfr(std::uint8_t address, std::uint8_t value) {
  std::uint8_t& byte = SfrByte(address);
  const std::uint8_t before = byte;
  switch (address) {
    case kSbuf: StartSending(value); return;
    case kIe:
    case kIp: holdInterrupt_ = true; break;
    default: break;
  }
  byte = value;
  if (address == kTcon) FollowLevelRequests();
  if (address == kTcon || address == kTmod) UpdateTiming();
  const int port = PortIndex(address);
  if (port < 0 || before == value) return;
  if (port == 1 && is8052_) SamplePort1(before, value);
  if (port == 3) {
    SamplePort3(before, value);
    FollowLevelRequests();
    UpdateTiming();
  }
  if (listener_ != nullptr) listener_->PortChanged(port, value);
}

}  // namespace mcs51
