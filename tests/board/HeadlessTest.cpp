#include <gtest/gtest.h>

#include <map>

#include "board/Headless.h"
#include "ScratchFolder.h"
#include "TableRows.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// An image from pieces at their addresses, zeros (NOP) between.
Bytes Image(const std::map<std::uint16_t, Bytes>& pieces) {
  Bytes image;
  for (const auto& [at, bytes] : pieces) {
    if (image.size() < at + bytes.size()) image.resize(at + bytes.size());
    std::copy(bytes.begin(), bytes.end(), image.begin() + at);
  }
  return image;
}

// Serial mode 1 at 9600 baud, then "AB" sent; the end follows at 0049h.
const Bytes kStart = {0x02, 0x00, 0x30};  // LJMP 0030h
const Bytes kTimer0Vector = {0x32};       // 000B: RETI
const Bytes kSendAB = {
    0x75, 0x89, 0x22,  // 0030: MOV TMOD,#22h
    0x75, 0x8D, 0xFD,  // 0033: MOV TH1,#0FDh
    0xD2, 0x8E,        // 0036: SETB TR1
    0x75, 0x98, 0x50,  // 0038: MOV SCON,#50h
    0x75, 0x99, 0x41,  // 003B: MOV SBUF,#'A'
    0x30, 0x99, 0xFD,  // 003E: JNB TI,$
    0xC2, 0x99,        // 0041: CLR TI
    0x75, 0x99, 0x42,  // 0043: MOV SBUF,#'B'
    0x30, 0x99, 0xFD,  // 0046: JNB TI,$
};
// Each byte that comes in goes back out, until a 'q'.
const Bytes kEcho = {
    0x30, 0x98, 0xFD,  // 0049: JNB RI,$
    0xC2, 0x98,        // CLR RI
    0xE5, 0x99,        // MOV A,SBUF
    0xC2, 0x99,        // CLR TI
    0xF5, 0x99,        // MOV SBUF,A
    0x30, 0x99, 0xFD,  // JNB TI,$
    0xB4, 0x71, 0xEF,  // CJNE A,#'q',0049h
    0x80, 0xFE,        // SJMP $
};

struct ExecCase {
  const char* name;
  Bytes end;  // at 0049h
  const char* input;
  long untilPc;
  board::ExecStatus status;
  const char* output;
};
void PrintTo(const ExecCase& row, std::ostream* out) { *out << row.name; }

class Headless : public ::testing::TestWithParam<ExecCase> {};

TEST_P(Headless, SendsWhatTheProgramSendsAndEndsAsItShould) {
  const ExecCase& c = GetParam();
  board::RunOptions run;
  board::ExecOptions exec;
  exec.input = c.input;
  exec.untilPc = c.untilPc;
  exec.seconds = 0.05;
  std::string output, why;
  const board::ExecStatus status = board::RunHeadless(
      run, exec, Image({{0, kStart}, {0x0B, kTimer0Vector}, {0x30, kSendAB}, {0x49, c.end}}),
      nullptr, [&output](const std::string& bytes) { output += bytes; }, why);
  EXPECT_EQ(status, c.status) << why;
  EXPECT_EQ(output, c.output);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, Headless,
    ::testing::Values(
        ExecCase{"Sjmp", {0x80, 0xFE}, "", -1, board::kExecEnded, "AB"},
        ExecCase{"Ajmp", {0x01, 0x49}, "", -1, board::kExecEnded, "AB"},
        ExecCase{"Ljmp", {0x02, 0x00, 0x49}, "", -1, board::kExecEnded, "AB"},
        ExecCase{"UntilPc", {0x80, 0xFE}, "", 0x43, board::kExecEnded, "A"},
        ExecCase{"UntilTheFirstInstruction", {0x80, 0xFE}, "", 0x0000, board::kExecEnded, ""},
        // A loop of two instructions is no end: the time limit comes, the
        // output stays.
        ExecCase{"LoopOfTwo", {0x00, 0x80, 0xFD}, "", -1, board::kExecTimeLimit, "AB"},
        // Timer 0 runs with its interrupt enabled: the SJMP $ waits for it.
        ExecCase{"InterruptCanCome",
                 {0xD2, 0x8C, 0xD2, 0xA9, 0xD2, 0xAF, 0x80, 0xFE},  // SETB TR0, ET0, EA
                 "",
                 -1,
                 board::kExecTimeLimit,
                 "AB"},
        // Enabled, but timer 0 stands: nothing can come.
        ExecCase{"InterruptCannotCome",
                 {0xD2, 0xA9, 0xD2, 0xAF, 0x80, 0xFE},  // SETB ET0, EA
                 "",
                 -1,
                 board::kExecEnded,
                 "AB"},
        // Input waits until the receiver is on and RI clear, a byte at a time.
        ExecCase{"InputEchoed", kEcho, "x\r\n\xffq", -1, board::kExecEnded, "ABx\r\n\xffq"},
        ExecCase{"InputRunsOut", kEcho, "xy", -1, board::kExecTimeLimit, "ABxy"}),
    RowName);

TEST(Headless, TracesTheFirstInstructions) {
  ScratchFolder folder;
  board::RunOptions run;
  run.traceLimit = 2;
  board::ExecOptions exec;
  std::FILE* trace = std::fopen(folder.Path("trace").c_str(), "w");
  ASSERT_NE(trace, nullptr);
  std::string why;
  board::RunHeadless(
      run, exec, {0x74, 0x5A, 0x04, 0x80, 0xFE}, trace, [](const std::string&) {}, why);
  std::fclose(trace);
  EXPECT_EQ(folder.Read("trace"),
            "0000  74 5A     A=00 B=00 PSW=00 SP=07 DPTR=0000 R0-R7=00 00 00 00 00 00 00 00\n"
            "0002  04        A=5A B=00 PSW=00 SP=07 DPTR=0000 R0-R7=00 00 00 00 00 00 00 00\n");
  EXPECT_EQ(why, "ended at 0003h");
}

struct EscapeCase {
  const char* name;
  const char* text;
  bool good;
  std::string bytes;
};
void PrintTo(const EscapeCase& row, std::ostream* out) { *out << row.name; }

class InputEscapes : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(InputEscapes, AreRead) {
  const EscapeCase& c = GetParam();
  std::string bytes;
  EXPECT_EQ(board::ReadEscapes(c.text, bytes), c.good);
  if (c.good) {
    EXPECT_EQ(bytes, c.bytes);
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, InputEscapes,
                         ::testing::Values(EscapeCase{"Plain", "12 + 3", true, "12 + 3"},
                                           EscapeCase{"LineEnds", "a\\r\\nb", true, "a\r\nb"},
                                           EscapeCase{"Hex", "\\x00\\xfF\\x41", true,
                                                      std::string("\0\xff"
                                                                  "A",
                                                                  3)},
                                           EscapeCase{"Backslash", "\\\\x41", true, "\\x41"},
                                           EscapeCase{"HexTooShort", "\\x4", false, ""},
                                           EscapeCase{"HexNotHex", "\\xg1", false, ""},
                                           EscapeCase{"Unknown", "\\t", false, ""},
                                           EscapeCase{"Trailing", "a\\", false, ""}),
                         RowName);

}  // namespace
