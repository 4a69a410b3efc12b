#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "QtPrinters.h"
#include "serial/RSCOM.h"
#include "serial/SerialSeams.h"
#include "StandInUpload.h"
#include "TableRows.h"

namespace {

struct StandInCase {
  const char* name;
  std::vector<std::string> options;
  const char* script;  // r: take an answer, w: send the next byte
  std::vector<int> answers;
};
void PrintTo(const StandInCase& row, std::ostream* out) { *out << row.name; }

class StandIn : public ::testing::TestWithParam<StandInCase> {};

// The next answer, or -1 when none came within 300 ms: long enough for a
// stand-in that is slow to be scheduled.
int Answer() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  int answer = -1;
  while (answer < 0 && std::chrono::steady_clock::now() < deadline) answer = ReadByte();
  return answer;
}

TEST_P(StandIn, AnswersBeforeEveryByteAsToldAndRecordsWhatCame) {
  const StandInCase& c = GetParam();
  TempWorkDir dir;
  const std::string link = dir.Path(QStringLiteral("board")).toStdString();
  TimedPlatform line([&](const std::string&) { return link; });
  std::vector<std::string> options = c.options;
  options.insert(options.end(), {"--link", link});
  BoardProcess board(ZARN_BOARD_PROGRAM, dir.Path(QStringLiteral("received")).toStdString(),
                     options);
  ASSERT_FALSE(board.TerminalPath().empty());
  ASSERT_TRUE(OpenPort("COM1:9600,N,8,2"));
  std::vector<int> answers;
  std::vector<std::uint8_t> sent;
  for (const char* step = c.script; *step != '\0'; ++step) {
    if (*step == 'r') answers.push_back(Answer());
    if (*step == 'w') {
      sent.push_back(static_cast<std::uint8_t>(0xA0 + sent.size()));
      WriteByte(sent.back());
    }
  }
  ClosePort();
  EXPECT_EQ(answers, c.answers);
  std::vector<std::uint8_t> received;
  for (const auto& entry : board.Stop()) received.push_back(entry.byte);
  EXPECT_EQ(received, sent);
}

INSTANTIATE_TEST_SUITE_P(
    Options, StandIn,
    ::testing::Values(
        StandInCase{"Prompt", {}, "rwrwr", {0x06, 0x06, 0x06}},
        StandInCase{"AnswerByte", {"--answer", "FF"}, "rwr", {0xFF, 0xFF}},
        StandInCase{"StopAtOnce", {"--stop-after", "0"}, "rwr", {0x00, -1}},
        StandInCase{"StopAfterTwoBytes", {"--stop-after", "2"}, "rwrwrwr", {0x06, 0x06, 0x00, -1}},
        StandInCase{"ThreeAhead", {"--ahead", "3"}, "rrrrwr", {0x06, 0x06, 0x06, -1, 0x06}},
        StandInCase{"Silent", {"--silent"}, "rwr", {-1, -1}}),
    RowName);

TEST(UploadOverPty, ImageArrivesByteForByteWithTheProtocolsPauses) {
  const QByteArray image = SpreadImage(300);
  StandInUpload upload(ZARN_BOARD_PROGRAM, image, {});
  ASSERT_TRUE(upload.Ready());
  const std::vector<BoardProcess::Received> received = upload.Run();

  EXPECT_TRUE(upload.Boxes().empty());
  ASSERT_EQ(received.size(), 300u);
  for (int i = 0; i < image.size(); ++i) {
    ASSERT_EQ(received[i].byte, static_cast<std::uint8_t>(image[i])) << "byte " << i;
  }

  // What the program put on the line, each with the least pause before the
  // next. The stand-in's own times carry its wake-up delays, so the pauses
  // are taken where the bytes go out.
  std::vector<std::pair<std::string, double>> expected = {
      {"open", 0}, {"rts 1", 10}, {"dtr 1", 100}, {"rts 0", 400}};
  for (int i = 0; i < 299; ++i) expected.emplace_back("write", 5);
  expected.insert(expected.end(), {{"write", 15}, {"rts 1", 100}, {"dtr 0", 100}, {"rts 0", 100}});
  const auto& events = upload.Line().events;
  ASSERT_EQ(events.size(), expected.size() + 1);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(events[i].what, expected[i].first) << "event " << i;
    EXPECT_GE(events[i + 1].atMs - events[i].atMs, expected[i].second)
        << "after event " << i << ", " << expected[i].first;
  }
  EXPECT_EQ(events.back().what, "close");
  EXPECT_GE(received.back().atMs - received.front().atMs, 299 * 5.0) << "as the stand-in saw them";
}

