/*
 * Tests the two board views and the terminal screen. TerminalView draws whole frames onto a
 * board::Screen, which BufferScreen records, and Rows pulls each drawn row out of the escape
 * sequences by its row number. PlainView writes lines to a FILE stream, here an open_memstream
 * buffer. The frame tests cover the header, the port lamps, the text rows, the register, switch
 * and source panes, and clearing only when the size changes. The last test checks that
 * TerminalScreen cuts a frame a full pseudo-terminal will not take, then cancels the cut sequence
 * once the terminal reads again.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <regex>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "board/Owners.h"
#include "board/PlainView.h"
#include "board/TerminalModes.h"
#include "board/TerminalView.h"

namespace {

// A screen of a given size that keeps what is written to it.
class BufferScreen : public board::Screen {
 public:
  void Write(const std::string& bytes) override { written += bytes; }
  // The view asks for the size on each Draw, so tests change size between frames to drive
  // clearing.
  Size GetSize() override { return size; }

  Size size{24, 80};
  std::string written;
};

// The rows a frame draws, by number, with each lamp as * (lit) or . (dark).
std::map<int, std::string> Rows(const std::string& frame) {
  std::map<int, std::string> rows;
  // A row is ESC[n;1H (cursor to row n, column 1) followed by its text up to ESC[K (erase to end
  // of line). The lazy match makes each row stop at its own erase.
  static const std::regex kRow("\x1b\\[(\\d+);1H(.*?)\x1b\\[K");
  for (std::sregex_iterator at(frame.begin(), frame.end(), kRow), end; at != end; ++at) {
    std::string row = (*at)[2];
    // The lit lamp form (opened with ESC[1;31m) and the dark one (opened with ESC[2m) both end
    // with ESC[0m. Each becomes one character, so rows compare as plain text.
    for (const auto& [lamp, shown] :
         {std::pair<std::string, std::string>{"\x1b[1;31m\xe2\x97\x8f\x1b[0m", "*"},
          {"\x1b[2m\xe2\x97\x8b\x1b[0m", "."}}) {
      // i is assigned in the condition, so every occurrence is replaced before the loop ends.
      for (std::size_t i; (i = row.find(lamp)) != std::string::npos;)
        row.replace(i, lamp.size(), shown);
    }
    // If a frame draws the same row twice, the later text is the one kept.
    rows[std::stoi((*at)[1])] = row;
  }
  return rows;
}

board::Picture APicture() {
  // Ports FF FE FF 00 draw bits 7 to 0 from left to right, and a lamp is lit where a bit is 0. The
  // 0x80 marked for P0 also lights its bit 7, so P0 FF shows "* . . . . . . .", P1 FE lights only
  // bit 0, and P3 00 lights all eight.
  return {"running", "t = 1.0 s", {0xFF, 0xFE, 0xFF, 0x00}, {0x80, 0, 0, 0}, 0x12AB};
}

TEST(TerminalView, DrawsTheLampsTheCounterAndTheLastText) {
  BufferScreen screen;
  screen.size = {10, 60};
  board::TerminalView view("zarn-board  /dev/pts/9", screen);
  // The text mixes \n and \r\n and ends with a Latin-1 byte. The last two rows of the 10-row
  // screen show "third" and that byte as UTF-8.
  view.Sent("first\nsecond line\r\nthird\n\xe4");
  view.Draw(APicture());
  const auto rows = Rows(screen.written);
  EXPECT_EQ(rows.at(1), "\x1b[1m zarn-board  /dev/pts/9\x1b[0m  running");
  EXPECT_EQ(rows.at(2), " PC 12AB   t = 1.0 s");
  EXPECT_EQ(rows.at(3), "      7 6 5 4 3 2 1 0");
  EXPECT_EQ(rows.at(4), " P0   * . . . . . . .   FF");  // low for a moment: lit
  EXPECT_EQ(rows.at(5), " P1   . . . . . . . *   FE");
  EXPECT_EQ(rows.at(7), " P3   * * * * * * * *   00");
  EXPECT_NE(rows.at(8).find("serial: keys typed go to the receiver"), std::string::npos);
  EXPECT_EQ(rows.at(9), "third");  // the rows left show the end of the text
  EXPECT_EQ(rows.at(10), "\xc3\xa4");
}

TEST(TerminalView, ClearsOnlyWhenTheSizeChanges) {
  BufferScreen screen;
  board::TerminalView view("t", screen);
  const struct {
    board::Screen::Size size;
    bool clears;
    int lastRow;
  } frames[] = {{{24, 80}, true, 9}, {{24, 80}, false, 9}, {{3, 80}, true, 3}, {{3, 40}, true, 3}};
  for (const auto& frame : frames) {
    screen.size = frame.size;
    screen.written.clear();
    view.Sent("x");
    view.Draw(APicture());
    // rfind(..., 0) == 0 tests only whether the frame begins with ESC[2J, clear screen.
    EXPECT_EQ(screen.written.rfind("\x1b[2J", 0) == 0, frame.clears) << frame.size.rows;
    EXPECT_EQ(Rows(screen.written).rbegin()->first, frame.lastRow) << frame.size.rows;
  }
}

// Without escapes, for rows that hold more than lamps.
std::string Plain(std::string row) {
  // Strips colour and cursor sequences that take numeric parameters, leaving the visible text.
  static const std::regex kEscape("\x1b\\[[0-9;]*[A-Za-z]");
  return std::regex_replace(row, kEscape, "");
}

TEST(TerminalView, ShowsRegistersSwitchesAndTheSourceAtThePc) {
  BufferScreen screen;
  screen.size = {20, 100};
  board::TerminalView view("t", screen);
  board::Picture picture = APicture();
  picture.hasProgram = true;
  // PSW 99 is 1001 1001, which gives CY=1, RS1=1, RS0=1 and P=1, and so bank 3. The RAM row starts
  // at 04, and the brackets fall on 04 + 5 = 09, the value given as SP.
  picture.registers = {0x5A,   0x01,
                       0x99,   0x09,
                       0x1234, {0, 1, 2, 0x13, 4, 5, 6, 7},
                       0x04,   {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7}};
  // Bits 2 and 0 of 0x05 are the two switches drawn differently from the rest, on port 3 as the
  // row's label says.
  picture.switches = {3, 0x05, true};
  // Only the line flagged true gets the "> " marker; the others are indented by two spaces.
  picture.source = {{"0011", "loop:   djnz r7,loop", false}, {"0012", "        cpl P1.0", true}};
  view.Draw(picture);
  const auto rows = Rows(screen.written);
  EXPECT_EQ(Plain(rows.at(3)), "      7 6 5 4 3 2 1 0         A 5A   B 01   SP 09   DPTR 1234");
  // substr(30) skips the lamp columns to the left of the register pane.
  EXPECT_EQ(Plain(rows.at(4)).substr(30), "PSW 99   CY=1 AC=0 F0=0 RS1=1 RS0=1 OV=0 P=1");
  EXPECT_EQ(Plain(rows.at(5)).substr(30),
            "R0 00 R1 01 R2 02 R3 13 R4 04 R5 05 R6 06 R7 07  (bank 3)");
  EXPECT_EQ(Plain(rows.at(6)).substr(30), "RAM 04: A0  A1  A2  A3  A4 [A5] A6  A7 ");
  EXPECT_NE(Plain(rows.at(7)).find("keys: SWITCHES"), std::string::npos);
  EXPECT_EQ(
      Plain(rows.at(8)),
      " SW   \xe2\x96\xa1 \xe2\x96\xa1 \xe2\x96\xa1 \xe2\x96\xa1 \xe2\x96\xa1 "
      "\xe2\x96\xa0 \xe2\x96\xa1 \xe2\x96\xa0   switches on P3 (\xe2\x96\xa0 closed: pin low)");
  EXPECT_NE(Plain(rows.at(9)).find("work.lst"), std::string::npos);
  EXPECT_EQ(Plain(rows.at(10)), "  0011  loop:   djnz r7,loop");
  EXPECT_EQ(Plain(rows.at(11)), "> 0012          cpl P1.0");
  EXPECT_NE(Plain(rows.at(12)).find("F10 step over"), std::string::npos);
}

TEST(PlainView, LinesAndTextAsTheyComeUnlessQuiet) {
  for (bool quiet : {false, true}) {
    char* text = nullptr;
    std::size_t size = 0;
    // text and size become valid only after fclose, which comes before the comparison.
    std::FILE* out = open_memstream(&text, &size);
    ASSERT_NE(out, nullptr);
    board::PlainView view(out, quiet);
    view.Received(3, 10);
    view.Started("3 bytes at 0000h, 11.0592 MHz");
    view.Sent(std::string("hi\0\n", 4));
    view.Draw(APicture());
    std::fclose(out);
    // The length 70 is given so the NUL that Sent passed on stays in the expected bytes. Those
    // bytes are 28 for the first line, 38 for the second and 4 for the sent text, so Draw writes
    // nothing here and quiet writes nothing at all.
    EXPECT_EQ(std::string(text, size), quiet ? ""
                                             : std::string("received 3 bytes, 10 in all\n"
                                                           "running 3 bytes at 0000h, 11.0592 MHz\n"
                                                           "hi\0\n",
                                                           70));
    std::free(text);
  }
}

// A terminal nobody reads (a stopped pane) costs a frame, not the stand-in:
// once it reads again, the next frame starts by ending what was cut.
TEST(TerminalScreen, AFrameTheTerminalDoesNotTakeIsCutNotWaitedFor) {
  board::PseudoTerminal terminal;
  std::string failed;
  ASSERT_TRUE(terminal.Open(failed)) << failed;
  board::TerminalScreen screen(terminal.Slave());
  const std::string frame(64 * 1024, '#');
  // Eight 64 KiB frames that nobody reads fill the pseudo-terminal. If Write waited for room, the
  // test would hang here.
  for (int i = 0; i < 8; ++i) screen.Write(frame);
  char drained[4096];
  while (read(terminal.Master(), drained, sizeof drained) > 0) {
  }
  screen.Write("next");
  std::string shown;
  pollfd entry{terminal.Master(), POLLIN, 0};
  // Reads until the output ends with "next". Each poll times out after 5 seconds so the test fails
  // rather than hangs.
  while (shown.size() < 4 || shown.compare(shown.size() - 4, 4, "next") != 0) {
    ASSERT_EQ(poll(&entry, 1, 5000), 1) << shown.size();
    const ssize_t count = read(terminal.Master(), drained, sizeof drained);
    if (count > 0) shown.append(drained, static_cast<std::size_t>(count));
  }
  // After the last '#' of the cut frame, CAN (0x18) aborts any sequence it cut off, and ESC[0m
  // resets attributes, before "next".
  EXPECT_EQ(shown.substr(shown.find_last_of('#') + 1), "\x18\x1b[0mnext");
}

}  // namespace
