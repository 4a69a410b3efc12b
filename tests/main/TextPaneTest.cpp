/*
 * Tests TextPane's line handling and its loading and saving of files. Text() reports lines joined
 * by CR LF, while the document below holds plain LF, which SetPaneText supplies. The table tests
 * check LineCount, ReplaceLine, AppendLine and ClearText. The PaneFiles tests use a temporary
 * folder. They check that loading turns every break into CR LF and stops at a zero byte, chooses
 * between UTF-8 and Windows-1252, and round-trips a file byte for byte. They also check the
 * kCapacity limit and the refusal of non-regular files. Failures surface as a ZarnError, whose
 * Message ErrorOf returns.
 */
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <cerrno>
#include <cstring>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCursor>
#include <functional>

#include "FileBytes.h"
#include "QtPrinters.h"
#include "InUserNamespace.h"
#include "main/TextPane.h"
#include "main/ZarnError.h"
#include "TableRows.h"

namespace {

// The text with CR LF line breaks, as the pane holds it.
void SetPaneText(TextPane& pane, QString text) {
  // setPlainText expects LF breaks, so CR LF is cut to LF first; Text() adds the CR back.
  pane.setPlainText(text.replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

// A normal return gives "<no error>", so a comparison against an expected message also fails when
// nothing is thrown. Exceptions of other types pass through.
QString ErrorOf(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const ZarnError& error) {
    return error.Message();
  }
  return QStringLiteral("<no error>");
}

struct LineCase {
  const char* name;
  const char* before;
  std::function<void(TextPane&)> operation;
  const char* after;
  int lineCount;
};

class PaneLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(PaneLines, OperationGivesText) {
  const LineCase& c = GetParam();
  TextPane pane;
  SetPaneText(pane, QString::fromUtf8(c.before));
  c.operation(pane);
  EXPECT_EQ(pane.Text(), QString::fromUtf8(c.after));
  EXPECT_EQ(pane.LineCount(), c.lineCount);
}

const auto kNothing = [](TextPane&) {};

// Worked rows: a final break adds no line, so "x\r\n" counts 1 and "x\r\n\r\n" counts 2.
// ReplaceLine at index LineCount adds a line only when the text is empty or ends in a break; past
// the end or negative does nothing. AppendLine adds a break first where one is missing and always
// ends with a break.
INSTANTIATE_TEST_SUITE_P(
    Contract, PaneLines,
    ::testing::Values(
        LineCase{"EmptyHasNoLines", "", kNothing, "", 0},
        LineCase{"OneLine", "x", kNothing, "x", 1},
        LineCase{"FinalBreakNotCounted", "x\r\n", kNothing, "x\r\n", 1},
        LineCase{"TwoLines", "x\r\ny", kNothing, "x\r\ny", 2},
        LineCase{"EmptySecondLine", "x\r\n\r\n", kNothing, "x\r\n\r\n", 2},
        LineCase{"ReplaceKeepsTheBreak", "x\r\ny\r\n", [](TextPane& p) { p.ReplaceLine(0, "abc"); },
                 "abc\r\ny\r\n", 2},
        LineCase{"ReplaceLineCountAfterBreakAdds", "Results\r\n",
                 [](TextPane& p) { p.ReplaceLine(1, "COM1 ok"); }, "Results\r\nCOM1 ok", 2},
        LineCase{"ReplaceLineCountOnEmptyAdds", "", [](TextPane& p) { p.ReplaceLine(0, "0000 "); },
                 "0000 ", 1},
        LineCase{"ReplaceLineCountWithoutBreakDoesNothing", "x",
                 [](TextPane& p) { p.ReplaceLine(1, "y"); }, "x", 1},
        LineCase{"ReplacePastTheEndDoesNothing", "x\r\n",
                 [](TextPane& p) { p.ReplaceLine(5, "y"); }, "x\r\n", 1},
        LineCase{"ReplaceNegativeDoesNothing", "x", [](TextPane& p) { p.ReplaceLine(-1, "y"); },
                 "x", 1},
        LineCase{"AppendToEmpty", "", [](TextPane& p) { p.AppendLine("s"); }, "s\r\n", 1},
        LineCase{"AppendAfterBreak", "x\r\n", [](TextPane& p) { p.AppendLine("s"); }, "x\r\ns\r\n",
                 2},
        LineCase{"AppendWithoutBreak", "x", [](TextPane& p) { p.AppendLine("s"); }, "x\r\ns", 2},
        LineCase{"AppendEmptyThenReplaceIt", "",
                 [](TextPane& p) {
                   p.AppendLine("");
                   p.ReplaceLine(p.LineCount() - 1, "0000 ");
                 },
                 "0000 \r\n", 1},
        LineCase{"Clear", "x\r\ny", [](TextPane& p) { p.ClearText(); }, "", 0}),
    RowName);

// GetLine returns at most 4096 characters. Index 2 lies past the final break, and 99 and -1 are
// out of range; each gives an empty QString.
TEST(PaneLines, GetLineCutsAt4096AndIsEmptyPastTheEnd) {
  TextPane pane;
  SetPaneText(pane, QString(5000, QLatin1Char('a')) + QStringLiteral("\r\nb\r\n"));
  EXPECT_EQ(pane.GetLine(0), QString(4096, QLatin1Char('a')));
  EXPECT_EQ(pane.GetLine(1), QStringLiteral("b"));
  EXPECT_EQ(pane.GetLine(2), QString());
  EXPECT_EQ(pane.GetLine(99), QString());
  EXPECT_EQ(pane.GetLine(-1), QString());
}

class PaneFiles : public ::testing::Test {
 protected:
  QString Path(const char* name) const { return dir_.filePath(QLatin1String(name)); }
  QTemporaryDir dir_;
  TextPane pane_;
};

// Worked rows: CR LF, a lone CR and a lone LF each count as one break, so "\n\r\r\n" reads as LF,
// CR, CR LF, which makes three lines. A zero byte ends the text: "ab\0cd\ne" loads only "ab".
TEST_F(PaneFiles, LoadTurnsEveryLineEndIntoCrLfAndStopsAtZero) {
  const struct {
    QByteArray file;
    const char* text;
    int lines;
  } cases[] = {
      {"a\nb", "a\r\nb", 2},
      {"a\rb\r", "a\r\nb\r\n", 2},
      {"a\r\n\r\nb\r\n", "a\r\n\r\nb\r\n", 3},
      {"\r\n\n\r", "\r\n\r\n\r\n", 3},
      {"\n\r\r\n", "\r\n\r\n\r\n", 3},
      {QByteArray("ab\0cd\ne", 7), "ab", 1},
      {QByteArray("\0x", 2), "", 0},
      {"", "", 0},
  };
  for (const auto& c : cases) {
    WriteBytes(Path("in.asm"), c.file);
    pane_.LoadText(Path("in.asm"));
    EXPECT_EQ(pane_.Text(), QString::fromUtf8(c.text)) << c.file.toHex().constData();
    EXPECT_EQ(pane_.LineCount(), c.lines) << c.file.toHex().constData();
  }
}

// Valid UTF-8 is read as UTF-8, keeping a leading byte-order mark as U+FEFF in the text. Anything
// else, including a file cut off inside a sequence, is read as Windows-1252, and Encoding()
// reports the choice.
TEST_F(PaneFiles, EncodingFollowsTheFile) {
  const struct {
    QByteArray file;
    QString text;
    TextEncoding encoding;
  } cases[] = {
      {"Gr\xC3\xBC\xC3\x9F"
       "e",
       QStringLiteral("Grüße"), TextEncoding::Utf8},
      {"Gr\xFC\xDF"
       "e \x80\x81",
       QStringLiteral("Grüße €\u0081"), TextEncoding::Windows1252},
      {"\xEF\xBB\xBFmov a,#1", QStringLiteral("\uFEFFmov a,#1"), TextEncoding::Utf8},
      {"\xC3", QStringLiteral("Ã"), TextEncoding::Windows1252},
  };
  for (const auto& c : cases) {
    WriteBytes(Path("in.asm"), c.file);
    pane_.LoadText(Path("in.asm"));
    EXPECT_EQ(pane_.Text(), c.text) << c.file.toHex().constData();
    EXPECT_EQ(pane_.Encoding(), c.encoding) << c.file.toHex().constData();
  }
}

// The bytes with every CR LF, CR and LF made CR LF.
QByteArray WithCrLf(QByteArray bytes) {
  // CR LF must become LF before lone CRs do, or each pair would turn into two breaks.
  return bytes.replace("\r\n", "\n").replace('\r', '\n').replace("\n", "\r\n");
}

// Loading and then saving must give back the same bytes, apart from breaks becoming CR LF, so the
// encoding a file was read with is also the one it is saved in.
TEST_F(PaneFiles, FileOpenedAndSavedComesBackByteForByte) {
  QByteArray everyByte;
  // Zero is left out because it ends the load.
  for (int b = 1; b < 256; ++b) everyByte.append(static_cast<char>(b));
  const struct {
    const char* name;
    QByteArray file;
  } cases[] = {
      {"EveryByte1To255", everyByte},
      {"Utf8WithBom", "\xEF\xBB\xBF;\xC3\xA4\r\n\xE2\x82\xAC\r\n"},
      {"Utf8LineAndParagraphSeparators",
       "a\xE2\x80\xA8"
       "b\xC2\xA0"
       "c"},
      {"Cp1252NoBreakSpaceAndC1", "\xA0\x81\x8D\x8F\x90\x9D\xFF"},
      {"LfSource", "a\nb\n"},
      {"CrSource", "a\rb"},
      {"Utf8OverSeveralReads", QByteArray(";\xC3\xA4xy\r\n").repeated(40000)},
  };
  for (const auto& c : cases) {
    WriteBytes(Path("src.asm"), c.file);
    pane_.LoadText(Path("src.asm"));
    pane_.SaveText(Path("out.asm"));
    EXPECT_EQ(ReadBytes(Path("out.asm")).toHex(' '), WithCrLf(c.file).toHex(' ')) << c.name;
  }
}

// No break is added after a last line that has none. Text set directly is saved as UTF-8, and an
// empty pane gives an empty file.
TEST_F(PaneFiles, SaveWritesCrLfAndTheLastBreakOnlyWhenThere) {
  SetPaneText(pane_, QStringLiteral("a\r\nb"));
  pane_.SaveText(Path("a.asm"));
  EXPECT_EQ(ReadBytes(Path("a.asm")), QByteArray("a\r\nb"));
  SetPaneText(pane_, QStringLiteral("mov a,#'ä'\r\n"));
  pane_.SaveText(Path("a.asm"));
  EXPECT_EQ(ReadBytes(Path("a.asm")), QByteArray("mov a,#'\xC3\xA4'\r\n")) << "typed text is UTF-8";
  pane_.ClearText();
  pane_.SaveText(Path("a.asm"));
  EXPECT_EQ(ReadBytes(Path("a.asm")), QByteArray());
}

// The file loads as Windows-1252, which cannot hold the appended character, so the whole file is
// saved as UTF-8 and nothing is dropped.
TEST_F(PaneFiles, TextWindows1252CannotHoldIsSavedAsUtf8NotLost) {
  WriteBytes(Path("a.asm"),
             "; Gr\xFC\xDF"
             "e\r\n");
  pane_.LoadText(Path("a.asm"));
  pane_.AppendLine(QStringLiteral("; Ω"));
  pane_.SaveText(Path("a.asm"));
  EXPECT_EQ(ReadBytes(Path("a.asm")), QByteArray("; Gr\xC3\xBC\xC3\x9F"
                                                 "e\r\n; \xCE\xA9\r\n"));
}

// The second file differs only in its breaks. An unchanged document revision and cursor position
// show that LoadText leaves an identical text in place.
TEST_F(PaneFiles, LoadOfTheSameTextLeavesThePaneUntouched) {
  WriteBytes(Path("a.asm"), "one\ntwo\n");
  pane_.LoadText(Path("a.asm"));
  QTextCursor cursor = pane_.textCursor();
  cursor.setPosition(5);
  pane_.setTextCursor(cursor);
  const int revision = pane_.document()->revision();
  WriteBytes(Path("b.asm"), "one\r\ntwo\r\n");
  pane_.LoadText(Path("b.asm"));
  EXPECT_EQ(pane_.document()->revision(), revision);
  EXPECT_EQ(pane_.textCursor().position(), 5);
}

TEST_F(PaneFiles, MissingFileKeepsThePaneText) {
  SetPaneText(pane_, QStringLiteral("kept\r\n"));
  const QString missing = Path("work.lst");
  EXPECT_EQ(ErrorOf([&] { pane_.LoadText(missing); }),
            QStringLiteral("Datei %1 kann nicht geöffnet werden").arg(missing));
  EXPECT_EQ(pane_.Text(), QStringLiteral("kept\r\n"));
}

// Worked sizes: 100-byte lines, kCapacity / 100 + 1 of them, go past the limit by less than one
// line and are refused with the pane kept. A 5 MiB file of 52428 lines loads.
TEST_F(PaneFiles, TextBeyondTheCapacityIsRefusedAndSeveralMegabytesAreNot) {
  SetPaneText(pane_, QStringLiteral("kept\r\n"));
  const QByteArray line = QByteArray(98, 'x') + "\r\n";
  WriteBytes(Path("big.lst"), line.repeated(TextPane::kCapacity / line.size() + 1));
  EXPECT_EQ(ErrorOf([&] { pane_.LoadText(Path("big.lst")); }),
            QStringLiteral("Text überschreitet Memo-Kapazität"));
  EXPECT_EQ(pane_.Text(), QStringLiteral("kept\r\n"));

  WriteBytes(Path("listing.lst"), line.repeated(5 * 1024 * 1024 / line.size()));
  pane_.LoadText(Path("listing.lst"));
  EXPECT_EQ(pane_.LineCount(), 5 * 1024 * 1024 / line.size());
}

// Bytes this process has read so far, as the kernel counts them.
long long BytesReadSoFar() {
  // rchar counts every byte the process has read, including reads of this file itself; a missing
  // file or line gives -1.
  QFile io(QStringLiteral("/proc/self/io"));
  if (!io.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : io.readAll().split('\n')) {
    if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
  }
  return -1;
}

// The file is twice kCapacity. Reads may exceed kCapacity by at most 1 MiB, so loading must stop
// soon after the limit instead of reading to the end.
TEST_F(PaneFiles, FileFarBeyondTheCapacityIsNotReadToItsEnd) {
  const QString name = Path("huge.lst");
  WriteBytes(name, QByteArray(2 * TextPane::kCapacity, 'x'));
  const long long before = BytesReadSoFar();
  if (before < 0) GTEST_SKIP() << "no /proc/self/io to count the bytes read";
  EXPECT_EQ(ErrorOf([&] { pane_.LoadText(name); }),
            QStringLiteral("Text überschreitet Memo-Kapazität"));
  EXPECT_LE(BytesReadSoFar() - before, TextPane::kCapacity + 1024 * 1024);
}

struct NotRegularCase {
  const char* name;
  // An empty result means the entry could not be made, which the test rejects before loading.
  QString (*make)(const QString& folder);  // gives the name to open
};
// Googletest uses this to print the row by its name.
void PrintTo(const NotRegularCase& row, std::ostream* out) { *out << row.name; }

class NotARegularFile : public PaneFiles, public ::testing::WithParamInterface<NotRegularCase> {};

// A FIFO with no writer, a link to /dev/zero, /dev/null and a folder must all give the open error
// without hanging, and the pane keeps its text.
TEST_P(NotARegularFile, IsRefusedAtOnceAndThePaneKeepsItsText) {
  const QString name = GetParam().make(dir_.path());
  ASSERT_FALSE(name.isEmpty());
  SetPaneText(pane_, QStringLiteral("kept\r\n"));
  EXPECT_EQ(ErrorOf([&] { pane_.LoadText(name); }),
            QStringLiteral("Datei %1 kann nicht geöffnet werden").arg(name));
  EXPECT_EQ(pane_.Text(), QStringLiteral("kept\r\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NotARegularFile,
    ::testing::Values(
        NotRegularCase{"FifoWithoutAWriter",
                       [](const QString& folder) {
                         const QString fifo = folder + QStringLiteral("/pipe.asm");
                         const bool made = mkfifo(QFile::encodeName(fifo).constData(), 0644) == 0;
                         return made ? fifo : QString();
                       }},
        NotRegularCase{"LinkToDevZero",
                       [](const QString& folder) {
                         const QString link = folder + QStringLiteral("/zero.asm");
                         return QFile::link(QStringLiteral("/dev/zero"), link) ? link : QString();
                       }},
        NotRegularCase{"DevNull", [](const QString&) { return QStringLiteral("/dev/null"); }},
        NotRegularCase{"Folder", [](const QString& folder) { return folder; }}),
    RowName);

// Both the FIFO and a link to it give the create error, and the FIFO is still a FIFO afterwards,
// so it was never replaced.
TEST_F(PaneFiles, SaveOverAFifoIsRefusedAndLeavesIt) {
  SetPaneText(pane_, QStringLiteral("text"));
  const QString fifo = Path("pipe.asm");
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
  ASSERT_TRUE(QFile::link(fifo, Path("link.asm")));
  for (const QString& name : {fifo, Path("link.asm")}) {
    EXPECT_EQ(ErrorOf([&] { pane_.SaveText(name); }),
              QStringLiteral("Datei %1 kann nicht erstellt werden").arg(name));
  }
  struct stat info {};
  ASSERT_EQ(stat(QFile::encodeName(fifo).constData(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(PaneFiles, LinkToARegularFileLoads) {
  WriteBytes(Path("real.asm"), "nop\n");
  ASSERT_TRUE(QFile::link(Path("real.asm"), Path("link.asm")));
  pane_.LoadText(Path("link.asm"));
  EXPECT_EQ(pane_.Text(), QStringLiteral("nop\r\n"));
}

// A 0444 file refuses the save and keeps its bytes. In a 0555 folder, saving over an existing file
// or creating a new one both fail, and existing.asm stays the folder's only file.
TEST_F(PaneFiles, TargetThatCannotBeWrittenGivesTheCreateErrorAndStays) {
  SetPaneText(pane_, QStringLiteral("new text"));
  const QString readOnlyFile = Path("ro.asm");
  WriteBytes(readOnlyFile, "old");
  chmod(QFile::encodeName(readOnlyFile).constData(), 0444);
  EXPECT_EQ(ErrorOf([&] { pane_.SaveText(readOnlyFile); }),
            QStringLiteral("Datei %1 kann nicht erstellt werden").arg(readOnlyFile));
  EXPECT_EQ(ReadBytes(readOnlyFile), QByteArray("old"));

  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("ro")));
  const QString inFolder = Path("ro/existing.asm");
  WriteBytes(inFolder, "old");
  chmod(QFile::encodeName(Path("ro")).constData(), 0555);
  for (const QString& name : {inFolder, Path("ro/new.asm")}) {
    EXPECT_EQ(ErrorOf([&] { pane_.SaveText(name); }),
              QStringLiteral("Datei %1 kann nicht erstellt werden").arg(name));
  }
  EXPECT_EQ(ReadBytes(inFolder), QByteArray("old"));
  EXPECT_FALSE(QFile::exists(Path("ro/new.asm")));
  EXPECT_EQ(QDir(Path("ro")).entryList(QDir::Files | QDir::Hidden).size(), 1)
      << "no temporary left";
  // The folder gets its write bit back so that QTemporaryDir can remove it.
  chmod(QFile::encodeName(Path("ro")).constData(), 0755);
}

// An existing file keeps its 0640 mode. A new file gets 0666 minus the umask 022, which gives
// 0644. The umask is put back at once.
TEST_F(PaneFiles, SaveKeepsTheTargetsPermissions) {
  SetPaneText(pane_, QStringLiteral("x"));
  const QString name = Path("mode.asm");
  WriteBytes(name, "old");
  chmod(QFile::encodeName(name).constData(), 0640);
  pane_.SaveText(name);
  struct stat info {};
  ASSERT_EQ(stat(QFile::encodeName(name).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);

  const mode_t mask = umask(022);
  pane_.SaveText(Path("fresh.asm"));
  umask(mask);
  ASSERT_EQ(stat(QFile::encodeName(Path("fresh.asm")).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST_F(PaneFiles, SaveThatFailsHalfWayLeavesTheOldFile) {
  const QString disk = Path("disk");
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("disk")));
  // A small file system to fill: root mounts it here, a plain user in a
  // namespace of the test's own.
  if (geteuid() != 0 && !InUserNamespace()) return RerunInUserNamespace();
  // strerror(errno) shows why the mount failed.
  ASSERT_EQ(mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=64k"), 0)
      << std::strerror(errno);
  const QString name = disk + QStringLiteral("/work.asm");
  // The 64 KiB tmpfs holds the 20 KiB file but not the 100 KiB text, so writing fails partway.
  WriteBytes(name, QByteArray(20 * 1024, 'o'));
  SetPaneText(pane_, QString(100 * 1024, QLatin1Char('n')));
  const QString error = ErrorOf([&] { pane_.SaveText(name); });
  const QByteArray after = ReadBytes(name);
  const int files = QDir(disk).entryList(QDir::Files | QDir::Hidden).size();
  // The content and the file count are read before unmounting, because they live only in the
  // tmpfs.
  umount(QFile::encodeName(disk).constData());
  EXPECT_EQ(error, QStringLiteral("Stream-Write-Fehler"));
  EXPECT_EQ(after, QByteArray(20 * 1024, 'o'));
  EXPECT_EQ(files, 1) << "no temporary left";
}

}  // namespace