TEST(UploadOverPty, BoardGoneMidwayStopsAtTheByteInHandWithTheReason) {
  StandInUpload upload(ZARN_BOARD_PROGRAM, SpreadImage(100), {});
  ASSERT_TRUE(upload.Ready());
  upload.UnplugBefore(40);
  const std::vector<BoardProcess::Received> received = upload.Run();

  ASSERT_EQ(upload.Boxes().size(), 1u);
  // The stand-in came up after the start-up probe, so COM1 is checked.
  EXPECT_EQ(upload.Boxes()[0].text,
            QStringLiteral("COM2 error: the device went away (unplugged, or the line hung up).\n"
                           "\"Run\" uses COM2 because the test of COM1 failed."));
  EXPECT_LE(received.size(), 40u);
  std::vector<std::string> after;  // what the program did from the failed write on
  bool failed = false;
  int writes = 0;
  for (const auto& event : upload.Line().events) {
    if (event.what == "write" && ++writes == 41) failed = true;
    if (failed) after.push_back(event.what);
  }
  EXPECT_EQ(after, (std::vector<std::string>{"write", "close"})) << "no end sequence into nothing";
  EXPECT_EQ(serial::CurrentPortHandle(), serial::kNoHandle);
}

// Sends `text` at 9600 baud once, then waits in a loop:
//   mov TMOD,#20h / mov TH1,#0FDh / mov SCON,#40h / setb TR1 / mov dptr,#text
//   next: clr a / movc a,@a+dptr / jz $ / mov SBUF,a / jnb TI,$ / clr TI
//         inc dptr / sjmp next
//   text: .db <text>,0
QByteArray Greeting(const char* text) {
  const unsigned char code[] = {0x75, 0x89, 0x20, 0x75, 0x8D, 0xFD, 0x75, 0x98, 0x40, 0xD2,
                                0x8E, 0x90, 0x00, 0x1C, 0xE4, 0x93, 0x60, 0xFE, 0xF5, 0x99,
                                0x30, 0x99, 0xFD, 0xC2, 0x99, 0xA3, 0x80, 0xF2};
  QByteArray image(reinterpret_cast<const char*>(code), sizeof code);
  image.append(text);
  image.append('\0');
  return image;
}

// The file's bytes once they are `expected`, or what they were after 10 s.
std::string ContentsOnceThere(const std::string& path, const std::string& expected) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::string contents;
  do {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream file(path, std::ios::binary);
    contents.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  } while (contents != expected && std::chrono::steady_clock::now() < deadline);
  return contents;
}

TEST(VirtualBoard, RunsEachUploadedProgramAndShowsWhatItSends) {
  QTemporaryDir logDir;
  const std::string log = logDir.filePath(QStringLiteral("uart")).toStdString();
  const std::string trace = logDir.filePath(QStringLiteral("trace")).toStdString();
  StandInUpload upload(
      ZARN_BOARD_PROGRAM, Greeting("hello\r\n"),
      {"--run", "--fast", "--uart-log", log, "--trace", trace, "--trace-limit", "3"});
  ASSERT_TRUE(upload.Ready());

  upload.PressRun();
  EXPECT_TRUE(upload.Boxes().empty());
  EXPECT_EQ(ContentsOnceThere(log, "hello\r\n"), "hello\r\n");
  const std::string registers = "A=00 B=00 PSW=00 SP=07 DPTR=0000 R0-R7=00 00 00 00 00 00 00 00\n";
  const std::string firstThree = "0000  75 89 20  " + registers + "0003  75 8D FD  " + registers +
                                 "0006  75 98 40  " + registers;
  EXPECT_EQ(ContentsOnceThere(trace, firstThree), firstThree);

  // The next upload stops the program and runs the new one.
  ASSERT_TRUE(upload.WriteImage(Greeting("bye\r\n")));
  upload.PressRun();
  EXPECT_TRUE(upload.Boxes().empty());
  EXPECT_EQ(ContentsOnceThere(log, "hello\r\nbye\r\n"), "hello\r\nbye\r\n");

  const std::vector<BoardProcess::Received> received = upload.Run();
  EXPECT_EQ(received.size(),
            static_cast<std::size_t>(Greeting("hello\r\n").size() + 2 * Greeting("bye\r\n").size()))
      << "three uploads, every byte recorded";
}

}  // namespace
