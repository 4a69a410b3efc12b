/*
 * Drives the main window's open, save, save-as, assemble and run buttons through TestProgram. File
 * dialogs are answered from a queue and message boxes are collected by ModalBoxCatcher. Commands
 * gives each test a temporary folder, and "@/" in names maps to it through At and back through
 * Relative, so expectations do not depend on where that folder is. Assemble puts a shell script
 * named as the assembler first on PATH; it records its arguments, folder, input and runs and
 * writes a listing and a binary. InputDuringACommand posts a click, key or close request before a
 * command starts and checks what happens to it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <map>
#include <optional>

#include "FileBytes.h"
#include "main/FileDialog.h"
#include "ModalBoxCatcher.h"
#include "TempWorkDir.h"
#include "TestProgram.h"
#include "TableRows.h"

namespace {

// A program in a folder of its own, with a scripted user at the file
// dialogs. "@/" in names stands for that folder.
class Commands : public ::testing::Test {
 protected:
  QString At(const QString& name) const {
    // mid(1) keeps the slash, so "@/a.asm" becomes the root followed by "/a.asm".
    return name.startsWith(QLatin1String("@/")) ? dir_.Root() + name.mid(1) : name;
  }
  // Every occurrence is replaced, so captions and error texts that hold full paths become
  // comparable too.
  QString Relative(QString name) const { return name.replace(dir_.Root() + "/", "@/"); }

  // The user's answer to the next dialog; nothing cancels it.
  void Answer(const std::optional<QString>& answer) {
    // Answers are used in order, one per dialog, so they must be queued in click order.
    program.dialogs.answers.push_back(answer ? std::optional<QString>(At(*answer)) : std::nullopt);
  }
  // The dialogs shown so far, each with the name it opened with.
  std::vector<QString> Asked() const {
    std::vector<QString> asked;
    for (const auto& dialog : program.dialogs.asked) {
      // The name is the one the dialog opened with; a save before any file name gives "save " with
      // a trailing space.
      asked.push_back(QString(dialog.kind == FileDialog::Kind::Open ? "open " : "save ") +
                      Relative(dialog.name));
    }
    return asked;
  }

  TempWorkDir dir_;
  TestProgram program{{"COM2"}};
  // w is bound to the window program owns, which is valid because program is declared, and so
  // constructed, first.
  TZarn& w = *program.window;
};

struct Step {
  // For 'E', answer holds the editor text rather than a dialog answer.
  char button;  // O open, S save, A save as, E set the editor's text
  std::optional<QString> answer;
};

struct FileCase {
  const char* name;
  std::map<QString, QByteArray> files;  // a name starting "ro:" is made read-only
  std::vector<Step> steps;
  std::vector<QString> asked;
  QString sourceFileName;
  QString caption;
  std::map<QString, QByteArray> after;
  std::vector<QString> errors;
};

class SourceFiles : public Commands, public ::testing::WithParamInterface<FileCase> {};

TEST_P(SourceFiles, DialogsEditorAndFiles) {
  const FileCase& c = GetParam();
  for (const auto& [name, bytes] : c.files) {
    const bool readOnly = name.startsWith(QLatin1String("ro:"));
    // The "ro:" prefix is dropped from the name, and the file is written with mode 0444.
    WriteBytes(At(readOnly ? name.mid(3) : name), bytes, readOnly ? 0444 : 0644);
  }
  ModalBoxCatcher catcher;
  for (const Step& step : c.steps) {
    if (step.button == 'E') {
      // Setting the editor opens no dialog, so nothing is queued for it.
      w.Memo1->setPlainText(*step.answer);
      continue;
    }
    // The answer must be queued before the click, because the dialog takes it while the click is
    // running.
    Answer(step.answer);
    (step.button == 'O'   ? w.ButtonOpen
     : step.button == 'S' ? w.ButtonSave
                          : w.ButtonSaveAs)
        ->click();
  }
  EXPECT_EQ(Asked(), c.asked);
  for (const auto& dialog : program.dialogs.asked) EXPECT_EQ(dialog.owner, &w);
  EXPECT_EQ(Relative(SourceFileName), c.sourceFileName);
  EXPECT_EQ(Relative(w.windowTitle()), c.caption);
  for (const auto& [name, bytes] : c.after)
    EXPECT_EQ(ReadBytes(At(name)), bytes) << name.toStdString();
  std::vector<QString> errors;
  for (const auto& box : catcher.boxes) errors.push_back(Relative(box.text));
  EXPECT_EQ(errors, c.errors);
  // The file count must equal after's size, so no file beyond the expected ones was written.
  EXPECT_EQ(QDir(dir_.Root()).entryList(QDir::Files).size(), c.after.size())
      << "no other file written";
}

// The caption before any file is opened, and the caption after opening a.asm.
const QString kStart = QStringLiteral("Morvane Zarn");
const QString kOpenedA = QStringLiteral("Morvane Zarn     @/a.asm");

// Saving with no name asks with an empty name, and cancelling writes nothing. After an open,
// cancelling Save still writes the opened file. Save As moves the name but leaves the caption. LF
// and lone CR ends are saved as CRLF, with no final break added. A failed open keeps the name but
// not the caption, so the next Save writes the editor's "Editor\r\n". Save As onto a read-only
// file reports an error and leaves its bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, SourceFiles,
    ::testing::Values(
        FileCase{"SaveAtStartCancelled", {}, {{'S', std::nullopt}}, {"save "}, "", kStart, {}, {}},
        FileCase{"SaveAfterOpenCancelledWritesTheOpenedFile",
                 {{"a.asm", "old\n"}},
                 {{'O', "@/a.asm"}, {'E', "new"}, {'S', std::nullopt}},
                 {"open *.asm", "save @/a.asm"},
                 "@/a.asm",
                 kOpenedA,
                 {{"a.asm", "new"}},
                 {}},
        FileCase{"SaveAsNewNameKeepsTheCaption",
                 {{"a.asm", "old"}},
                 {{'O', "@/a.asm"}, {'A', "@/b.asm"}},
                 {"open *.asm", "save @/a.asm"},
                 "@/b.asm",
                 kOpenedA,
                 {{"a.asm", "old"}, {"b.asm", "old"}},
                 {}},
        FileCase{"OpenOfLfThenSaveWritesCrLf",
                 {{"a.asm", "x\ny\n"}},
                 {{'O', "@/a.asm"}, {'S', "@/a.asm"}},
                 {"open *.asm", "save @/a.asm"},
                 "@/a.asm",
                 kOpenedA,
                 {{"a.asm", "x\r\ny\r\n"}},
                 {}},
        FileCase{"OpenOfCrThenSaveWritesCrLf",
                 {{"a.asm", "x\ry"}},
                 {{'O', "@/a.asm"}, {'S', std::nullopt}},
                 {"open *.asm", "save @/a.asm"},
                 "@/a.asm",
                 kOpenedA,
                 {{"a.asm", "x\r\ny"}},
                 {}},
        FileCase{"EachOpenStartsWithThePattern",
                 {{"a.asm", "a"}, {"b.asm", "b"}},
                 {{'O', "@/a.asm"}, {'O', "@/b.asm"}},
                 {"open *.asm", "open *.asm"},
                 "@/b.asm",
                 "Morvane Zarn     @/b.asm",
                 {{"a.asm", "a"}, {"b.asm", "b"}},
                 {}},
        FileCase{"OpenCancelledChangesNothing",
                 {},
                 {{'O', std::nullopt}},
                 {"open *.asm"},
                 "",
                 kStart,
                 {},
                 {}},
        FileCase{"FailedOpenStillTakesTheName",
                 {},
                 {{'O', "@/missing.asm"}, {'S', std::nullopt}},
                 {"open *.asm", "save @/missing.asm"},
                 "@/missing.asm",
                 kStart,
                 {{"missing.asm", "Editor\r\n"}},
                 {"Datei @/missing.asm kann nicht geöffnet werden."}},
        FileCase{"SaveToAReadOnlyFile",
                 {{"ro:ro.asm", "old"}},
                 {{'A', "@/ro.asm"}},
                 {"save "},
                 "@/ro.asm",
                 kStart,
                 {{"ro.asm", "old"}},
                 {"Datei @/ro.asm kann nicht erstellt werden."}}),
    RowName);

// Four answers for four clicks, in order: confirm the open, cancel the second open, cancel the
// save, then confirm the save-as.
TEST_F(Commands, CurrentDirectoryFollowsAConfirmedDialog) {
  ASSERT_TRUE(QDir(dir_.Root()).mkpath(QStringLiteral("sub")));
  ASSERT_TRUE(QDir(dir_.Root()).mkpath(QStringLiteral("other")));
  WriteBytes(At("@/sub/a.asm"), "a");
  Answer(QStringLiteral("@/sub/a.asm"));
  Answer(std::nullopt);
  Answer(std::nullopt);
  Answer(QStringLiteral("@/other/b.asm"));
  w.ButtonOpen->click();
  EXPECT_EQ(QDir::currentPath(), At("@/sub"));
  w.ButtonOpen->click();
  w.ButtonSave->click();
  EXPECT_EQ(QDir::currentPath(), At("@/sub")) << "a cancelled dialog leaves it";
  w.ButtonSaveAs->click();
  EXPECT_EQ(QDir::currentPath(), At("@/other"));
}

// A stand-in assembler first on PATH: it records its arguments, folder and
// input, writes a listing unless told not to, and exits with the code asked for.
class Assemble : public Commands {
 protected:
  void SetUp() override {
    Commands::SetUp();
    oldPath_ = qgetenv("PATH");
    ASSERT_TRUE(QDir(dir_.Root()).mkpath(QStringLiteral("bin")));
    ASSERT_TRUE(QDir(dir_.Root()).mkpath(QStringLiteral("work")));
    // The script brackets each argument, appends "run" once per run, records its folder and copies
    // its input to seen.asm. It writes the listing unless STANDIN_NO_LISTING is set, always writes
    // two bytes to work.bin, and exits with STANDIN_EXIT or 0.
    WriteBytes(
        At("@/bin/tasm.exe"),
        "#!/bin/sh\n"
        "printf '[%s]' \"$@\" > args.txt\n"
        "echo run >> runs.txt\n"
        "pwd > cwd.txt\n"
        "cp work.asm seen.asm\n"
        "if [ -z \"$STANDIN_NO_LISTING\" ]; then printf 'listing of\\n' > work.lst; cat work.asm >> work.lst; fi\n"
        "printf '\\002\\003' > work.bin\n"
        "exit \"${STANDIN_EXIT:-0}\"\n",
        0755);
    UseAssembler(true);
    // The window writes work.asm into this folder, and cwd.txt shows that the assembler runs here
    // too.
    QDir::setCurrent(At("@/work"));
  }
  void TearDown() override {
    qputenv("PATH", oldPath_);
    qunsetenv("STANDIN_NO_LISTING");
    qunsetenv("STANDIN_EXIT");
    // Write permission is restored so the temporary folder can be removed after a read-only case.
    chmod(QFile::encodeName(At("@/work")).constData(), 0755);
    Commands::TearDown();
  }
  void UseAssembler(bool present) {
    // Without the bin folder, only system folders remain, so the assembler is not found.
    qputenv("PATH", present ? QFile::encodeName(At("@/bin")) + ":/usr/bin:/bin" : "/usr/bin:/bin");
  }
  // Files that are absent read as "<missing>", which is how the test below tells whether the
  // assembler started.
  QByteArray Work(const char* name) { return ReadBytes(At("@/work/") + QLatin1String(name)); }

  QByteArray oldPath_;
};

TEST_F(Assemble, ShowsTheListingWhateverTheExitCode) {
  // A nonzero exit still shows the listing and raises no box.
  for (const char* exitCode : {"1", "4", "0"}) {
    // Removing the previous run's outputs lets each pass check only its own.
    for (const char* name : {"work.lst", "args.txt", "cwd.txt", "seen.asm"})
      QFile::remove(At("@/work/") + name);
    qputenv("STANDIN_EXIT", exitCode);
    const QString source = QStringLiteral("mov a,#%1").arg(QLatin1String(exitCode));
    w.Memo1->setPlainText(source + "\n");
    w.Memo2->setPlainText(QStringLiteral("Results"));
    ModalBoxCatcher catcher;
    w.ButtonCompile->click();
    EXPECT_TRUE(catcher.boxes.empty()) << exitCode;
    // The listing replaces the whole results pane, so "Results" is gone.
    EXPECT_EQ(Lines(w.Memo2), (std::vector<QString>{"listing of", source})) << exitCode;
    EXPECT_EQ(Work("args.txt"), QByteArray("[-51][-b][work.asm][work.bin]"));
    EXPECT_EQ(Work("cwd.txt"), QFile::encodeName(At("@/work")) + "\n");
    // The editor's "\n" is written to work.asm as "\r\n".
    EXPECT_EQ(Work("seen.asm"), source.toLatin1() + "\r\n");
  }
}

TEST_F(Assemble, EmptyEditorStillRunsTheAssembler) {
  // An empty editor still gives an empty work.asm and a run, and the listing holds only the
  // script's header line.
  w.Memo1->ClearText();
  w.ButtonCompile->click();
  EXPECT_EQ(Work("seen.asm"), QByteArray());
  EXPECT_EQ(Lines(w.Memo2), (std::vector<QString>{"listing of"}));
}

TEST_F(Assemble, FailuresKeepTheResultsPane) {
  const struct {
    const char* name;
    bool assembler;
    bool writesListing;
    bool oldListing;
    bool readOnlyFolder;
    const char* error;
    bool started;
  } cases[] = {
      {"NoListingWritten", true, false, false, false, "Datei work.lst kann nicht geöffnet werden.",
       true},
      {"WorkAsmCannotBeCreated", true, true, false, true,
       "Datei work.asm kann nicht erstellt werden.", false},
      {"AssemblerMissing", false, true, false, false,
       "Programm tasm.exe kann nicht gestartet werden.", false},
      {"AssemblerMissingOldListingNotShown", false, true, true, false,
       "Programm tasm.exe kann nicht gestartet werden.", false},
  };
  for (const auto& c : cases) {
    for (const char* name : {"work.lst", "work.asm", "args.txt"})
      QFile::remove(At("@/work/") + name);
    if (c.oldListing) WriteBytes(At("@/work/work.lst"), "old listing\n");
    UseAssembler(c.assembler);
    c.writesListing ? qunsetenv("STANDIN_NO_LISTING") : qputenv("STANDIN_NO_LISTING", "1");
    chmod(QFile::encodeName(At("@/work")).constData(), c.readOnlyFolder ? 0555 : 0755);
    w.Memo1->setPlainText(QStringLiteral("nop\n"));
    w.Memo2->setPlainText(QStringLiteral("Results\nCOM2 ok"));

    ModalBoxCatcher catcher;
    w.ButtonCompile->click();
    ASSERT_EQ(catcher.boxes.size(), 1u) << c.name;
    EXPECT_EQ(catcher.boxes[0].text, QString::fromUtf8(c.error)) << c.name;
    // On every failure the results pane keeps its earlier text.
    EXPECT_EQ(Lines(w.Memo2), (std::vector<QString>{"Results", "COM2 ok"})) << c.name;
    EXPECT_EQ(Work("args.txt") != "<missing>", c.started) << c.name;
    // work.asm is checked only where the folder could be written.
    if (!c.readOnlyFolder) {
      EXPECT_EQ(Work("work.asm"), QByteArray("nop\r\n")) << c.name;
    }
    // Write permission is restored each pass, so the next case starts from a writable folder.
    chmod(QFile::encodeName(At("@/work")).constData(), 0755);
  }
}

struct InputCase {
  const char* name;
  char command;  // T "TASM", R "Run"
  char input;    // C a click on the same button, K a key in the editor, W a close request
};
void PrintTo(const InputCase& row, std::ostream* out) { *out << row.name; }

class InputDuringACommand : public Assemble, public ::testing::WithParamInterface<InputCase> {};

TEST_P(InputDuringACommand, IsDroppedButACloseRequestStillCloses) {
  const InputCase& c = GetParam();
  // Assembling first leaves a work.bin for Run. runs.txt is then removed, so only assemblies
  // during the test are counted.
  w.ButtonCompile->click();  // gives "Run" its work.bin
  QFile::remove(At("@/work/runs.txt"));
  w.show();
  // The window must be shown and exposed for posted mouse and close events to reach it.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QPushButton* button = c.command == 'T' ? w.ButtonCompile : w.ButtonRun;
  const QString editor = w.Memo1->toPlainText();
  // Port calls are cleared so that only uploads made during this command are counted.
  program.fakes.port.calls.clear();

  // Waiting to be delivered when the command starts, as input given while it runs.
  const QPointF centre = QRectF(button->rect()).center();
  // Posted events wait in the queue until events are processed, which makes them input given while
  // the command runs.
  switch (c.input) {
    case 'C':
      for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QCoreApplication::postEvent(
            button, new QMouseEvent(type, centre, button->mapToGlobal(centre), Qt::LeftButton,
                                    Qt::LeftButton, Qt::NoModifier));
      }
      break;
    case 'K':
      QCoreApplication::postEvent(
          w.Memo1, new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")));
      break;
    case 'W': QCoreApplication::postEvent(w.windowHandle(), new QCloseEvent); break;
  }
  // click() runs the command; the events still queued are handled at the latest by processEvents
  // below.
  button->click();
  QCoreApplication::processEvents();

  // Assemblies are counted from runs.txt and uploads from the port's "open" calls. One command of
  // either kind makes the sum 1, so a second click adds nothing.
  const int assemblies = Work("runs.txt").count("run");
  const auto uploads = program.fakes.port.CallsLike({"open"}).size();
  EXPECT_EQ(assemblies + static_cast<int>(uploads), 1) << "the command ran once";
  // A key posted during the command leaves the editor's text unchanged.
  EXPECT_EQ(w.Memo1->toPlainText(), editor);
  // Only a close request changes the outcome: the window is no longer visible afterwards.
  EXPECT_EQ(w.isVisible(), c.input != 'W');
}

INSTANTIATE_TEST_SUITE_P(Inputs, InputDuringACommand,
                         ::testing::Values(InputCase{"SecondClickOnRun", 'R', 'C'},
                                           InputCase{"KeyDuringRun", 'R', 'K'},
                                           InputCase{"CloseRequestDuringRun", 'R', 'W'},
                                           InputCase{"SecondClickOnTasm", 'T', 'C'},
                                           InputCase{"KeyDuringTasm", 'T', 'K'},
                                           InputCase{"CloseRequestDuringTasm", 'T', 'W'}),
                         RowName);

}  // namespace
