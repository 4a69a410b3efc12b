/*
 * Runs an image to its end without pacing or view. RunExec reads the image and opens the trace,
 * then RunHeadless loads it on a fresh core, queues the given input for the serial receiver, and
 * steps or slices the core until it reaches untilPc, loops on itself with no interrupt possible,
 * or spends its cycle budget. What the program sends gathers in the listener and reaches standard
 * output in chunks.
 */
#include "Headless.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "Trace.h"
#include "common/FileIo.h"
#include "common/Hex.h"
#include "mcs51/Core.h"
#include "mcs51/Opcodes.h"
#include "mcs51/Sfr.h"

namespace board {
namespace {

// Unpaced, the program runs in slices this long between looks at its end.
constexpr std::uint64_t kSliceCycles = 65536;
// What the program sent is passed on once this much has gathered.
constexpr std::size_t kPassOnBytes = 4096;

class Collector : public mcs51::Listener {
 public:
  void PortChanged(int, std::uint8_t) override {}
  void ByteSent(std::uint8_t byte) override { sent += static_cast<char>(byte); }
  std::string sent;
};

}  // namespace

ExecStatus RunHeadless(const RunOptions& run, const ExecOptions& exec,
                       const std::vector<std::uint8_t>& image, std::FILE* trace,
                       const std::function<void(const std::string&)>& sent, std::string& why) {
  mcs51::Core core(run.is8052);
  Collector collector;
  core.SetListener(&collector);
  core.LoadCode(run.loadAt, image.data(), image.size());
  for (char byte : exec.input) core.Receive(static_cast<std::uint8_t>(byte));
  if (exec.untilPc >= 0) core.SetBreakpoint(static_cast<std::uint16_t>(exec.untilPc), true);
  // A machine cycle is twelve clocks, so 2 s at 12 MHz gives 2,000,000 cycles.
  const auto limit = static_cast<std::uint64_t>(exec.seconds * run.clockHz / 12.0);
  long traced = 0;
  ExecStatus status = kExecTimeLimit;
  for (;;) {
    const std::uint16_t pc = core.Pc();
    if (exec.untilPc >= 0 && pc == exec.untilPc) {
      why = "stopped at " + common::HexUpper(pc, 4) + "h";
      status = kExecEnded;
      break;
    }
    // A jump to itself that no interrupt can leave means the program has finished.
    if (mcs51::InstructionAt(core, pc).jumpsToItself && !core.InterruptPossible()) {
      why = "ended at " + common::HexUpper(pc, 4) + "h";
      status = kExecEnded;
      break;
    }
    if (core.Cycles() >= limit) {
      char text[64];
      std::snprintf(text, sizeof text, "time limit of %g s reached at ", exec.seconds);
      why = text + common::HexUpper(pc, 4) + "h";
      break;
    }
    // Tracing steps one instruction at a time so each gets a line; after traceLimit lines the
    // sliced run takes over.
    const bool tracing = trace != nullptr && traced < run.traceLimit;
    if (tracing) {
      // While idle or power-down is set in PCON no line is written, but the core is still stepped.
      const bool running = (core.Direct(mcs51::kPcon) & (mcs51::kIdle | mcs51::kPowerDown)) == 0;
      if (tracing && running) {
        std::fputs(TraceLine(core).c_str(), trace);
        ++traced;
      }
      core.Step();
    } else {
      // Cycles is below limit here, so the difference cannot wrap, and the slice ends no later
      // than the limit.
      core.Run(std::min(kSliceCycles, limit - core.Cycles()));
    }
    // Passed on in chunks of at least 4096 bytes rather than per byte; the rest follows after the
    // loop.
    if (collector.sent.size() >= kPassOnBytes) {
      sent(collector.sent);
      collector.sent.clear();
    }
  }
  if (!collector.sent.empty()) sent(collector.sent);
  return status;
}

int RunExec(const BoardOptions& options) {
  const std::string& path = options.exec.image;
  std::vector<std::uint8_t> image;
  {
    const common::UniqueFd file = common::OpenRegularFile(path.c_str());
    std::uint8_t buffer[65536];
    // Starting at -1 when the open failed makes the error below report it.
    ssize_t count = file ? 0 : -1;
    while (file && (count = common::ReadSome(file.Get(), buffer, sizeof buffer)) > 0)
      image.insert(image.end(), buffer, buffer + count);
    if (count < 0) {
      std::fprintf(stderr, "zarn-board: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
      return kExecFailed;
    }
  }
  // Bytes past FFFFh do not fit: loadAt 8000h with 40000 bytes leaves 40000 - 32768 = 7232 out.
  if (image.size() > 0x10000u - options.run.loadAt)
    std::fprintf(stderr, "zarn-board: %zu bytes of %s past FFFFh left out\n",
                 image.size() - (0x10000u - options.run.loadAt), path.c_str());
  std::FILE* trace = nullptr;
  if (!options.run.trace.empty() &&
      (trace = std::fopen(options.run.trace.c_str(), "w")) == nullptr) {
    std::fprintf(stderr, "zarn-board: cannot write %s: %s\n", options.run.trace.c_str(),
                 std::strerror(errno));
    return kExecFailed;
  }
  bool written = true;
  std::string why;
  const ExecStatus status = RunHeadless(
      options.run, options.exec, image, trace,
      [&written](const std::string& bytes) {
        // After the first failed write, later chunks are dropped and the failure is reported once
        // the run ends.
        written = written && common::WriteAll(STDOUT_FILENO, bytes.data(), bytes.size());
      },
      why);
  if (trace != nullptr) std::fclose(trace);
  if (!written) {
    std::fprintf(stderr, "zarn-board: cannot write the output: %s\n", std::strerror(errno));
    return kExecFailed;
  }
  // Only the time limit is reported; an ended run returns its status quietly.
  if (status == kExecTimeLimit) std::fprintf(stderr, "zarn-board: %s\n", why.c_str());
  return status;
}

}  // namespace board
