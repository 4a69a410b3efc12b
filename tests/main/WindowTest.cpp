/*
 * Tests the main window as TestProgram builds it over a fake serial port. The tests cover how the
 * controls are laid out and scaled with the font's text height, that only the checked radio button
 * is a tab stop, and how start-up probes COM2 and then COM1. They also cover port selection with
 * its fallback and hint text, and the error box RunGuarded shows for an escaping exception. Most
 * tests build their own TestProgram from a set of present ports and drive the window with QTest
 * clicks and keys. They then check widget state, the SelectedPort variable and the calls recorded
 * by the fake port. Parameterised suites read their rows from plain structs; PrintTo and RowName
 * name each row.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>

#include "main/FormLayout.h"
#include "main/HandlerGuard.h"
#include "ModalBoxCatcher.h"
#include "main/ProgramState.h"
#include "QtPrinters.h"
#include "main/TZarn.h"
#include "TestProgram.h"
#include "main/TextPane.h"
#include "main/ZarnError.h"
#include "TableRows.h"

namespace {

using Calls = std::vector<std::string>;

// Checks object names, captions, scaled geometry and tab order for every control, then changes the
// font to show that positions and the window size follow the new text height while both panes keep
// their own font.
TEST(Window, LayoutCaptionsAndFirstTexts) {
  // Only COM2 is present, so start-up leaves COM2 checked and COM1 unchecked, which the tab-stop
  // check below relies on.
  TestProgram program({"COM2"});
  TZarn& w = *program.window;
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Morvane Zarn"));
  // The height of the window font's text line is the scale that ScaledRect applies to each
  // designed rectangle.
  const int textHeight = QFontMetrics(w.font()).height();
  // The rows are in tab order, because the loop checks that each tab stop follows the one before
  // it in the focus chain; Memo1 and Memo2 have no caption, so their caption is null and is never
  // read.
  const struct {
    QWidget* control;
    const char* name;
    const char* caption;
    QRect designed;
  } controls[] = {
      {w.ButtonOpen, "ButtonOpen", "Open", {8, 8, 65, 25}},
      {w.ButtonSave, "ButtonSave", "Save", {80, 8, 65, 25}},
      {w.ButtonSaveAs, "ButtonSaveAs", "Save as", {152, 8, 65, 25}},
      {w.ButtonCompile, "ButtonCompile", "TASM", {224, 8, 65, 25}},
      {w.ButtonRun, "ButtonRun", "Run", {296, 8, 65, 25}},
      {w.RadioButtonCOM1, "RadioButtonCOM1", "COM1", {400, 16, 73, 9}},
      {w.RadioButtonCOM2, "RadioButtonCOM2", "COM2", {464, 16, 65, 9}},
      {w.Memo1, "Memo1", nullptr, {8, 48, 297, 369}},
      {w.Memo2, "Memo2", nullptr, {312, 48, 433, 369}},
  };
  w.show();
  // Resizing to a size larger than the design comes before the geometry checks, so equal
  // rectangles show that the controls keep their scaled place and do not stretch with the window.
  w.resize(1200, 900);
  QWidget* previous = nullptr;
  for (const auto& c : controls) {
    EXPECT_EQ(w.findChild<QWidget*>(QLatin1String(c.name)), c.control) << c.name;
    EXPECT_EQ(c.control->geometry(), ScaledRect(c.designed, textHeight)) << c.name;
    if (auto* button = qobject_cast<QAbstractButton*>(c.control)) {
      EXPECT_EQ(button->text(), QLatin1String(c.caption)) << c.name;
    }
    // A control without Qt::TabFocus is skipped and is not made the previous stop, so the walk
    // from ButtonRun goes straight on to RadioButtonCOM2.
    if ((c.control->focusPolicy() & Qt::TabFocus) == 0) {
      EXPECT_EQ(c.control, w.RadioButtonCOM1)
          << c.name << ": only the unchecked radio button is no tab stop";
      continue;
    }
    if (previous != nullptr) {
      // Widgets that take no tab focus, such as the unchecked radio button, are stepped over, so
      // the next real tab stop must be this control.
      QWidget* next = previous->nextInFocusChain();
      while ((next->focusPolicy() & Qt::TabFocus) == 0) next = next->nextInFocusChain();
      EXPECT_EQ(next, c.control) << "tab order at " << c.name;
    }
    previous = c.control;
  }
  // Another text height, as other fonts give.
  QFont larger = w.font();
  // A 22-pixel font gives a text height other than the default; the ASSERT_NE stops the test if it
  // does not, since equal heights would make the second pass prove nothing.
  larger.setPixelSize(22);
  w.setFont(larger);
  const int largerHeight = QFontMetrics(w.font()).height();
  ASSERT_NE(largerHeight, textHeight);
  for (const auto& c : controls) {
    EXPECT_EQ(c.control->geometry(), ScaledRect(c.designed, largerHeight)) << c.name;
  }
  // The window itself is resized from its designed 750×420 by the same rule as the controls.
  EXPECT_EQ(w.size(), ScaledRect({0, 0, 750, 420}, largerHeight).size());
  EXPECT_FALSE(w.RadioButtonCOM1->isChecked());
  EXPECT_TRUE(w.RadioButtonCOM2->isChecked());
  // Both panes start with one line of text ended by CR LF.
  EXPECT_EQ(w.Memo1->Text(), QStringLiteral("Editor\r\n"));
  EXPECT_EQ(w.Memo2->Text(), QStringLiteral("Results\r\n"));
  for (TextPane* pane : {w.Memo1, w.Memo2}) {
    // The panes keep a 13-pixel font even after the window font became 22 pixels, so they do not
    // inherit the window font.
    EXPECT_EQ(pane->font().pixelSize(), 13);
    EXPECT_EQ(pane->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_TRUE(pane->tabChangesFocus());
    EXPECT_FALSE(pane->isReadOnly());
    EXPECT_EQ(pane->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(pane->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  }
}

// A row of TabOrder: its name, and whether COM1 is clicked to make it the checked button.
struct TabCase {
  const char* name;
  bool com1Checked;
};

// Lets gtest print a row by its name alone in failure output.
void PrintTo(const TabCase& row, std::ostream* out) { *out << row.name; }

class TabOrder : public ::testing::TestWithParam<TabCase> {};

// Both ports are present, so a click on COM1 succeeds and leaves it checked.
TEST_P(TabOrder, OnlyTheCheckedRadioButtonIsATabStop) {
  TestProgram program({"COM1", "COM2"});
  TZarn& w = *program.window;
  w.show();
  // The window must be active for the key clicks below to move the keyboard focus.
  QApplication::setActiveWindow(&w);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  // Start-up checks COM2, so only the COM1 row needs a click to change the checked button.
  if (GetParam().com1Checked) QTest::mouseClick(w.RadioButtonCOM1, Qt::LeftButton);
  QRadioButton* checked = GetParam().com1Checked ? w.RadioButtonCOM1 : w.RadioButtonCOM2;
  ASSERT_TRUE(checked->isChecked());

  // Focus starts on ButtonRun, the last tab stop before the radio buttons.
  w.ButtonRun->setFocus(Qt::TabFocusReason);
  const struct {
    Qt::Key key;
    QWidget* reached;
  } presses[] = {{Qt::Key_Tab, checked},
                 {Qt::Key_Tab, w.Memo1},
                 {Qt::Key_Backtab, checked},
                 {Qt::Key_Backtab, w.ButtonRun}};
  for (const auto& press : presses) {
    // Each key goes to whatever widget has the focus now, so each step moves on from where the
    // last one ended: Tab reaches the checked button and then Memo1, and Backtab returns the same
    // way.
    QTest::keyClick(QApplication::focusWidget(), press.key);
    EXPECT_EQ(QApplication::focusWidget(), press.reached)
        << (press.reached != nullptr ? press.reached->objectName().toStdString() : "");
  }
}

// One row keeps the checked button from start-up (COM2); the other clicks COM1 first.
INSTANTIATE_TEST_SUITE_P(Radios, TabOrder,
                         ::testing::Values(TabCase{"Com2Checked", false},
                                           TabCase{"Com1Checked", true}),
                         RowName);

// Needs the fonts that tools/install-deps installs: the window then looks
// as in docs/zarn.png.
TEST(Window, FacesAndSizeAsInThePicture) {
  TestProgram program({"COM2"});
  TZarn& w = *program.window;
  // A font counts as monospaced when 'i' and 'W' have the same advance; in a proportional face
  // they differ.
  const auto monospaced = [](const QFont& font) {
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(QLatin1Char('i')) ==
           metrics.horizontalAdvance(QLatin1Char('W'));
  };
  EXPECT_FALSE(monospaced(w.font())) << QFontInfo(w.font()).family().toStdString();
  // At the design text height, the window's designed size below is also its actual size, with no
  // scaling.
  EXPECT_EQ(QFontMetrics(w.font()).height(), kDesignTextHeight);
  EXPECT_EQ(w.size(), QSize(750, 420));
  for (TextPane* pane : {w.Memo1, w.Memo2}) {
    EXPECT_TRUE(monospaced(pane->font())) << QFontInfo(pane->font()).family().toStdString();
    // Each pane line is 15 pixels high.
    EXPECT_EQ(QFontMetrics(pane->font()).height(), 15);
  }
  // A full line of the upload's dump shows all sixteen bytes.
  w.show();
  // An address and 16 bytes, each shown as " FF": 5 + 16 × 3 = 53 characters, which must fit in
  // Memo2 without wrapping or scrolling.
  const QString dumpLine = QStringLiteral("0000 ") + QStringLiteral(" FF").repeated(16);
  // The usable width is the viewport width less the document margin.
  const int room =
      w.Memo2->viewport()->width() - static_cast<int>(w.Memo2->document()->documentMargin());
  EXPECT_LE(QFontMetrics(w.Memo2->font()).horizontalAdvance(dumpLine), room);
  // The window must have an icon that renders at 32×32.
  EXPECT_FALSE(w.windowIcon().pixmap(32, 32).isNull());
}

// ScaledRect multiplies each value by the text height over 13 and rounds to the nearest integer.
// At 13 the rectangle is unchanged. At 26 every value doubles. At 16, 400 becomes 492.3 → 492, 16
// becomes 19.7 → 20, 73 becomes 89.8 → 90, and 9 becomes 11.1 → 11.
TEST(Window, LayoutScalesWithTheTextHeight) {
  EXPECT_EQ(ScaledRect({8, 48, 297, 369}, 13), QRect(8, 48, 297, 369));
  EXPECT_EQ(ScaledRect({8, 48, 297, 369}, 26), QRect(16, 96, 594, 738));
  EXPECT_EQ(ScaledRect({400, 16, 73, 9}, 16), QRect(492, 20, 90, 11));
}

// One start-up outcome: the ports present, which radio button ends up checked, the SelectedPort
// value, the lines Memo2 shows, and the open, settings and close calls made on the fake port in
// order.
struct StartCase {
  const char* name;
  std::set<std::string> ports;
  bool com1Checked;
  int selectedPort;
  std::vector<QString> results;
  Calls portCalls;
};

class Startup : public ::testing::TestWithParam<StartCase> {};

TEST_P(Startup, ProbesThePortsAsDesigned) {
  const StartCase& c = GetParam();
  TestProgram program(c.ports);
  TZarn& w = *program.window;
  EXPECT_EQ(w.RadioButtonCOM1->isChecked(), c.com1Checked);
  EXPECT_EQ(w.RadioButtonCOM2->isChecked(), !c.com1Checked);
  EXPECT_EQ(SelectedPort, c.selectedPort);
  EXPECT_EQ(Lines(w.Memo2), c.results);
  EXPECT_EQ(program.fakes.port.CallsLike({"open", "settings", "close"}), c.portCalls);
  // Every port that the probing opened must be closed again once start-up ends.
  EXPECT_EQ(program.fakes.port.OpenHandles(), 0u) << "start-up leaves no port open";
}

// COM2 is tried first at 19200. If it is refused, COM1 is tried at 9600 and then again at 19200.
// With only COM1 present, COM1 ends up checked with SelectedPort 1 and "COM1 ok". With no port
// present, COM1 is still checked but SelectedPort stays 2 and Memo2 shows "COM1 error".
INSTANTIATE_TEST_SUITE_P(
    OutcomeTable, Startup,
    ::testing::Values(StartCase{"Com2Present",
                                {"COM2"},
                                false,
                                2,
                                {"Results"},
                                {"open COM2", "settings 19200 N 8 2", "close COM2"}},
                      StartCase{"OnlyCom1Present",
                                {"COM1"},
                                true,
                                1,
                                {"Results", "COM1 ok"},
                                {"open COM2", "settings refused", "close refused", "open COM1",
                                 "settings 9600 N 8 2", "close COM1", "open COM1",
                                 "settings 19200 N 8 2", "close COM1"}},
                      StartCase{"NeitherPresent",
                                {},
                                true,
                                2,
                                {"Results", "COM1 error"},
                                {"open COM2", "settings refused", "close refused", "open COM1",
                                 "settings refused", "close refused", "open COM1",
                                 "settings refused", "close refused"}}),
    RowName);

TEST(Startup, StartsTheClock) {
  // The second argument starts the fake time far from zero, so an ElapsedMs below one millisecond
  // shows that start-up restarted the clock.
  TestProgram program({"COM2"}, 3600000000000);
  EXPECT_LT(ElapsedMs(), 1.0) << "a clock never started would read about 3 million ms";
}

struct SelectCase {
  const char* name;
  bool clickCom1;
  std::set<std::string> ports;
  int selectedPort;
  const char* status;
};

class PortSelection : public ::testing::TestWithParam<SelectCase> {};

TEST_P(PortSelection, TestsThePortAndFallsBack) {
  const SelectCase& c = GetParam();
  // Both ports are present at start-up, so COM2 is checked and COM1 can be clicked as a change.
  TestProgram program({"COM2", "COM1"});
  TZarn& w = *program.window;
  w.show();
  // For the COM2 rows, COM1 is checked first so that the click on COM2 below is a real change.
  if (!c.clickCom1) QTest::mouseClick(w.RadioButtonCOM1, Qt::LeftButton);
  // The present ports are swapped and the call log is emptied only now, so only the calls of the
  // tested click count.
  program.fakes.port.present = c.ports;
  program.fakes.port.calls.clear();

  QRadioButton* chosen = c.clickCom1 ? w.RadioButtonCOM1 : w.RadioButtonCOM2;
  QTest::mouseClick(chosen, Qt::LeftButton);
  EXPECT_EQ(SelectedPort, c.selectedPort);
  EXPECT_EQ(w.Memo2->GetLine(1), QLatin1String(c.status));
  EXPECT_EQ(w.Memo2->GetLine(0), QStringLiteral("Results"));
  EXPECT_TRUE(chosen->isChecked()) << "the handler never changes the checked button";
  const std::string mode = c.clickCom1 ? "COM1" : "COM2";
  // The first open call must be for the port of the clicked button, whatever the fallback tries
  // after it.
  EXPECT_EQ(program.fakes.port.CallsLike({"open", "settings 9"}).front(), "open " + mode);
  EXPECT_EQ(program.fakes.port.OpenHandles(), 0u);

  program.fakes.port.calls.clear();
  // A click on the button that is already checked must trigger no port test and must leave the
  // port as it was.
  QTest::mouseClick(chosen, Qt::LeftButton);
  EXPECT_TRUE(program.fakes.port.calls.empty()) << "choosing the checked button runs nothing";
  EXPECT_EQ(SelectedPort, c.selectedPort);
}

// A failed test falls back to the other port: clicking COM1 with only COM2 present leaves
// SelectedPort at 2, shows "COM1 error", and still leaves COM1 checked.
INSTANTIATE_TEST_SUITE_P(Transitions, PortSelection,
                         ::testing::Values(SelectCase{"Com1Opens", true, {"COM1"}, 1, "COM1 ok"},
                                           SelectCase{"Com1Fails", true, {"COM2"}, 2, "COM1 error"},
                                           SelectCase{"Com2Opens", false, {"COM2"}, 2, "COM2 ok"},
                                           SelectCase{
                                               "Com2Fails", false, {"COM1"}, 1, "COM2 error"}),
                         RowName);

TEST(PortSelection, WithoutALine1TheStatusIsLostButThePortIsStillSet) {
  const struct {
    const char* name;
    std::set<std::string> ports;
    int selectedPort;
  } cases[] = {{"Com1Opens", {"COM1"}, 1}, {"Com1Fails", {}, 2}};
  for (const auto& c : cases) {
    TestProgram program({"COM2"});
    TZarn& w = *program.window;
    w.show();
    w.Memo2->ClearText();
    program.fakes.port.present = c.ports;
    program.fakes.port.calls.clear();
    QTest::mouseClick(w.RadioButtonCOM1, Qt::LeftButton);
    EXPECT_EQ(w.Memo2->Text(), QString()) << c.name;
    EXPECT_EQ(SelectedPort, c.selectedPort) << c.name;
    EXPECT_EQ(program.fakes.port.CallsLike({"open"}), Calls{"open COM1"}) << c.name;
    EXPECT_EQ(program.fakes.port.OpenHandles(), 0u) << c.name;
  }
}

TEST(PortSelection, HintNamesTheDeviceAndWhyTheLastTestFailed) {
  TestProgram program({"COM2"});
  TZarn& w = *program.window;
  // A hint names the port and its device node; a port with no device says so.
  EXPECT_EQ(w.PortHint(2), QStringLiteral("COM2: /dev/fakeCOM2"));
  EXPECT_EQ(w.PortHint(1), QStringLiteral("COM1: no serial device stands for this port now."));
  const struct {
    serial::OpenFailure failure;
    const char* reason;
  } cases[] = {
      {serial::OpenFailure::NoDevice, "no such device"},
      {serial::OpenFailure::PermissionDenied, "dialout group"},
      {serial::OpenFailure::InUse, "in use by another program"},
      {serial::OpenFailure::Other, "could not be opened"},
  };
  w.show();
  for (const auto& c : cases) {
    // The fake fails an absent COM1 with this reason, which the COM1 hint must then explain.
    program.fakes.port.absentFailure = c.failure;
    QTest::mouseClick(w.RadioButtonCOM1, Qt::LeftButton);
    EXPECT_TRUE(w.PortHint(1).contains(QLatin1String(c.reason))) << w.PortHint(1).toStdString();
    // Going back to COM2 means the next COM1 click is a change again, since clicking the checked
    // button runs nothing; COM2 opened, so its hint mentions no failure.
    QTest::mouseClick(w.RadioButtonCOM2, Qt::LeftButton);
    EXPECT_FALSE(w.PortHint(2).contains(QLatin1String("failed")));
  }
  // A node that is not the dialout group's: joining it would not help.
  program.fakes.port.devices["COM1"] = "/dev/null";
  program.fakes.port.absentFailure = serial::OpenFailure::PermissionDenied;
  QTest::mouseClick(w.RadioButtonCOM1, Qt::LeftButton);
  EXPECT_TRUE(w.PortHint(1).contains(QLatin1String("/dev/null belongs to root:root")))
      << w.PortHint(1).toStdString();
  EXPECT_FALSE(w.PortHint(1).contains(QLatin1String("adduser")));
}

// A full stop is added after a final letter (non-ASCII ones too), digit or slash. A message that
// ends in a space, full stop, '!', ',', '-' or ')' is left as it is, and so is the empty string.
TEST(ErrorBox, FullStopRule) {
  const struct {
    const char* message;
    const char* shown;
  } cases[] = {
      {"", ""},
      {"Datei work.lst kann nicht geöffnet werden", "Datei work.lst kann nicht geöffnet werden."},
      {"Stream-Write-Fehler", "Stream-Write-Fehler."},
      {"Ends in a stop.", "Ends in a stop."},
      {"E/A-Fehler 9", "E/A-Fehler 9."},
      {"path/", "path/."},
      {"Kapazität", "Kapazität."},
      {"blank ", "blank "},
      {"bang!", "bang!"},
      {"comma,", "comma,"},
      {"dash-", "dash-"},
      {"(paren)", "(paren)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WithFullStop(QString::fromUtf8(c.message)), QString::fromUtf8(c.shown)) << c.message;
  }
}

// The title is the file name without its folder and from its first dot onwards, with the first
// letter in upper case and the rest in lower case: "ZARN.EXE" gives "Zarn", "my.tool.exe" gives
// "My".
TEST(ErrorBox, TitleFromTheProgramFile) {
  const struct {
    const char* file;
    const char* title;
  } cases[] = {
      {"/usr/local/bin/zarn", "Zarn"},
      {"Zarn.exe", "Zarn"},
      {"ZARN.EXE", "Zarn"},
      {"my.tool.exe", "My"},
      {"/opt/x/main_tests", "Main_tests"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TitleFromProgramFile(QLatin1String(c.file)), QLatin1String(c.title)) << c.file;
  }
}

// Each RunGuarded call catches the exception of its lambda and shows it in a modal box, which
// ModalBoxCatcher records instead of showing.
TEST(ErrorBox, EscapingErrorIsShownAndTheRestOfTheHandlerSkipped) {
  TestProgram program({"COM2"});
  TZarn* owner = program.window.get();
  ModalBoxCatcher catcher;
  bool rest = false;
  // The throw ends the lambda, so the statement after it never runs and rest stays false.
  RunGuarded(owner, [&] {
    throw ZarnError(QStringLiteral("Datei work.lst kann nicht geöffnet werden"));
    rest = true;
  });
  RunGuarded(owner, [] { throw std::runtime_error("plain"); });
  // Running out of memory shows a fixed German message rather than the text of the exception.
  RunGuarded(owner, [] { throw std::bad_alloc(); });
  bool ranAfter = false;
  // A guarded call after the three failures still runs, so none of them ended the program.
  RunGuarded(owner, [&] { ranAfter = true; });
  EXPECT_FALSE(rest);
  EXPECT_TRUE(ranAfter) << "the program goes on after running out of memory";
  // Three boxes, one for each throw; the call that did not throw shows none.
  ASSERT_EQ(catcher.boxes.size(), 3u);
  EXPECT_EQ(catcher.boxes[0].owner, owner);
  EXPECT_EQ(catcher.boxes[0].text, QStringLiteral("Datei work.lst kann nicht geöffnet werden."));
  // Each box is owned by the window, titled from the program file, shows a critical icon and
  // offers only OK.
  EXPECT_EQ(catcher.boxes[0].title, TitleFromProgramFile(QCoreApplication::applicationFilePath()));
  EXPECT_EQ(catcher.boxes[0].icon, QMessageBox::Critical);
  EXPECT_EQ(catcher.boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  EXPECT_EQ(catcher.boxes[1].text, QStringLiteral("plain."));
  EXPECT_EQ(catcher.boxes[2].text, QStringLiteral("Zu wenig Arbeitsspeicher."));
}

TEST(ErrorBox, CtrlCCopiesTitleAndText) {
  TestProgram program({"COM2"});
  program.window->show();
  ModalBoxCatcher catcher(true);
  RunGuarded(program.window.get(), [] { throw ZarnError(QStringLiteral("Stream-Write-Fehler")); });
  ASSERT_EQ(catcher.boxes.size(), 1u);
  const QString rule = QStringLiteral("---------------------------\n");
  // The copied text puts a dashed rule around the title, around the message (with its full stop
  // added) and around the OK button caption, each followed by a newline.
  EXPECT_EQ(catcher.boxes[0].copied, rule + catcher.boxes[0].title + "\n" + rule +
                                         "Stream-Write-Fehler.\n" + rule + "OK\n" + rule);
}

}  // namespace
