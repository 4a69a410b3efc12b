// Runs three programs on the 8051 core, unpaced, in slices as the board's
// fast run takes them, and prints how fast each goes: machine cycles a
// second and the multiple of real time for an 8051 at 11.0592 MHz
// (921,600 machine cycles a second). Time is the thread's processor time, so
// that other work on the machine does not count.
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "mcs51/Core.h"

namespace {

struct Chunk {
  std::uint16_t at;
  std::vector<std::uint8_t> bytes;
};

struct Program {
  const char* name;
  std::vector<Chunk> code;
};

// Two nested DJNZ loops, the inner one on itself:
//   start: mov r6,#0
//   outer: mov r7,#0
//   inner: djnz r7,inner
//          djnz r6,outer
//          sjmp start
const Program kDjnzLoop = {
    "DJNZ busy loop", {{0x0000, {0x7E, 0x00, 0x7F, 0x00, 0xDF, 0xFE, 0xDE, 0xFA, 0x80, 0xF6}}}};

// No instruction that jumps to itself: timer 0 counting in mode 1 while two
// nested loops add and toggle P1.0:
//   mov TMOD,#01h / setb TR0
//   start: mov r0,#0
//   outer: mov r1,#0
//   inner: mov a,r1 / add a,#3 / djnz r1,inner
//          cpl P1.0 / djnz r0,outer / sjmp start
const Program kInstructionMix = {
    "MOV, ADD, DJNZ and CPL loop",
    {{0x0000, {0x75, 0x89, 0x01, 0xD2, 0x8C, 0x78, 0x00, 0x79, 0x00, 0xE9,
               0x24, 0x03, 0xD9, 0xFB, 0xB2, 0x90, 0xD8, 0xF5, 0x80, 0xF1}}}};

// Sends bytes at 9600 baud without a pause while timer 0 interrupts every
// millisecond and toggles P1.0:
//          ljmp start
//   000B:  ljmp tick
//   start: mov TMOD,#21h / mov TH1,#0FDh / mov TL1,#0FDh / mov SCON,#40h
//          setb TR1 / mov TH0,#0FCh / mov TL0,#66h / setb TR0 / mov IE,#82h
//          mov r2,#20h
//   next:  mov a,r2 / mov SBUF,a / jnb TI,$ / clr TI / inc r2 / sjmp next
//   tick:  mov TH0,#0FCh / mov TL0,#66h / cpl P1.0 / reti
const Program kTimerAndSerial = {
    "timer 0 interrupts and serial output",
    {{0x0000, {0x02, 0x00, 0x30}},
     {0x000B, {0x02, 0x00, 0x56}},
     {0x0030, {0x75, 0x89, 0x21, 0x75, 0x8D, 0xFD, 0x75, 0x8B, 0xFD, 0x75, 0x98, 0x40,
               0xD2, 0x8E, 0x75, 0x8C, 0xFC, 0x75, 0x8A, 0x66, 0xD2, 0x8C, 0x75, 0xA8,
               0x82, 0x7A, 0x20, 0xEA, 0xF5, 0x99, 0x30, 0x99, 0xFD, 0xC2, 0x99, 0x0A,
               0x80, 0xF5, 0x75, 0x8C, 0xFC, 0x75, 0x8A, 0x66, 0xB2, 0x90, 0x32}}}};

constexpr double kRealCyclesPerSecond = 11.0592e6 / 12;
constexpr std::uint64_t kCyclesPerRun = 50'000'000;
constexpr std::uint64_t kSliceCycles = 1'000'000;
constexpr int kRuns = 7;

struct Counter : mcs51::Listener {
  void PortChanged(int, std::uint8_t) override { ++portChanges; }
  void ByteSent(std::uint8_t) override { ++bytesSent; }
  long portChanges = 0;
  long bytesSent = 0;
};

struct Figure {
  double cyclesPerSecond;
  long bytesSent;
  long portChanges;
};

double ProcessorSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

Figure OneRun(const Program& program) {
  mcs51::Core core;
  for (const Chunk& chunk : program.code)
    core.LoadCode(chunk.at, chunk.bytes.data(), chunk.bytes.size());
  Counter counter;
  core.SetListener(&counter);
  const double start = ProcessorSeconds();
  while (core.Cycles() < kCyclesPerRun) core.Run(kSliceCycles);
  const double seconds = ProcessorSeconds() - start;
  return {static_cast<double>(core.Cycles()) / seconds, counter.bytesSent, counter.portChanges};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void Measure(const Program& program) {
  std::vector<double> speeds;
  Figure figure{};
  for (int i = 0; i < kRuns; ++i) {
    figure = OneRun(program);
    speeds.push_back(figure.cyclesPerSecond);
  }
  const auto [slowest, fastest] = std::minmax_element(speeds.begin(), speeds.end());
  std::printf(
      "%s: %.0f times real time at 11.0592 MHz (runs %.0f to %.0f), %.1f million "
      "machine cycles/s; %ld bytes sent, %ld port changes a run\n",
      program.name, Median(speeds) / kRealCyclesPerSecond, *slowest / kRealCyclesPerSecond,
      *fastest / kRealCyclesPerSecond, Median(speeds) / 1e6, figure.bytesSent, figure.portChanges);
}

}  // namespace

int main() {
  std::printf("8051 core, %d runs of %llu machine cycles each, medians:\n", kRuns,
              static_cast<unsigned long long>(kCyclesPerRun));
  Measure(kDjnzLoop);
  Measure(kInstructionMix);
  Measure(kTimerAndSerial);
  return 0;
}
