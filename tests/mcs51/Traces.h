#pragma once

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "mcs51/Core.h"

// Programs that keep the timers, the serial port and the interrupts busy,
// run step by step and in slices of Run. Everything the core shows after
// each step or slice, and every port change and byte sent with its cycle,
// goes into a running hash; the hash is kept at checkpoints so that a
// difference from the recorded traces (CoreTraces.txt) is found near where
// it began.
namespace traces {

struct Program {
  const char* name;  // programs/NAME.asm
  bool is8052;
  std::uint64_t cycles;  // how long it runs
  const char* input;     // for the receiver: half at once, half at half time
};

inline const std::vector<Program>& Programs() {
  static const std::vector<Program> programs = {
      {"timer_blink", false, 20000, ""},
      {"serial_echo", false, 60000, "Hello, world! 123"},
      {"timer_modes", false, 120000, ""},
      {"mode3_serial", false, 120000, "abcdefghijklmnopqrstuvwxyz"},
      {"external_pins", false, 60000, ""},
      {"serial_modes", false, 150000, "0123456789ABCDEFGHIJ"},
      {"idle_wake", false, 80000, "xyz"},
      {"timer2", true, 150000, "timer two"},
  };
  return programs;
}

enum class Path { kStep, kRun };

inline const char* PathName(Path path) { return path == Path::kStep ? "step" : "run"; }

struct Trace {
  std::uint64_t cycles = 0;
  std::vector<std::uint64_t> checkpoints;
};

class Hash {
 public:
  void Add(std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      hash_ = (hash_ ^ (value >> (8 * i) & 0xFF)) * 0x100000001B3ull;
    }
  }
  std::uint64_t Value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xCBF29CE484222325ull;
};

// What the core shows: the registers, internal RAM and the SFRs of the
// ports, timers, serial port and interrupts.
inline void Observe(const mcs51::Core& core, Hash& hash, std::FILE* dump) {
  static const std::uint8_t kSfrs[] = {0x80, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D,
                                       0x90, 0x98, 0x99, 0xA0, 0xA8, 0xB0, 0xB8, 0xC8,
                                       0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xF0};
  hash.Add(core.Cycles(), 8);
  hash.Add(core.Pc(), 2);
  hash.Add(core.A(), 1);
  hash.Add(core.Psw(), 1);
  hash.Add(core.Sp(), 1);
  hash.Add(core.Dptr(), 2);
  for (int at = 0; at < 0x80; ++at) hash.Add(core.Direct(static_cast<std::uint8_t>(at)), 1);
  for (std::uint8_t sfr : kSfrs) hash.Add(core.Direct(sfr), 1);
  if (dump == nullptr) return;
  std::fprintf(dump, "%llu PC=%04X A=%02X PSW=%02X SP=%02X",
               static_cast<unsigned long long>(core.Cycles()), core.Pc(), core.A(), core.Psw(),
               core.Sp());
  for (std::uint8_t sfr : kSfrs) std::fprintf(dump, " %02X=%02X", sfr, core.Direct(sfr));
  std::fprintf(dump, " RAM");
  for (int at = 0; at < 0x80; ++at)
    std::fprintf(dump, "%02X", core.Direct(static_cast<std::uint8_t>(at)));
  std::fprintf(dump, "\n");
}

class Recorder : public mcs51::Listener {
 public:
  Recorder(const mcs51::Core& core, Hash& hash, std::FILE* dump)
      : core_(core), hash_(hash), dump_(dump) {}
  void PortChanged(int port, std::uint8_t latch) override {
    hash_.Add(0x100 | static_cast<unsigned>(port), 2);
    hash_.Add(latch, 1);
    hash_.Add(core_.Cycles(), 8);
    if (dump_ != nullptr)
      std::fprintf(dump_, "port %d %02X at %llu\n", port, latch,
                   static_cast<unsigned long long>(core_.Cycles()));
  }
  void ByteSent(std::uint8_t byte) override {
    hash_.Add(0x200, 2);
    hash_.Add(byte, 1);
    hash_.Add(core_.Cycles(), 8);
    if (dump_ != nullptr)
      std::fprintf(dump_, "sent %02X at %llu\n", byte,
                   static_cast<unsigned long long>(core_.Cycles()));
  }

 private:
  const mcs51::Core& core_;
  Hash& hash_;
  std::FILE* dump_;
};

// Runs `image` as `program` says along `path`; with `dump`, writes every
// observation there as a line of text.
inline Trace Record(const std::vector<std::uint8_t>& image, const Program& program, Path path,
                    std::FILE* dump = nullptr) {
  constexpr int kStepsPerCheckpoint = 2000;
  constexpr int kSlicesPerCheckpoint = 50;
  static const std::uint64_t kSlices[] = {1, 2, 3, 7, 40, 333, 1000, 4321};
  mcs51::Core core(program.is8052);
  core.LoadCode(0, image.data(), image.size());
  Hash hash;
  Recorder recorder(core, hash, dump);
  core.SetListener(&recorder);
  const std::string input = program.input;
  const std::size_t half = input.size() / 2;
  for (std::size_t i = 0; i < half; ++i) core.Receive(static_cast<std::uint8_t>(input[i]));
  bool secondHalfGiven = false;
  Trace trace;
  for (long round = 1; core.Cycles() < program.cycles; ++round) {
    if (!secondHalfGiven && core.Cycles() >= program.cycles / 2) {
      for (std::size_t i = half; i < input.size(); ++i)
        core.Receive(static_cast<std::uint8_t>(input[i]));
      secondHalfGiven = true;
    }
    if (path == Path::kStep) {
      hash.Add(static_cast<std::uint64_t>(core.Step()), 1);
    } else {
      hash.Add(core.Run(kSlices[round % 8]), 8);
    }
    Observe(core, hash, dump);
    if (round % (path == Path::kStep ? kStepsPerCheckpoint : kSlicesPerCheckpoint) == 0)
      trace.checkpoints.push_back(hash.Value());
  }
  trace.checkpoints.push_back(hash.Value());
  trace.cycles = core.Cycles();
  return trace;
}

// One line of CoreTraces.txt: name, path, cycles, then the checkpoints.
inline std::string Format(const Program& program, Path path, const Trace& trace) {
  std::ostringstream line;
  line << program.name << ' ' << PathName(path) << ' ' << trace.cycles;
  for (std::uint64_t checkpoint : trace.checkpoints) line << ' ' << std::hex << checkpoint;
  return line.str();
}

}  // namespace traces
