/*
 * Tests RunAndWait, which runs a command line and returns the exit code, or -1 when nothing could
 * be started, and SplitCommandLine, which breaks a line into words. The Surroundings fixture gives
 * each test a PATH that starts with its own "onpath" folder and a current folder "cwd", both
 * inside a temporary tree, and puts PATH back afterwards. Scripts written to onpath act as
 * programs. The files they leave in cwd show that they ran, where they ran and which arguments
 * they got.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "FileBytes.h"
#include "main/RunAndWait.h"
#include "TempWorkDir.h"

namespace {

void WriteScript(const QString& path, const QByteArray& body) {
  // The script gets a /bin/sh first line and mode 0755, so it can be run from PATH.
  WriteBytes(path, "#!/bin/sh\n" + body + "\n", 0755);
}

QString ReadText(const QString& path) { return QString::fromUtf8(ReadBytes(path)); }

// PATH and the current directory for one test, put back afterwards.
class Surroundings : public ::testing::Test {
 protected:
  void SetUp() override {
    oldPath_ = qgetenv("PATH");
    ASSERT_TRUE(QDir(dir_.Root()).mkpath(QStringLiteral("onpath")));
    ASSERT_TRUE(QDir(dir_.Root()).mkpath(QStringLiteral("cwd")));
    qputenv("PATH", QFile::encodeName(Path(QStringLiteral("onpath"))) + ":/usr/bin:/bin");
    // Scripts write relative names, so their output lands in cwd, where each test reads it.
    QDir::setCurrent(Path(QStringLiteral("cwd")));
  }
  void TearDown() override { qputenv("PATH", oldPath_); }
  QString Path(const QString& name) const { return dir_.Path(name); }

  TempWorkDir dir_;  // gives the current directory back at the end
  QByteArray oldPath_;
};

// Worked codes: "exit -1" under bash comes back as 255, and a child killed by signal 9 gives 128 +
// 9. An unknown program, an empty line and a blank line each give -1.
TEST_F(Surroundings, ExitCodesComeBack) {
  const struct {
    const char* command;
    std::int32_t code;
  } cases[] = {
      {"sh -c \"exit 0\"", 0},
      {"sh -c \"exit 3\"", 3},
      {"sh -c \"exit 255\"", 255},
      {"bash -c \"exit -1\"", 255},
      {"sh -c \"kill -9 $$\"", 128 + 9},
      {"no-such-program-zarn", -1},
      {"", -1},
      {"   ", -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RunAndWait(QLatin1String(c.command), 1), c.code) << c.command;
}

// At 512 characters the line runs and creates "marked"; one more character gives -1 and no file,
// so the length is checked before anything starts.
TEST_F(Surroundings, LinesLongerThan512AreRefusedUnstarted) {
  WriteScript(Path(QStringLiteral("onpath/mark")), "touch marked");
  const QString head = QStringLiteral("mark ");
  const QString at512 = head + QString(512 - head.size(), QLatin1Char('x'));
  ASSERT_EQ(at512.size(), 512);
  EXPECT_EQ(RunAndWait(at512, 1), 0);
  // remove returns true only if the file existed, so this also proves the 512-character run
  // happened.
  EXPECT_TRUE(QFile::remove(QStringLiteral("marked")));
  EXPECT_EQ(RunAndWait(at512 + QLatin1Char('x'), 1), -1);
  EXPECT_FALSE(QFile::exists(QStringLiteral("marked")));
}

TEST_F(Surroundings, ChildInheritsTheCurrentDirectoryAndEnvironment) {
  WriteScript(Path(QStringLiteral("onpath/where")),
              "pwd > where.txt; echo \"$ZARN_PROBE\" >> where.txt");
  qputenv("ZARN_PROBE", "inherited");
  EXPECT_EQ(RunAndWait(QStringLiteral("where"), 1), 0);
  qunsetenv("ZARN_PROBE");
  // pwd must print the test's current folder, and ZARN_PROBE, set in this process only, must reach
  // the child.
  EXPECT_EQ(ReadText(QStringLiteral("where.txt")),
            QDir::currentPath() + QStringLiteral("\ninherited\n"));
}

// Worked rules: spaces and tabs separate words; quotes group and vanish even inside a word, so a"b
// c"d gives "ab cd". A quoted empty pair gives an empty word. Backslashes before a quote halve,
// and an odd one out escapes that quote. Backslashes elsewhere stay as typed. Inside quotes, a
// doubled quote gives one quote, and an unclosed quote runs to the end.
TEST(CommandLine, WordsSplitLikeTheAssemblersHomePlatform) {
  using Words = std::vector<std::string>;
  const struct {
    const char* line;
    Words words;
  } cases[] = {
      {"tasm.exe -51 -b work.asm work.bin", {"tasm.exe", "-51", "-b", "work.asm", "work.bin"}},
      {"  p \t a   b  ", {"p", "a", "b"}},
      {"\"my prog\" \"a b\" c", {"my prog", "a b", "c"}},
      {"p a\"b c\"d", {"p", "ab cd"}},
      {"p \"\"", {"p", ""}},
      {"p \"a\\\"b\"", {"p", "a\"b"}},
      {"p a\\\\b", {"p", "a\\\\b"}},
      {"p \"a\\\\\" b", {"p", "a\\", "b"}},
      {"p a\\\\\\\"b", {"p", "a\\\"b"}},
      {"p \"say \"\"hi\"\"\"", {"p", "say \"hi\""}},
      {"C:\\tools\\tasm.exe x", {"C:\\tools\\tasm.exe", "x"}},
      {"p \"open", {"p", "open"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.words) << c.line;
}

TEST_F(Surroundings, QuotedArgumentsArriveWhole) {
  WriteScript(Path(QStringLiteral("onpath/args")), "printf '[%s]' \"$@\" > args.txt");
  EXPECT_EQ(RunAndWait(QStringLiteral("args \"a b\" c \"\" \"d\\\"e\""), 1), 0);
  // printf brackets each argument, so an empty word, a word with a space and an escaped quote each
  // arrive as exactly one argument.
  EXPECT_EQ(ReadText(QStringLiteral("args.txt")), QStringLiteral("[a b][c][][d\"e]"));
}

// The name includes this process's id, so the file planted in the shared application folder cannot
// clash with another run's.
TEST_F(Surroundings, ProgramFolderComesFirstThenPathNeverTheCurrentDirectory) {
  const QString name =
      QStringLiteral("zarn-search-probe-%1").arg(QCoreApplication::applicationPid());
  const QString beside = QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
  WriteScript(beside, "echo beside > found.txt");
  WriteScript(Path(QStringLiteral("onpath/") + name), "echo path > found.txt");
  WriteScript(QDir::current().filePath(name), "echo cwd > found.txt");

  EXPECT_EQ(RunAndWait(name, 1), 0);
  EXPECT_EQ(ReadText(QStringLiteral("found.txt")), QStringLiteral("beside\n"));
  QFile::remove(beside);
  EXPECT_EQ(RunAndWait(name, 1), 0);
  EXPECT_EQ(ReadText(QStringLiteral("found.txt")), QStringLiteral("path\n"));
  QFile::remove(Path(QStringLiteral("onpath/") + name));
  // Neither the empty entries nor "." lead to the copy in the current folder, so the call must
  // fail.
  qputenv("PATH", "::.:/usr/bin:/bin");
  EXPECT_EQ(RunAndWait(name, 1), -1) << "the current directory is never searched";

  WriteScript(Path(QStringLiteral("onpath/plain")), "exit 0");
  // Without execute bits the only candidate on PATH is skipped, giving -1.
  chmod(QFile::encodeName(Path(QStringLiteral("onpath/plain"))).constData(), 0644);
  qputenv("PATH", QFile::encodeName(Path(QStringLiteral("onpath"))));
  EXPECT_EQ(RunAndWait(QStringLiteral("plain"), 1), -1) << "not runnable";
}

}  // namespace
