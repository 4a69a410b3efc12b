#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "board/BoardOptions.h"
#include "TableRows.h"

namespace {

using board::BoardOptions;
using Arguments = std::vector<std::string>;

// Every field, so that a row shows all that differs.
std::string Describe(const BoardOptions& o) {
  std::ostringstream out;
  out << "help=" << o.help << " withZarn=" << o.withZarn << " link=" << o.link
      << " record=" << o.record << " answer=" << int(o.answer) << " silent=" << o.silent
      << " stopAfter=" << o.stopAfter << " ahead=" << o.ahead << " quiet=" << o.quiet
      << " run=" << o.run.run << " loadAt=" << o.run.loadAt << " clockHz=" << o.run.clockHz
      << " fast=" << o.run.fast << " is8052=" << o.run.is8052 << " trace=" << o.run.trace
      << " traceLimit=" << o.run.traceLimit << " uartLog=" << o.run.uartLog
      << " paused=" << o.run.paused << " switchesPort=" << o.run.switchesPort << " breaks=";
  for (const std::string& where : o.run.breaks) out << where << ",";
  out << " exec=" << o.exec.image << " input=" << o.exec.input << " untilPc=" << o.exec.untilPc
      << " seconds=" << o.exec.seconds;
  return out.str();
}

struct GoodCase {
  const char* name;
  Arguments arguments;
  std::function<void(BoardOptions&)> expect;  // what changes from the defaults
};
void PrintTo(const GoodCase& row, std::ostream* out) { *out << row.name; }

class GoodOptions : public ::testing::TestWithParam<GoodCase> {};

TEST_P(GoodOptions, SetWhatTheyName) {
  const GoodCase& c = GetParam();
  BoardOptions parsed;
  std::string bad;
  ASSERT_TRUE(board::ParseOptions(c.arguments, parsed, bad)) << bad;
  BoardOptions expected;
  c.expect(expected);
  EXPECT_EQ(Describe(parsed), Describe(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, GoodOptions,
    ::testing::Values(GoodCase{"None", {}, [](BoardOptions&) {}},
                      GoodCase{"Loader",
                               {"--with-zarn", "--link", "L", "--record", "R", "--answer", "fF",
                                "--silent", "--stop-after", "0", "--ahead", "256", "--quiet"},
                               [](BoardOptions& o) {
                                 o.withZarn = o.silent = o.quiet = true;
                                 o.link = "L";
                                 o.record = "R";
                                 o.answer = 0xFF;
                                 o.stopAfter = 0;
                                 o.ahead = 256;
                               }},
                      GoodCase{"Run",
                               {"--run", "--load-at", "8000h", "--clock", "12", "--fast", "--8052",
                                "--trace", "T", "--trace-limit", "0", "--uart-log", "U"},
                               [](BoardOptions& o) {
                                 o.run.run = o.run.fast = o.run.is8052 = true;
                                 o.run.loadAt = 0x8000;
                                 o.run.clockHz = 12;
                                 o.run.trace = "T";
                                 o.run.traceLimit = 0;
                                 o.run.uartLog = "U";
                               }},
                      GoodCase{
                          "Debugger",
                          {"--paused", "--break", "main", "--break", "0Bh", "--switches", "p3"},
                          [](BoardOptions& o) {
                            o.run.paused = true;
                            o.run.breaks = {"main", "0Bh"};
                            o.run.switchesPort = 3;
                          }},
                      GoodCase{"Exec",
                               {"--exec", "x.bin", "--input", "1\\x41\\r", "--until-pc", "8000",
                                "--seconds", "0.5"},
                               [](BoardOptions& o) {
                                 o.exec.image = "x.bin";
                                 o.exec.input = "1A\r";
                                 o.exec.untilPc = 0x8000;
                                 o.exec.seconds = 0.5;
                               }},
                      GoodCase{"LoadAtWithoutH",
                               {"--load-at", "FFFF"},
                               [](BoardOptions& o) { o.run.loadAt = 0xFFFF; }},
                      GoodCase{"TheLastOneCounts",
                               {"--answer", "01", "--answer", "02"},
                               [](BoardOptions& o) { o.answer = 2; }},
                      GoodCase{"HelpEndsTheReading",
                               {"--quiet", "--help", "--no-such-option"},
                               [](BoardOptions& o) { o.quiet = o.help = true; }}),
    RowName);

struct BadCase {
  const char* name;
  Arguments arguments;
  const char* bad;
};
void PrintTo(const BadCase& row, std::ostream* out) { *out << row.name; }

class BadOptions : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadOptions, AreNamed) {
  const BadCase& c = GetParam();
  BoardOptions options;
  std::string bad;
  EXPECT_FALSE(board::ParseOptions(c.arguments, options, bad));
  EXPECT_EQ(bad, c.bad);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, BadOptions,
    ::testing::Values(
        BadCase{"Unknown", {"--quiet", "--loud"}, "bad option --loud"},
        BadCase{"ValueMissing", {"--record"}, "--record needs a value"},
        BadCase{"EmptyLink", {"--link", ""}, "bad --link value ''"},
        BadCase{"EmptyTrace", {"--run", "--trace", ""}, "bad --trace value ''"},
        BadCase{"EmptyUartLog", {"--uart-log", ""}, "bad --uart-log value ''"},
        BadCase{"AnswerPastAByte", {"--answer", "100"}, "bad --answer value '100'"},
        BadCase{"AnswerWithPrefix", {"--answer", "0x06"}, "bad --answer value '0x06'"},
        BadCase{"NoneAhead", {"--ahead", "0"}, "bad --ahead value '0'"},
        BadCase{"TooManyAhead", {"--ahead", "257"}, "bad --ahead value '257'"},
        BadCase{"SignedCount", {"--stop-after", "-1"}, "bad --stop-after value '-1'"},
        BadCase{"PlusSign", {"--ahead", "+2"}, "bad --ahead value '+2'"},
        BadCase{"Spaces", {"--clock", " 12000000 "}, "bad --clock value ' 12000000 '"},
        BadCase{"NotANumber", {"--clock", "abc"}, "bad --clock value 'abc'"},
        BadCase{"LoadAtTwoHs", {"--load-at", "8000hh"}, "bad --load-at value '8000hh'"},
        BadCase{"ClockPastAGigahertz", {"--clock", "1000000001"}, "bad --clock value '1000000001'"},
        BadCase{"TraceLimitPastLong",
                {"--trace-limit", "9223372036854775808"},
                "bad --trace-limit value '9223372036854775808'"},
        BadCase{"SwitchesOnP0", {"--switches", "P0"}, "bad --switches value 'P0'"},
        BadCase{"EmptyBreak", {"--break", ""}, "bad --break value ''"},
        BadCase{"NoSeconds", {"--seconds", "0"}, "bad --seconds value '0'"},
        BadCase{"SecondsNotANumber", {"--seconds", "1s"}, "bad --seconds value '1s'"},
        BadCase{"UntilPcPastTheCode", {"--until-pc", "10000"}, "bad --until-pc value '10000'"},
        BadCase{"InputBadEscape", {"--input", "\\q"}, "bad --input value '\\q'"}),
    RowName);

TEST(Usage, ListsEveryOptionAtTheHelpColumn) {
  const std::string usage = board::Usage();
  for (const char* line :
       {"\n  --with-zarn      also start the program", "\n                   namespace of its own",
        "\n  --trace-limit N  the first N instructions",
        "\n  --uart-log FILE  the bytes the program sends", "\n  --break WHERE    pause when",
        "\n  --exec IMAGE     run IMAGE headless", "\n  --until-pc HEX   stop before",
        "F10 one instruction but a call"}) {
    EXPECT_NE(usage.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(usage.back(), '\n');
}

}  // namespace
