/*
 * Drives the main window's Run button over serial fakes and checks the whole upload. It covers the
 * hex dump in Memo2, the bytes written, the line changes with their pauses on the fake clock, and
 * the board's handshake answers. It also covers images that cannot be opened or read, failing port
 * choices, a device that goes away mid-upload, and that the window repaints but takes no input
 * while uploading. The Upload fixture gives each test a fresh program with both ports present in
 * its own working folder. A test writes work.bin, clicks Run, and then reads the port record, the
 * dump lines and the caught message boxes. Smaller tests pin down ByteToHex and the InOutError
 * messages.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <cerrno>

#include "main/ByteToHex.h"
#include "main/ImageFile.h"
#include "ModalBoxCatcher.h"
#include "QtPrinters.h"
#include "ReadFault.h"
#include "TableRows.h"
#include "TempWorkDir.h"
#include "TestProgram.h"

namespace {

using Calls = std::vector<std::string>;

// Address, two spaces, then sixteen bytes of Counting; this is every dump's first full line.
const QString kFirstFullLine =
    QStringLiteral("0000  00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F");

// The bytes 00, 01, ... FF, 00, ...: each byte's value is its offset's low byte.
QByteArray Counting(int size) {
  QByteArray bytes(size, '\0');
  // Offset 0x1A3, for example, holds 0xA3.
  for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>(i & 0xFF);
  return bytes;
}

std::vector<std::uint8_t> Bytes(const QByteArray& bytes) { return {bytes.begin(), bytes.end()}; }

// True while some descriptor of this process is open on the file.
bool HeldOpen(const QString& path) {
  // Compares each /proc/self/fd link target with the file's canonical path, so this check needs
  // Linux's proc filesystem.
  const QString target = QFileInfo(path).canonicalFilePath();
  const QDir fds(QStringLiteral("/proc/self/fd"));
  // QDir::System widens the listing beyond regular files, so descriptor entries of every kind are
  // checked.
  for (const QString& fd : fds.entryList(QDir::Files | QDir::System)) {
    if (QFileInfo(fds.filePath(fd)).symLinkTarget() == target) return true;
  }
  return false;
}

// Runs the rest of the scope as a plain user when the test runs as root,
// so that file permissions count.
class AsPlainUser {
 public:
  // Only the effective id changes, which lets the destructor switch back to 0.
  AsPlainUser() : wasRoot_(geteuid() == 0) {
    if (wasRoot_) switched_ = seteuid(65534) == 0;
  }
  ~AsPlainUser() {
    // Aborts rather than let later tests in the same process run without root.
    if (switched_ && seteuid(0) != 0) std::abort();
  }
  // False only when running as root and the switch failed; each test asserts it before relying on
  // permissions.
  bool Ready() const { return !wasRoot_ || switched_; }

 private:
  bool wasRoot_;
  bool switched_ = false;
};

// A fresh program over the serial fakes, both ports present, in a working
// folder of its own that a plain user may enter.
class Upload : public ::testing::Test {
 protected:
  // Mode 0755 lets the plain user of AsPlainUser enter the folder and reach work.bin.
  Upload() { chmod(QFile::encodeName(dir.Path(QStringLiteral("."))).constData(), 0755); }

  void Image(const QByteArray& bytes) { ASSERT_TRUE(dir.Write(QStringLiteral("work.bin"), bytes)); }
  QString ImagePath() const { return dir.Path(QStringLiteral("work.bin")); }
  void Run() {
    // Clearing first means CallsLike and Timeline see only this run's calls.
    port.calls.clear();
    w.ButtonRun->click();
  }
  // Only the end sequence lowers DTR; the reset raises it with "dtr 1".
  bool EndSequenceRan() const { return !port.CallsLike({"dtr 0"}).empty(); }
  // One handle, DTR high and RTS low is the line as the reset leaves it, before any end sequence.
  void ExpectPortLeftOpenForTheBoard() const {
    EXPECT_EQ(port.OpenHandles(), 1u);
    EXPECT_TRUE(port.dtr);
    EXPECT_FALSE(port.rts);
  }

  TempWorkDir dir;
  TestProgram program{{"COM1", "COM2"}};
  // The window and port are references into program, so they stay valid for the fixture's
  // lifetime.
  TZarn& w = *program.window;
  FakeSerialPlatform& port = program.fakes.port;
  // Collects the modal boxes the run raises, so tests can check their count and text without a
  // user closing them.
  ModalBoxCatcher boxes;
};

TEST(ByteToHex, TwoUpperCaseDigitsHighFirst) {
  const struct {
    int value;
    const char* hex;
  } cases[] = {{0, "00"}, {9, "09"}, {10, "0A"}, {15, "0F"}, {16, "10"}, {171, "AB"}, {255, "FF"}};
  // Spot values first, then all 256 values round-trip through base 16 as two upper-case digits.
  for (const auto& c : cases) EXPECT_EQ(ByteToHex(c.value), QLatin1String(c.hex)) << c.value;
  for (int value = 0; value < 256; ++value) {
    const QString hex = ByteToHex(value);
    bool ok = false;
    EXPECT_EQ(hex.size(), 2);
    EXPECT_EQ(hex.toInt(&ok, 16), value);
    EXPECT_EQ(hex, hex.toUpper());
  }
}

// Known codes map to their own message; any other code, 0 included, becomes "E/A-Fehler" followed
// by the number.
TEST(InOutError, CarriesTheCodeAndTheRunTimesMessage) {
  const struct {
    int code;
    const char* message;
  } cases[] = {
      {2, "Datei nicht gefunden"},
      {3, "Ungültiger Dateiname"},
      {4, "Zu viele geöffnete Dateien"},
      {5, "Dateizugriff verweigert"},
      {100, "Versuch hinter dem Dateiende zu lesen"},
      {101, "Zu wenig Speicherplatz"},
      {106, "Ungültige numerische Eingabe"},
      {0, "E/A-Fehler 0"},
      {1, "E/A-Fehler 1"},
      {102, "E/A-Fehler 102"},
      {1117, "E/A-Fehler 1117"},
  };
  for (const auto& c : cases) {
    const InOutError error(c.code);
    EXPECT_EQ(error.Code(), c.code);
    EXPECT_EQ(error.Message(), QString::fromUtf8(c.message));
  }
}

struct DumpCase {
  const char* name;
  int bytes;
  int lines;
  std::vector<QString> head;
  std::vector<QString> tail;
};
void PrintTo(const DumpCase& row, std::ostream* out) { *out << row.name; }

class DumpLayout : public Upload, public ::testing::WithParamInterface<DumpCase> {};

TEST_P(DumpLayout, AddressLinesOfSixteenBytesClearedPast260Lines) {
  const DumpCase& c = GetParam();
  const QByteArray image = Counting(c.bytes);
  Image(image);
  Run();
  const std::vector<QString> lines = Lines(w.Memo2);
  ASSERT_EQ(static_cast<int>(lines.size()), c.lines);
  EXPECT_EQ(std::vector<QString>(lines.begin(), lines.begin() + c.head.size()), c.head);
  EXPECT_EQ(std::vector<QString>(lines.end() - c.tail.size(), lines.end()), c.tail);
  // Whatever the memo shows or clears, the port must still get every byte exactly once.
  EXPECT_TRUE(port.written == Bytes(image)) << "every byte sent once, in order";
  EXPECT_TRUE(boxes.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Images, DumpLayout,
    ::testing::Values(
        DumpCase{"Empty", 0, 1, {"0000 "}, {}}, DumpCase{"OneByte", 1, 1, {"0000  00"}, {}},
        DumpCase{"SixteenBytesEndOnAnEmptyAddressLine", 16, 2, {kFirstFullLine, "0010 "}, {}},
        DumpCase{"TwentyBytes", 20, 2, {kFirstFullLine, "0010  10 11 12 13"}, {}},
        DumpCase{"JustBelowTheLimit",
                 4175,
                 261,
                 {kFirstFullLine},
                 {"1030  30 31 32 33 34 35 36 37 38 39 3A 3B 3C 3D 3E 3F",
                  "1040  40 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E"}},
        DumpCase{"ClearsBeforeLine1050", 4176, 1, {"1050 "}, {}},
        DumpCase{"CounterWrapsAfter65536",
                 65536,
                 182,
                 {"F4B0  B0 B1 B2 B3 B4 B5 B6 B7 B8 B9 BA BB BC BD BE BF"},
                 {"FFF0  F0 F1 F2 F3 F4 F5 F6 F7 F8 F9 FA FB FC FD FE FF", "0000 "}}),
    RowName);

struct HandshakeCase {
  const char* name;
  std::deque<std::uint8_t> answers;
  int sent;
  std::vector<QString> dump;
};
void PrintTo(const HandshakeCase& row, std::ostream* out) { *out << row.name; }

class Handshake : public Upload, public ::testing::WithParamInterface<HandshakeCase> {};

// A zero answer stops before its byte is sent, yet that byte is already in the dump. With 17
// answers of 06 and then 00, bytes 00 to 10 go out and 11 shows as "0010  10 11". An empty queue
// means a silent board, which gets every byte.
TEST_P(Handshake, ZeroStopsBeforeTheByteAnythingElseLetsItGo) {
  const HandshakeCase& c = GetParam();
  const QByteArray image = Counting(20);
  Image(image);
  port.answers = c.answers;
  Run();
  EXPECT_EQ(Lines(w.Memo2), c.dump);
  EXPECT_TRUE(port.written == Bytes(image.left(c.sent)));
  EXPECT_FALSE(HeldOpen(ImagePath()));
  // Fewer bytes sent than the image holds means the board stopped it, so there is no end sequence
  // and the port stays open.
  if (c.sent < image.size()) {
    EXPECT_FALSE(EndSequenceRan());
    ExpectPortLeftOpenForTheBoard();
  } else {
    EXPECT_TRUE(EndSequenceRan());
    EXPECT_EQ(port.OpenHandles(), 0u);
  }
  EXPECT_TRUE(boxes.boxes.empty());
}

// Builds count copies of value followed by the answers in then.
std::deque<std::uint8_t> Answers(std::size_t count, std::uint8_t value,
                                 std::deque<std::uint8_t> then = {}) {
  std::deque<std::uint8_t> answers(count, value);
  answers.insert(answers.end(), then.begin(), then.end());
  return answers;
}

// Answers queued before Run serve the first bytes in order: 06, 06, 00 sends two bytes and shows
// the third. An answer of FF lets every byte go like any non-zero answer.
INSTANTIATE_TEST_SUITE_P(
    Answers, Handshake,
    ::testing::Values(
        HandshakeCase{"ZeroAtOnce", {0x00}, 0, {"0000  00"}},
        HandshakeCase{
            "ZeroAfter17Bytes", Answers(17, 0x06, {0x00}), 17, {kFirstFullLine, "0010  10 11"}},
        HandshakeCase{"SilentBoardGetsEveryByte", {}, 20, {kFirstFullLine, "0010  10 11 12 13"}},
        HandshakeCase{"AnswersQueuedDuringTheResetServeTheFirstBytes",
                      {0x06, 0x06, 0x00},
                      2,
                      {"0000  00 01 02"}},
        HandshakeCase{
            "AnswerFFIsNotMinusOne", Answers(20, 0xFF), 20, {kFirstFullLine, "0010  10 11 12 13"}}),
    RowName);

struct Step {
  const char* call;
  // A negative pause marks a step whose following gap the test does not check.
  double pauseMs;  // until the next step; below 0: not checked
};

enum class ImageSetUp { TwoBytes, Missing, ShortenedBeforeTheSecondRead };

struct LineCase {
  const char* name;
  ImageSetUp image;
  std::deque<std::uint8_t> answers;
  std::vector<Step> steps;
  bool portLeftOpen;
};
void PrintTo(const LineCase& row, std::ostream* out) { *out << row.name; }

class LineStates : public Upload, public ::testing::WithParamInterface<LineCase> {};

// Line changes, reads, writes and the open and close, each with the time
// until the next one, on the fake clock.
std::vector<std::pair<std::string, double>> Timeline(const FakeSerialPlatform& port) {
  // Keeps only the calls whose text starts with one of these prefixes; other entries, such as line
  // settings, are skipped.
  std::vector<const FakeSerialPlatform::Call*> picked;
  for (const auto& call : port.calls) {
    for (const char* prefix : {"open", "dtr", "rts", "read", "write", "close"}) {
      if (call.what.rfind(prefix, 0) == 0) picked.push_back(&call);
    }
  }
  std::vector<std::pair<std::string, double>> timeline;
  for (std::size_t i = 0; i < picked.size(); ++i) {
    // The pause runs to the next picked call, so skipped calls do not split it; the last call gets
    // -1.
    const double pause = i + 1 < picked.size() ? picked[i + 1]->atMs - picked[i]->atMs : -1;
    timeline.emplace_back(picked[i]->what, pause);
  }
  return timeline;
}

TEST_P(LineStates, ResetTransferAndEndInOrderWithTheirPauses) {
  const LineCase& c = GetParam();
  if (c.image != ImageSetUp::Missing) Image(Counting(2));
  if (c.image == ImageSetUp::ShortenedBeforeTheSecondRead) {
    // The file is shortened just before the second read, so the first byte goes out and reading
    // the second fails.
    read_fault::ShortenBefore(ImagePath().toStdString(), 2);
  }
  port.answers = c.answers;
  Run();
  // Cleared right after the run so the fault cannot reach later tests.
  read_fault::Clear();

  const auto timeline = Timeline(port);
  ASSERT_EQ(timeline.size(), c.steps.size());
  for (std::size_t i = 0; i < timeline.size(); ++i) {
    EXPECT_EQ(timeline[i].first, c.steps[i].call) << "step " << i;
    if (c.steps[i].pauseMs < 0) continue;
    EXPECT_GE(timeline[i].second, c.steps[i].pauseMs) << "after " << c.steps[i].call;
    // The fake clock is exact, so each pause must fall in [expected, expected + 0.5).
    EXPECT_LT(timeline[i].second, c.steps[i].pauseMs + 0.5) << "after " << c.steps[i].call;
  }
  if (c.portLeftOpen) {
    ExpectPortLeftOpenForTheBoard();
  } else {
    EXPECT_EQ(port.OpenHandles(), 0u);
  }
}

// Pauses run until the next step: 10 ms from RTS up to DTR up, 100 ms to RTS down, and 400 ms
// before the first answer is read.
const std::vector<Step> kReset = {{"open COM2", 0}, {"rts 1", 10}, {"dtr 1", 100}, {"rts 0", 400}};

std::vector<Step> Steps(std::vector<Step> first, const std::vector<Step>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

// Bytes go out 5 ms apart, and the last write is followed by 15 ms before the end sequence.
// Without an answer, each read adds 11 ms to the pause before it: 400 becomes 411 and 5 becomes
// 16. A missing image waits 10 ms after opening and then runs only the end sequence.
INSTANTIATE_TEST_SUITE_P(
    Uploads, LineStates,
    ::testing::Values(
        LineCase{"Complete",
                 ImageSetUp::TwoBytes,
                 {0x06, 0x06},
                 Steps(kReset, {{"read 06", 0},
                                {"write 00", 5},
                                {"read 06", 0},
                                {"write 01", 15},
                                {"rts 1", 100},
                                {"dtr 0", 100},
                                {"rts 0", 100},
                                {"close COM2", -1}}),
                 false},
        LineCase{"SilentBoardCostsTheReadTimeout",
                 ImageSetUp::TwoBytes,
                 {},
                 {{"open COM2", 0},
                  {"rts 1", 10},
                  {"dtr 1", 100},
                  {"rts 0", 411},
                  {"read -1", 0},
                  {"write 00", 16},
                  {"read -1", 0},
                  {"write 01", 15},
                  {"rts 1", 100},
                  {"dtr 0", 100},
                  {"rts 0", 100},
                  {"close COM2", -1}},
                 false},
        LineCase{
            "MissingImageGoesStraightToTheEnd",
            ImageSetUp::Missing,
            {},
            {{"open COM2", 10}, {"rts 1", 100}, {"dtr 0", 100}, {"rts 0", 100}, {"close COM2", -1}},
            false},
        LineCase{"ZeroAtOnceLeavesThePortOpen",
                 ImageSetUp::TwoBytes,
                 {0x00},
                 Steps(kReset, {{"read 00", -1}}),
                 true},
        LineCase{"ZeroAfterOneByteLeavesThePortOpen",
                 ImageSetUp::TwoBytes,
                 {0x06, 0x00},
                 Steps(kReset, {{"read 06", 0}, {"write 00", 5}, {"read 00", -1}}),
                 true},
        LineCase{"ReadErrorLeavesThePortOpen",
                 ImageSetUp::ShortenedBeforeTheSecondRead,
                 {0x06, 0x06},
                 Steps(kReset, {{"read 06", 0}, {"write 00", -1}}),
                 true}),
    RowName);

struct UnopenableCase {
  const char* name;
  // Prepares the path at which the image should be so that opening it fails.
  void (*make)(const QString& path);
};
void PrintTo(const UnopenableCase& row, std::ostream* out) { *out << row.name; }

class UnopenableImage : public Upload, public ::testing::WithParamInterface<UnopenableCase> {};

// The run happens as a plain user, so a mode-0 file blocks even a root test run. The dump stays as
// it was, no box appears, and only the end sequence reaches the line.
TEST_P(UnopenableImage, NoMessageTheResultsStayOnlyTheEndSequenceRuns) {
  GetParam().make(ImagePath());
  const QString results = w.Memo2->Text();
  {
    AsPlainUser plainUser;
    ASSERT_TRUE(plainUser.Ready());
    Run();
  }
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(w.Memo2->Text(), results);
  EXPECT_EQ(port.CallsLike({"dtr", "rts", "read", "write"}), (Calls{"rts 1", "dtr 0", "rts 0"}));
  EXPECT_EQ(port.OpenHandles(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Images, UnopenableImage,
    ::testing::Values(UnopenableCase{"Missing", [](const QString&) {}},
                      UnopenableCase{"Folder", [](const QString& path) { QDir().mkdir(path); }},
                      UnopenableCase{"Unreadable",
                                     [](const QString& path) {
                                       // Creates an empty file and then removes all permissions
                                       // from it.
                                       QFile(path).open(QIODevice::WriteOnly);
                                       chmod(QFile::encodeName(path).constData(), 0);
                                     }}),
    RowName);

TEST_F(Upload, ReadOnlyImageUploads) {
  const QByteArray image = Counting(20);
  Image(image);
  // The upload has to succeed from a read-only file, so the image must be opened for reading only.
  chmod(QFile::encodeName(ImagePath()).constData(), 0444);
  {
    AsPlainUser plainUser;
    ASSERT_TRUE(plainUser.Ready());
    Run();
  }
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_TRUE(port.written == Bytes(image));
  EXPECT_EQ(Lines(w.Memo2), (std::vector<QString>{kFirstFullLine, "0010  10 11 12 13"}));
}

struct ReadFaultCase {
  const char* name;
  // 0 shortens the file before the chosen read instead of failing it with that errno.
  int error;  // 0: the file is shortened instead
  const char* shown;
};
void PrintTo(const ReadFaultCase& row, std::ostream* out) { *out << row.name; }

class ImageReadFails : public Upload, public ::testing::WithParamInterface<ReadFaultCase> {};

TEST_P(ImageReadFails, ErrorShownByteNeitherShownNorSentPortLeftOpen) {
  const ReadFaultCase& c = GetParam();
  Image(Counting(20));
  const std::string path = ImagePath().toStdString();
  // The 18th read fails, so the 17 bytes 00 to 10 go out, and the byte that failed is neither
  // shown nor sent ("0010  10").
  c.error == 0 ? read_fault::ShortenBefore(path, 18) : read_fault::Fail(path, 18, c.error);
  Run();
  read_fault::Clear();
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, QString::fromUtf8(c.shown));
  EXPECT_EQ(Lines(w.Memo2), (std::vector<QString>{kFirstFullLine, "0010  10"}));
  EXPECT_TRUE(port.written == Bytes(Counting(17)));
  EXPECT_FALSE(HeldOpen(ImagePath()));
  EXPECT_FALSE(EndSequenceRan());
  ExpectPortLeftOpenForTheBoard();
}

// A device error is shown as code 1117; other system errors carry their own errno value, as the
// EOVERFLOW row shows. A shortened file gets the end-of-file message.
INSTANTIATE_TEST_SUITE_P(Faults, ImageReadFails,
                         ::testing::Values(ReadFaultCase{"ShortenedWhileSent", 0,
                                                         "Versuch hinter dem Dateiende zu lesen."},
                                           ReadFaultCase{"DeviceError", EIO, "E/A-Fehler 1117."},
                                           ReadFaultCase{"OtherSystemError", EOVERFLOW,
                                                         "E/A-Fehler 75."}),
                         RowName);

struct PortCase {
  const char* name;
  int selected;
  std::set<std::string> present;
  std::set<std::string> refusingSettings;
  // The open and settings calls the run must make, in order.
  Calls opening;
  const char* shown;  // nullptr: no box
  serial::OpenFailure failure = serial::OpenFailure::NoDevice;
  bool com1Checked = false;
};
void PrintTo(const PortCase& row, std::ostream* out) { *out << row.name; }

class PortChoice : public Upload, public ::testing::WithParamInterface<PortCase> {};

TEST_P(PortChoice, OpensTheSelectedPortAndStopsWhenItFails) {
  const PortCase& c = GetParam();
  Image(Counting(3));
  // With no port present, checking COM1 runs its test, which fails and switches the selection to
  // 2. This makes the box add the line saying why COM2 is used.
  if (c.com1Checked) {
    port.present = {};
    w.RadioButtonCOM1->setChecked(true);
    ASSERT_EQ(SelectedPort, 2) << "the test of COM1 failed";
  }
  // The selection is set directly afterwards, so each row can pick either port regardless of the
  // test above.
  SelectedPort = c.selected;
  port.present = c.present;
  port.refusingSettings = c.refusingSettings;
  port.absentFailure = c.failure;
  const QString results = w.Memo2->Text();
  Run();
  EXPECT_EQ(port.CallsLike({"open", "settings"}), c.opening);
  EXPECT_EQ(port.OpenHandles(), 0u);
  EXPECT_EQ(serial::CurrentPortHandle(), serial::kNoHandle);
  // Without a box the run went through, and all three image bytes were written.
  if (c.shown == nullptr) {
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(port.written.size(), 3u);
    return;
  }
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, QString::fromUtf8(c.shown));
  EXPECT_EQ(w.Memo2->Text(), results);
  // On a failed open, no line change, read or write reaches the port, and the dump stays
  // untouched.
  EXPECT_EQ(port.CallsLike({"dtr", "rts", "read", "write"}), Calls{});
  EXPECT_TRUE(w.PortHint(c.selected).contains(QLatin1String("Last test failed")));
}

INSTANTIATE_TEST_SUITE_P(
    Ports, PortChoice,
    ::testing::Values(
        PortCase{"Com1", 1, {"COM1"}, {}, {"open COM1", "settings 9600 N 8 2"}, nullptr},
        PortCase{"Com2", 2, {"COM2"}, {}, {"open COM2", "settings 9600 N 8 2"}, nullptr},
        PortCase{"Com1Missing",
                 1,
                 {"COM2"},
                 {},
                 {"open COM1", "settings refused"},
                 "COM1 error: no such device.\n\"Run\" uses COM1 because the test of COM2 failed."},
        PortCase{"Com2Missing",
                 2,
                 {"COM1"},
                 {},
                 {"open COM2", "settings refused"},
                 "COM2 error: no such device."},
        PortCase{"Com2RefusesTheSettings",
                 2,
                 {"COM2"},
                 {"COM2"},
                 {"open COM2", "settings 9600 N 8 2"},
                 "COM2 error: the port refused the line settings."},
        PortCase{"Com2InUseAfterTheTestOfCom1Failed",
                 2,
                 {"COM1"},
                 {},
                 {"open COM2", "settings refused"},
                 "COM2 error: the port is in use by another program.\n"
                 "\"Run\" uses COM2 because the test of COM1 failed.",
                 serial::OpenFailure::InUse,
                 true}),
    RowName);

// Counts the paint events that reach a widget.
class PaintCounter : public QObject {
 public:
  // Installs itself as the widget's event filter.
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    // Returning false lets every paint through, so counting does not change what is drawn.
    return false;
  }
};

struct GoneCase {
  const char* name;
  std::size_t goneAfterWrites;  // the device goes once this many bytes are out
  std::size_t goneAtWrite;      // or during the write of this byte
  std::vector<QString> dump;
  int sent;
};
void PrintTo(const GoneCase& row, std::ostream* out) { *out << row.name; }

class DeviceGone : public Upload, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(DeviceGone, StopsAtTheByteInHandClosesThePortAndSaysWhy) {
  const GoneCase& c = GetParam();
  const QByteArray image = Counting(20);
  Image(image);
  port.goneAfterWrites = c.goneAfterWrites;
  // written is the number of bytes already out, so 5 makes the write of the sixth byte fail.
  port.beforeWrite = [&](std::size_t written) {
    if (written == c.goneAtWrite) port.gone = true;
  };
  Run();
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text,
            QStringLiteral("COM2 error: the device went away (unplugged, or the line hung up)."));
  EXPECT_EQ(Lines(w.Memo2), c.dump);
  EXPECT_TRUE(port.written == Bytes(image.left(c.sent)));
  EXPECT_EQ(port.OpenHandles(), 0u);
  EXPECT_EQ(serial::CurrentPortHandle(), serial::kNoHandle);
  EXPECT_FALSE(HeldOpen(ImagePath()));
  if (c.sent < image.size()) {
    // The byte in hand costs one read when the device goes at the answer, and a read plus the
    // failed write when it goes during the write. At the answer to the 18th byte that is 2 × 17 +
    // 1 = 35 calls; during the sixth byte's write it is 2 × 5 + 2 = 12.
    const std::size_t inHand = c.goneAtWrite == SIZE_MAX ? 1 : 2;
    // Not checked when all 20 bytes went out and the device went in the end sequence.
    EXPECT_EQ(port.CallsLike({"read", "write"}).size(), 2u * c.sent + inHand)
        << "nothing more after the byte in hand";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Moments, DeviceGone,
    ::testing::Values(
        GoneCase{"BeforeTheFirstByte", 0, SIZE_MAX, {"0000  00"}, 0},
        GoneCase{"AtTheAnswerTo18thByte", 17, SIZE_MAX, {kFirstFullLine, "0010  10 11"}, 17},
        GoneCase{"WhileTheSixthByteIsSent", SIZE_MAX, 5, {"0000  00 01 02 03 04 05"}, 5},
        GoneCase{"DuringTheEndSequence", 20, SIZE_MAX, {kFirstFullLine, "0010  10 11 12 13"}, 20}),
    RowName);

TEST_F(Upload, DumpGrowsInViewWhileNoInputIsTaken) {
  Image(Counting(800));
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  PaintCounter paints(w.Memo2->viewport());
  bool timerRan = false;
  // A zero-delay timer and a posted key press wait in the event queue. If the upload handled
  // queued events, the timer flag would be set and the editor text would change.
  QTimer::singleShot(0, [&] { timerRan = true; });
  QCoreApplication::postEvent(
      w.Memo1, new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")));
  const QString editor = w.Memo1->toPlainText();

  struct {
    int paints;
    bool lastLineInView;
    bool timerRan;
    QString editor;
  } during{-1, false, true, QString()};
  // At byte 640, 40 full lines into the 800-byte dump, takes a snapshot of the paint count,
  // whether the last line's cursor lies inside the viewport, the timer flag and the editor text.
  port.beforeWrite = [&](std::size_t written) {
    if (written != 640) return;
    const QTextBlock last = w.Memo2->document()->findBlockByNumber(w.Memo2->LineCount() - 1);
    during = {paints.count,
              w.Memo2->viewport()->rect().contains(w.Memo2->cursorRect(QTextCursor(last))),
              timerRan, w.Memo1->toPlainText()};
  };
  Run();

  // 640 / 16 = 40 address lines, each of which should have caused at least one repaint.
  EXPECT_GE(during.paints, 640 / 16) << "a repaint for every address line";
  EXPECT_TRUE(during.lastLineInView);
  EXPECT_FALSE(during.timerRan) << "no other handler runs during the upload";
  EXPECT_EQ(during.editor, editor) << "no input is taken during the upload";
  // Once events are processed after the upload, the timer runs, but the key press posted before
  // the upload leaves the editor unchanged.
  QCoreApplication::processEvents();
  EXPECT_TRUE(timerRan);
  EXPECT_EQ(w.Memo1->toPlainText(), editor)
      << "input given during the upload is dropped, not replayed";
}

}  // namespace
