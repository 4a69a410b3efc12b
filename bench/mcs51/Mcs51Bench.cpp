// Runs a busy loop on the 8051 core, unpaced, and prints how fast it goes:
// instructions per second and the multiple of a real 8051 at 12 MHz (one
// million machine cycles a second).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "mcs51/Core.h"

namespace {

// Timer 0 counting in mode 1 while two nested DJNZ loops add and toggle
// P1.0:
//   mov TMOD,#01h / setb TR0
//   start: mov r0,#0
//   outer: mov r1,#0
//   inner: mov a,r1 / add a,#3 / djnz r1,inner
//          cpl P1.0 / djnz r0,outer / sjmp start
const std::uint8_t kBusyLoop[] = {0x75, 0x89, 0x01, 0xD2, 0x8C, 0x78, 0x00, 0x79, 0x00, 0xE9,
                                  0x24, 0x03, 0xD9, 0xFB, 0xB2, 0x90, 0xD8, 0xF5, 0x80, 0xF1};

constexpr std::uint64_t kCyclesPerRun = 20'000'000;
constexpr int kRuns = 9;

struct Figure {
  double instructionsPerSecond;
  double cyclesPerSecond;
};

Figure OneRun() {
  mcs51::Core core;
  core.LoadCode(0, kBusyLoop, sizeof kBusyLoop);
  std::uint64_t cycles = 0;
  std::uint64_t instructions = 0;
  const auto start = std::chrono::steady_clock::now();
  while (cycles < kCyclesPerRun) {
    cycles += static_cast<std::uint64_t>(core.Step());
    ++instructions;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return {static_cast<double>(instructions) / seconds, static_cast<double>(cycles) / seconds};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main() {
  std::vector<double> instructions;
  std::vector<double> cycles;
  for (int i = 0; i < kRuns; ++i) {
    const Figure figure = OneRun();
    instructions.push_back(figure.instructionsPerSecond);
    cycles.push_back(figure.cyclesPerSecond);
  }
  const double speedup = Median(cycles) / 1e6;
  std::printf("8051 core, busy loop, %d runs of %llu machine cycles, medians:\n", kRuns,
              static_cast<unsigned long long>(kCyclesPerRun));
  std::printf("  %.1f million instructions/s\n", Median(instructions) / 1e6);
  std::printf(
      "  %.1f million machine cycles/s: %.0f times a 12 MHz 8051 (slowest run %.0f times)\n",
      Median(cycles) / 1e6, speedup, *std::min_element(cycles.begin(), cycles.end()) / 1e6);
  return speedup >= 50 ? 0 : 1;
}
