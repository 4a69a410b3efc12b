/*
 * Checks the preprocessor on its own: macro substitution with and without arguments, nested
 * conditionals, include names, error reporting and the expansion limit. Preprocess feeds lines in
 * order to one Preprocessor, reset with PRESET defined as 7, so definitions on earlier lines apply
 * to later ones. Each line yields a Result with a kind, the resulting text and any errors. The
 * missing-argument word test instead runs the full assembler, to see which word the message names.
 */
#include "tasm/Preprocessor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TableRows.h"
#include "TestSupport.h"

namespace {

using Kind = tasm::Preprocessor::Kind;

// Runs lines through a fresh preprocessor; #if takes the number it is given.
std::vector<tasm::Preprocessor::Result> Preprocess(const std::vector<std::string>& lines) {
  tasm::Preprocessor preprocessor;
  preprocessor.Reset({{"PRESET", "7"}});
  // #if conditions are evaluated by this callback, which parses decimal text with std::stol; the
  // lines here only give it plain numbers.
  auto number = [](std::string_view text) {
    return static_cast<std::int32_t>(std::stol(std::string(text)));
  };
  std::vector<tasm::Preprocessor::Result> results;
  for (const std::string& line : lines) results.push_back(preprocessor.Process(line, number));
  return results;
}

// The last line must come out as Code; its expanded text is returned.
std::string LastCode(const std::vector<std::string>& lines) {
  auto results = Preprocess(lines);
  EXPECT_EQ(results.back().kind, Kind::Code);
  return results.back().text;
}

struct ExpansionCase {
  const char* name;
  std::vector<std::string> lines;
  const char* expanded;
};

class Expansion : public testing::TestWithParam<ExpansionCase> {};

TEST_P(Expansion, SubstitutesWholeNames) {
  EXPECT_EQ(LastCode(GetParam().lines), GetParam().expanded);
}

// Arguments end at the first ")". In P((1),2), x is "(1" and the text ",2)" stays after the
// expansion, giving " .db (1,2)". Definition order matters: with M defined before P, M expands
// first, so P sees P((1),2) with an empty y, giving " .db ,2)". With P defined first, P sees the
// arguments M and 2, giving " .db 2". Only whole names match, so N1, xN and 0FFh stay as written.
const ExpansionCase kExpansionCases[] = {
    {"WholeNamesOnly", {"#define N 4", " mov a,#N+N1+xN"}, " mov a,#4+N1+xN"},
    {"NotInStringsOrCharacters", {"#define N 4", " .db \"N\",'N',N"}, " .db \"N\",'N',4"},
    {"NotInsideNumbers", {"#define FFh 1", " .db 0FFh"}, " .db 0FFh"},
    {"CommentDropped", {"#define N 4", " mov a,#N ; N"}, " mov a,#4 "},
    {"Rescanned", {"#define N 4", "#define NN (N*2)", " .db NN"}, " .db (4*2)"},
    {"Arguments", {"#define LOAD(reg,val) mov reg,#val", " LOAD(r0, 5)"}, " mov r0,#5"},
    {"ArgumentsEndAtTheFirstCloseParenthesis", {"#define P(x,y) .db x", " P((1),2)"}, " .db (1,2)"},
    {"UnclosedArgumentsRunToTheLineEnd", {"#define P(x) .db x", " P(1"}, " .db 1\n"},
    {"MissingArgumentsAreEmpty", {"#define P(x) .db x", " P"}, " .db "},
    {"EarlierDefinedMacroExpandsFirst",
     {"#define M (1)", "#define P(x,y) .db y", " P(M,2)"},
     " .db ,2)"},
    {"LaterDefinedMacroInArgumentsExpandsAfter",
     {"#define P(x,y) .db y", "#define M (1)", " P(M,2)"},
     " .db 2"},
    {"FirstDefinitionStays", {"#define N 1", "#define N 2", " .db N"}, " .db 1"},
    {"DefcontAppends", {"#define INIT clr a", "#defcont \\ inc a", " INIT"}, " clr a\\ inc a"},
    {"SelfReferenceExpandsOnce", {"#define A A+1", " .db A"}, " .db A+1"},
    {"CommandLineDefine", {" .db PRESET"}, " .db 7"},
    {"DotPrefixWorksToo", {".define N 4", " .db N"}, " .db 4"},
};

INSTANTIATE_TEST_SUITE_P(Macros, Expansion, testing::ValuesIn(kExpansionCases), RowName);

// A failing #if is itself Skipped, along with the lines under it, while a reached #else or #endif
// is a Directive. The outer #else at index 6 is Skipped because the branch it opens is false, and
// so is everything nested inside it.
TEST(Preprocessor, ConditionalsNestAndMarkWhatTheySkip) {
  auto results = Preprocess({
      "#ifdef PRESET",  // holds
      "  #if 0",        // fails
      "    a",
      "  #else",
      "    b",
      "  #endif",
      "#else",
      "  c",
      "  #ifndef X",  // inside a false branch: skipped whatever it says
      "  #endif",
      "#endif",
      "d",
  });
  std::vector<Kind> kinds;
  for (const auto& result : results) kinds.push_back(result.kind);
  EXPECT_EQ(kinds,
            (std::vector<Kind>{Kind::Directive, Kind::Skipped, Kind::Skipped, Kind::Directive,
                               Kind::Code, Kind::Directive, Kind::Skipped, Kind::Skipped,
                               Kind::Skipped, Kind::Skipped, Kind::Directive, Kind::Code}));
}

// a appears twice in the body, so there are two errors, and each use becomes empty text. The word
// in parentheses is the last directive word read.
TEST(Preprocessor, MissingArgumentIsReportedPerUseWithTheLastDirectiveWord) {
  tasm::Preprocessor preprocessor;
  preprocessor.Reset({});
  auto number = [](std::string_view) { return 0; };
  preprocessor.Process("#define BAD(a,b) mov a,#a", number);
  tasm::Preprocessor::Result result = preprocessor.Process(" BAD", number);
  EXPECT_EQ(result.text, " mov ,#");
  EXPECT_EQ(result.errors,
            (std::vector<std::string>(2, "Macro expects args but none found (#DEFINE)")));
}

struct LastWordCase {
  const char* name;
  const char* between;  // lines between the #define and the use
  const char* word;     // in parentheses after the message
};

class MissingArgumentWord : public testing::TestWithParam<LastWordCase> {};

TEST_P(MissingArgumentWord, IsTheLastTokenRead) {
  const LastWordCase& c = GetParam();
  // The between lines sit between the #define and the use, so they decide which token is read
  // last.
  std::string source = std::string("#define BAD(a,b) mov a,#a\n") + c.between + " BAD\n .end\n";
  std::string listing = tasm::test::AssembleText(source).listing;
  std::string expected = std::string("Macro expects args but none found ") + c.word + "\n";
  EXPECT_NE(listing.find(expected), std::string::npos) << listing;
}

const LastWordCase kLastWordCases[] = {
    {"DirectiveOfThePreviousLine", " .org 0\n", "(.ORG)"},
    {"DirectiveAcrossBlankAndCommentLines", " .org 0\n\n; note\n", "(.ORG)"},
    {"WordMnemonicLeavesNothing", " .org 0\n nop\n", ""},
    {"LabelAloneLeavesNothing", " .org 0\nhere\n", ""},
};

INSTANTIATE_TEST_SUITE_P(Uses, MissingArgumentWord, testing::ValuesIn(kLastWordCases), RowName);

// Three hundred distinct macros appear in one line, and every one must expand without error.
TEST(Preprocessor, EveryOneOfManyMacrosInALineExpands) {
  std::vector<std::string> lines;
  std::string use = " .db ";
  std::string expected = " .db ";
  for (int i = 0; i < 300; ++i) {
    lines.push_back("#define M" + std::to_string(i) + " " + std::to_string(i));
    use += (i ? ",M" : "M") + std::to_string(i);
    expected += (i ? "," : "") + std::to_string(i);
  }
  lines.push_back(use);
  auto results = Preprocess(lines);
  EXPECT_TRUE(results.back().errors.empty());
  EXPECT_EQ(results.back().text, expected);
}

TEST(Preprocessor, DefinesInsideFalseBranchesAreIgnored) {
  EXPECT_EQ(LastCode({"#if 0", "#define N 4", "#endif", "N"}), "N");
}

TEST(Preprocessor, IncludeNames) {
  auto results =
      Preprocess({"#include \"board.inc\"", "#include <sys.inc> ; x", "  #include plain.inc"});
  for (const auto& result : results) EXPECT_EQ(result.kind, Kind::Include);
  EXPECT_EQ(results[0].text, "board.inc");
  EXPECT_EQ(results[1].text, "<sys.inc>");  // only double quotes are taken off
  EXPECT_EQ(results[2].text, "plain.inc");
}

// A line twice kMaxExpansion long passes through whole, with only its trailing N replaced by 4.
TEST(Preprocessor, LongLinesAreNotCut) {
  std::string line = " .db \"" + std::string(2 * tasm::Preprocessor::kMaxExpansion, 'a') + "\", N";
  auto results = Preprocess({"#define N 4", line});
  EXPECT_TRUE(results.back().errors.empty());
  EXPECT_EQ(results.back().text, line.substr(0, line.size() - 1) + "4");
}

// Each M doubles the one before it, so M40 would be 2^40 copies of x. Expansion must stop within
// 64 characters past kMaxExpansion and report exactly one error.
TEST(Preprocessor, DoublingMacrosStopAtTheExpansionLimit) {
  std::vector<std::string> lines{"#define M0 x"};
  for (int i = 1; i <= 40; ++i)
    lines.push_back("#define M" + std::to_string(i) + " M" + std::to_string(i - 1) + " M" +
                    std::to_string(i - 1));
  lines.push_back("M40");
  auto results = Preprocess(lines);
  EXPECT_LE(results.back().text.size(), tasm::Preprocessor::kMaxExpansion + 64);
  EXPECT_EQ(results.back().errors.size(), 1u);
}

}  // namespace
