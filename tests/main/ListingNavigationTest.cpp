/*
 * Drives the main window through "TASM" on a small source and checks how the results pane (Memo2)
 * leads back into the editor (Memo1). The fixture puts a shell script named tasm.exe first on
 * PATH; it copies kListing to work.lst, so every test starts with that listing in Memo2. The tests
 * check several ways of moving: F4 and Shift+F4 walk the two work.asm errors in turn, double
 * clicks go to whatever line a results line names, and editing after "TASM" still lets F4 reach
 * lines. Panes holding no listing must leave the editor alone. Results are read through WentTo,
 * which reports both panes' whole-line selections only while the editor has the focus.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBlock>

#include "FileBytes.h"
#include "QtPrinters.h"
#include "TableRows.h"
#include "TempWorkDir.h"
#include "TestProgram.h"

namespace {

// A source with two errors and an included file with errors of its own,
// and the listing the assembler gives for it.
const char kSource[] =
    "; greets, then waits\n"
    "        .org    0\n"
    "start:  mov     a,#1\n"
    "        acall   getcc\n"
    "#include \"io.inc\"\n"
    "        sjmp    nowhere\n"
    "        .end\n";
const char kListing[] =
    "0001   0000             ; greets, then waits\n"
    "0002   0000                     .org    0\n"
    "0003   0000 74 01       start:  mov     a,#1\n"
    "work.asm line 0004: Label not found: (getcc)\n"  // results line 3
    "0004   0002 11 00               acall   getcc\n"
    "0005   0004             #include \"io.inc\"\n"
    "io.inc line 0001: Label not found: (SBUF)\n"
    "io.inc line 0001: Unused data in MS byte of argument. (200)\n"
    "0001+  0004 F5 00       putc:   mov     SBUF,a\n"
    "io.inc line 0002: Label not found: (TX)\n"
    "0002+  0006 30 00 FD            jnb     TX,$\n"
    "0003+  0009 22                  ret\n"
    "work.asm line 0006: Label not found: (nowhere)\n"  // results line 12
    "0006   000A 80 F4               sjmp    nowhere\n"
    "0007   000C                     .end\n"
    "tasm: Number of errors = 5\n";
// These are the results-pane blocks of the only two messages F4 visits; the io.inc messages
// between them are passed over.
constexpr int kFirstError = 3;
constexpr int kSecondError = 12;

// The line whose whole text, without its line break, a pane has selected;
// -1 when the selection is anything else.
int SelectedLine(const TextPane* pane) {
  // A block's length counts its line break, so a whole-line selection ends at position + length -
  // 1. On an empty block, a bare cursor already satisfies this.
  const QTextCursor cursor = pane->textCursor();
  const QTextBlock block = pane->document()->findBlock(cursor.selectionStart());
  const bool wholeLine = cursor.selectionStart() == block.position() &&
                         cursor.selectionEnd() == block.position() + block.length() - 1;
  return wholeLine ? block.blockNumber() : -1;
}

// The shown program after "TASM" with a stand-in assembler that writes the
// listing above, in a folder of its own.
class Navigation : public ::testing::Test {
 protected:
  // PATH is saved before it changes so that TearDown can restore it. Assemble runs last, so every
  // test begins with the listing in Memo2 and no error yet gone to.
  void SetUp() override {
    oldPath_ = qgetenv("PATH");
    ASSERT_TRUE(QDir(dir_.Root()).mkpath(QStringLiteral("bin")));
    WriteBytes(dir_.Path(QStringLiteral("bin/listing.lst")), kListing);
    // The script writes work.lst in its own current directory and finds listing.lst beside itself
    // through dirname of $0; mode 0755 makes it runnable.
    WriteBytes(dir_.Path(QStringLiteral("bin/tasm.exe")),
               "#!/bin/sh\ncat \"$(dirname \"$0\")/listing.lst\" > work.lst\n", 0755);
    qputenv("PATH", QFile::encodeName(dir_.Path(QStringLiteral("bin"))) + ":/usr/bin:/bin");
    w.show();
    QApplication::setActiveWindow(&w);
    // Press sends keys to QApplication::focusWidget, which stays null until the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.Memo1->setPlainText(QLatin1String(kSource));
    Assemble();
  }
  void TearDown() override { qputenv("PATH", oldPath_); }

  void Assemble() {
    w.ButtonCompile->click();
    // kListing has 16 lines, so block 15 is its last line. Finding it there shows that the whole
    // listing reached the pane.
    ASSERT_EQ(w.Memo2->GetLine(15), QStringLiteral("tasm: Number of errors = 5"));
  }
  // Any name other than "ShiftF4" sends plain F4. Keys go to whichever control has the focus, so
  // the shortcuts must work from all of them.
  void Press(const char* key) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4,
                    key == std::string("ShiftF4") ? Qt::ShiftModifier : Qt::NoModifier);
  }
  // Setting the cursor first scrolls the block into view, so cursorRect gives a point inside the
  // viewport. The 8-pixel shift moves the click off the line's left edge onto its text.
  void DoubleClick(int resultsLine) {
    const QTextBlock block = w.Memo2->document()->findBlockByNumber(resultsLine);
    w.Memo2->setTextCursor(QTextCursor(block));  // scrolls it into view
    const QPoint at = w.Memo2->cursorRect(QTextCursor(block)).center() + QPoint(8, 0);
    QTest::mouseDClick(w.Memo2->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  }
  // The editor's selected line and the results pane's line, when the
  // editor has the focus; "" when it has not.
  std::string WentTo() const {
    if (QApplication::focusWidget() != w.Memo1) return "";
    return std::to_string(SelectedLine(w.Memo1)) + " " + std::to_string(SelectedLine(w.Memo2));
  }
  static std::string Went(int editorLine, int resultsLine) {
    return std::to_string(editorLine) + " " + std::to_string(resultsLine);
  }

  TempWorkDir dir_;
  TestProgram program{{"COM2"}};
  // Members are initialised in declaration order, so program exists before w binds to its window.
  TZarn& w = *program.window;
  QByteArray oldPath_;
};

struct KeyCase {
  const char* name;
  const char* focus;  // the control that has the focus when the keys come
  std::vector<const char*> keys;
  // Each entry matches the key at the same index. A 1 expects editor block 3 and results block
  // kFirstError; any other value expects block 5 and kSecondError.
  std::vector<int> errors;  // 1 or 2: the error gone to after each key
};

class Keys : public Navigation, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(Keys, GoToTheNextAndPreviousErrorInTurn) {
  const KeyCase& c = GetParam();
  const QString listing = w.Memo2->toPlainText();
  // The focus string is looked up as an objectName, so it must match a child's name exactly.
  w.findChild<QWidget*>(QLatin1String(c.focus))->setFocus();
  for (std::size_t i = 0; i < c.keys.size(); ++i) {
    Press(c.keys[i]);
    EXPECT_EQ(WentTo(), c.errors[i] == 1 ? Went(3, kFirstError) : Went(5, kSecondError))
        << "after key " << i + 1;
  }
  // Navigation only moves selections: both panes' texts must be unchanged after all the keys.
  EXPECT_EQ(w.Memo2->toPlainText(), listing);
  EXPECT_EQ(w.Memo1->toPlainText(), QLatin1String(kSource));
}

// Worked orders: F4 from the editor goes 1, 2, then wraps to 1. Shift+F4 from the results pane
// starts at the last error, going 2, 1, 2. The button and radio-button rows show that the keys
// work even when neither pane has the focus.
INSTANTIATE_TEST_SUITE_P(
    Cases, Keys,
    ::testing::Values(
        KeyCase{"F4FromTheEditorWrapsToTheFirst", "Memo1", {"F4", "F4", "F4"}, {1, 2, 1}},
        KeyCase{"ShiftF4FromTheResultsStartsAtTheLast",
                "Memo2",
                {"ShiftF4", "ShiftF4", "ShiftF4"},
                {2, 1, 2}},
        KeyCase{"BothFromAButton", "ButtonRun", {"F4", "F4", "ShiftF4"}, {1, 2, 1}},
        KeyCase{"BothFromARadioButton", "RadioButtonCOM2", {"ShiftF4", "F4"}, {2, 1}}),
    RowName);

// Without the second Assemble, the next F4 would go on to the second error. After "TASM" it starts
// again at the first.
TEST_F(Navigation, TasmStartsOverAtTheFirstError) {
  Press("F4");
  ASSERT_EQ(WentTo(), Went(3, kFirstError));
  Assemble();
  Press("F4");
  EXPECT_EQ(WentTo(), Went(3, kFirstError));
}

// F4 selects editor block 3 ("acall getcc") whole, so typing replaces just that line and leaves
// the other six as they were.
TEST_F(Navigation, TypingReplacesTheLineAndKeepsTheOthers) {
  Press("F4");
  QTest::keyClicks(w.Memo1, QStringLiteral("        acall   putc"));
  EXPECT_EQ(Lines(w.Memo1), (std::vector<QString>{"; greets, then waits", "        .org    0",
                                                  "start:  mov     a,#1", "        acall   putc",
                                                  "#include \"io.inc\"", "        sjmp    nowhere",
                                                  "        .end"}));
}

TEST_F(Navigation, TheLineGoneToShowsInBothPanes) {
  QString source;
  for (int i = 0; i < 300; ++i) source += QStringLiteral("        nop\n");
  w.Memo1->setPlainText(source);
  QString listing;
  for (int i = 0; i < 300; ++i)
    listing += QStringLiteral("0%1   0000 00   nop\n").arg(i + 1, 3, 10, QLatin1Char('0'));
  listing += QStringLiteral("work.asm line 0280: unrecognized instruction.\n");
  w.Memo2->setPlainText(listing);
  Press("F4");
  ASSERT_EQ(WentTo(), Went(279, 300));
  for (const TextPane* pane : {w.Memo1, w.Memo2}) {
    EXPECT_TRUE(pane->viewport()->rect().contains(pane->cursorRect()))
        << pane->objectName().toStdString();
  }
}

struct ClickCase {
  const char* name;
  int resultsLine;  // double-clicked
  int editorLine;   // the editor's line gone to, -1 for none
  int nextError;    // the results line F4 goes to after the double click
};

class DoubleClicks : public Navigation, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(DoubleClicks, GoesToTheLineItNames) {
  const ClickCase& c = GetParam();
  const QString listing = w.Memo2->toPlainText();
  DoubleClick(c.resultsLine);
  if (c.editorLine < 0) {
    EXPECT_EQ(WentTo(), "") << "the editor is left alone";
    EXPECT_FALSE(w.Memo1->textCursor().hasSelection());
  } else {
    EXPECT_EQ(WentTo(), Went(c.editorLine, c.resultsLine));
  }
  EXPECT_EQ(w.Memo2->toPlainText(), listing);
  Press("F4");
  // F4 goes on from the double-clicked results line, not from the last error gone to.
  EXPECT_EQ(SelectedLine(w.Memo2), c.nextError);
}

// Worked rows: block 4 ("0004 ... acall getcc") leads to editor block 3, and because block 4 lies
// past block 3, the next F4 reaches block 12. Block 13 lies past the last error, so F4 wraps to
// block 3. Blocks 9 (an io.inc message), 10 (a '+' line) and 15 (the error count) name no editor
// line.
INSTANTIATE_TEST_SUITE_P(
    Cases, DoubleClicks,
    ::testing::Values(ClickCase{"ErrorMessage", kSecondError, 5, kFirstError},
                      ClickCase{"ListedLine", 1, 1, kFirstError},
                      ClickCase{"ListedLineWithAnError", 4, 3, kSecondError},
                      ClickCase{"ListedLineAfterTheLastError", 13, 5, kFirstError},
                      ClickCase{"MessageOfTheIncludedFile", 9, -1, kFirstError},
                      ClickCase{"ListedLineOfTheIncludedFile", 10, -1, kFirstError},
                      ClickCase{"ErrorCount", 15, -1, kFirstError}),
    RowName);

struct EditedCase {
  const char* name;
  const char* editor;      // the editor's text, changed after "TASM"
  std::vector<int> lines;  // the editor's lines F4 goes to, in turn
};

class EditorChanged : public Navigation, public ::testing::WithParamInterface<EditedCase> {};

// Error lines come from the listing but are applied to the editor's current text and kept within
// its lines. LineCount does not count a final break.
TEST_P(EditorChanged, GoesToTheNumberAllTheSameWithinItsLines) {
  const EditedCase& c = GetParam();
  w.Memo1->setPlainText(QLatin1String(c.editor));
  for (int line : c.lines) {
    Press("F4");
    EXPECT_EQ(QApplication::focusWidget(), w.Memo1);
    EXPECT_EQ(SelectedLine(w.Memo1), line);
  }
}

// Worked rows. "a\nb\nc\nd\ne\n" has 5 lines (0 to 4), so block 3 stays 3 and block 5 becomes 4.
// "a\nb" turns both into 1. Added lines above still give 3 and 5. An empty editor gives 0, which
// SelectedLine accepts because its single block is empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditorChanged,
    ::testing::Values(
        EditedCase{"LinesAddedAbove", "x\ny\n; greets\n.org 0\nstart:\nacall getcc\n", {3, 5}},
        EditedCase{"ShorterThanTheSecondError", "a\nb\nc\nd\ne\n", {3, 4}},
        EditedCase{"ShorterThanBothWithoutFinalBreak", "a\nb", {1, 1}},
        EditedCase{"Empty", "", {0, 0}}),
    RowName);

struct NoListingCase {
  const char* name;
  bool fresh;  // the pane as at start, before any "TASM"
};

class NoListing : public Navigation, public ::testing::WithParamInterface<NoListingCase> {};

// Each row leaves a pane without listing lines: either the text Memo2 holds at start, or the hex
// dump that the Run button puts there after a 40-byte work.bin is written.
TEST_P(NoListing, KeysAndDoubleClicksLeaveTheEditorAlone) {
  if (GetParam().fresh) {
    w.Memo2->setPlainText(QStringLiteral("Results\nCOM2 ok\n"));
  } else {
    WriteBytes(dir_.Path(QStringLiteral("work.bin")), QByteArray(40, '\x02'));
    w.ButtonRun->click();
    ASSERT_EQ(w.Memo2->GetLine(0).left(6), QStringLiteral("0000  "));
  }
  const QString results = w.Memo2->toPlainText();
  w.ButtonOpen->setFocus();
  // Neither key finds an error to go to, so the focus must stay on ButtonOpen.
  for (const char* key : {"F4", "ShiftF4"}) Press(key);
  EXPECT_EQ(QApplication::focusWidget(), w.ButtonOpen);
  // Every line is double-clicked. The clicks move the focus to Memo2, but the editor's cursor must
  // stay at 0 with nothing selected.
  for (int line = 0; line < w.Memo2->LineCount(); ++line) DoubleClick(line);
  EXPECT_EQ(QApplication::focusWidget(), w.Memo2);
  EXPECT_FALSE(w.Memo1->textCursor().hasSelection());
  EXPECT_EQ(w.Memo1->textCursor().position(), 0);
  EXPECT_EQ(w.Memo2->toPlainText(), results);
}

INSTANTIATE_TEST_SUITE_P(Panes, NoListing,
                         ::testing::Values(NoListingCase{"PortStatusAsAtStart", true},
                                           NoListingCase{"UploadDump", false}),
                         RowName);

}  // namespace
