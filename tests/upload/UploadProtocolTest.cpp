/*
 * Runs upload::Run against a fake serial port and a FakeImage, and writes every port call and
 * every dump callback into one ordered record. The trace therefore shows where the image opening,
 * the reset line changes, each byte's show/read/write/sent steps and the end sequence fall
 * relative to one another. Each row sets the image size, the board's queued answers, when the
 * device goes away and which read throws. The test then compares the outcome or the exception, the
 * trace, and how many port handles stay open.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <stdexcept>

#include "SerialFakes.h"
#include "TableRows.h"
#include "upload/UploadProtocol.h"

namespace {

using Trace = std::vector<std::string>;

// Bytes A0, A1, ...; notes its opening and closing in the port's record.
class FakeImage : public upload::Image {
 public:
  // Entries go into the port's own call record with time 0, so image steps interleave with port
  // calls in one sequence.
  FakeImage(FakeSerialPlatform& port, int size, int failingRead)
      : port_(port), size_(size), failingRead_(failingRead) {}

  bool Open() override {
    // A negative size makes Open fail, and the record says "image missing" instead of "image
    // opens".
    port_.calls.push_back({0, size_ < 0 ? "image missing" : "image opens"});
    return size_ >= 0;
  }
  // With size 0, AtEnd is true before any read.
  bool AtEnd() override { return next_ >= size_; }
  std::uint8_t Read() override {
    // The check comes before the increment, so the byte at failingRead is never produced; -1 never
    // matches, because next_ starts at 0 and only grows.
    if (next_ == failingRead_) throw std::runtime_error("read failed");
    // The n-th read returns 0xA0 + n - 1; the third read gives 0xA2.
    return static_cast<std::uint8_t>(0xA0 + next_++);
  }
  void Close() override { port_.calls.push_back({0, "image closes"}); }

 private:
  FakeSerialPlatform& port_;
  int size_;
  int failingRead_;
  int next_ = 0;
};

struct ProtocolCase {
  const char* name;
  int imageSize;  // below 0: the image does not open
  std::deque<std::uint8_t> answers;
  // SIZE_MAX never triggers; with 1, the read after the first write reports the device gone.
  std::size_t goneAfterWrites;
  int failingRead;                         // below 0: none
  std::optional<upload::Outcome> outcome;  // none: the image's error passes through
  Trace trace;
};
void PrintTo(const ProtocolCase& row, std::ostream* out) { *out << row.name; }

class UploadSteps : public ::testing::TestWithParam<ProtocolCase> {};

TEST_P(UploadSteps, DumpAndImageStepsFallBetweenThePortCallsInOrder) {
  const ProtocolCase& c = GetParam();
  SerialFakes fakes;
  fakes.port.present = {"COM2"};
  // Opening COM2 before the run and then clearing the record keeps "open" out of the trace, while
  // "close COM2" still shows when Run closes it.
  OpenPort("COM2:9600,N,8,2");
  fakes.port.calls.clear();
  fakes.port.answers = c.answers;
  fakes.port.goneAfterWrites = c.goneAfterWrites;

  const auto note = [&](const std::string& what) { fakes.port.calls.push_back({0, what}); };
  upload::Dump dump;
  dump.started = [&] { note("started"); };
  dump.byteRead = [&](std::uint8_t byte) {
    char hex[3];
    // Three chars hold two hex digits and the terminator, enough for any byte.
    std::snprintf(hex, sizeof hex, "%02X", byte);
    note(std::string("shown ") + hex);
  };
  dump.byteSent = [&](std::uint16_t sent) { note("sent " + std::to_string(sent)); };
  FakeImage image(fakes.port, c.imageSize, c.failingRead);

  if (c.outcome) {
    EXPECT_EQ(upload::Run(image, dump), *c.outcome);
  } else {
    EXPECT_THROW(upload::Run(image, dump), std::runtime_error);
  }
  Trace trace;
  for (const auto& call : fakes.port.calls) trace.push_back(call.what);
  EXPECT_EQ(trace, c.trace);
  // A thrown image error or a zero answer leaves the port open for the board; Done and DeviceGone
  // both close it.
  const bool leftOpen = c.outcome == std::nullopt || c.outcome == upload::Outcome::StoppedByBoard;
  EXPECT_EQ(fakes.port.OpenHandles(), leftOpen ? 1u : 0u);
}

Trace Then(Trace first, const Trace& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

// "started" follows the three reset line changes; each byte is shown before the board's answer is
// read, then written, then counted as sent.
const Trace kReset = {"image opens", "rts 1", "dtr 1", "rts 0", "started"};
const Trace kFirstByte = {"shown A0", "read 06", "write A0", "sent 1"};
const Trace kEnd = {"rts 1", "dtr 0", "rts 0", "close COM2"};

INSTANTIATE_TEST_SUITE_P(
    Uploads, UploadSteps,
    ::testing::Values(
        ProtocolCase{
            "SilenceLetsTheByteGo",
            2,
            {0x06},
            SIZE_MAX,
            -1,
            upload::Outcome::Done,
            Then(Then(kReset, kFirstByte),
                 Then({"shown A1", "read -1", "write A1", "sent 2", "image closes"}, kEnd))},
        ProtocolCase{"ImageThatDoesNotOpenGetsOnlyTheEndSequence",
                     -1,
                     {},
                     SIZE_MAX,
                     -1,
                     upload::Outcome::Done,
                     Then({"image missing"}, kEnd)},
        ProtocolCase{"ZeroAnswerStopsBeforeTheByte",
                     2,
                     {0x06, 0x00},
                     SIZE_MAX,
                     -1,
                     upload::Outcome::StoppedByBoard,
                     Then(Then(kReset, kFirstByte), {"shown A1", "read 00", "image closes"})},
        ProtocolCase{"DeviceGoneAtTheAnswerStopsThere",
                     2,
                     {0x06, 0x06},
                     1,
                     -1,
                     upload::Outcome::DeviceGone,
                     Then(Then(kReset, kFirstByte),
                          {"shown A1", "read gone", "image closes", "close COM2"})},
        ProtocolCase{"DeviceGoneInTheEndSequenceIsTold",
                     1,
                     {0x06},
                     1,
                     -1,
                     upload::Outcome::DeviceGone,
                     Then(Then(kReset, kFirstByte),
                          {"image closes", "rts gone", "dtr gone", "rts gone", "close COM2"})},
        ProtocolCase{"ImageErrorLeavesTheImageToItsOwnerAndThePortOpen",
                     2,
                     {0x06},
                     SIZE_MAX,
                     1,
                     std::nullopt,
                     Then(kReset, kFirstByte)}),
    RowName);

}  // namespace
