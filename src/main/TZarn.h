#pragma once

#include <QRect>
#include <QWidget>
#include <array>
#include <utility>
#include <vector>

#include "serial/SerialPlatform.h"

class FileDialog;
class FileDialogs;
class QPushButton;
class QRadioButton;
class QShortcut;
class TextPane;

// The main window.
class TZarn : public QWidget {
  Q_OBJECT

 public:
  // dialogs: where the file dialogs ask the user; it outlives the window.
  explicit TZarn(FileDialogs& dialogs, QWidget* parent = nullptr);
  ~TZarn() override;

  QPushButton* ButtonOpen;
  QPushButton* ButtonSave;
  QPushButton* ButtonSaveAs;
  QPushButton* ButtonCompile;
  QPushButton* ButtonRun;
  QRadioButton* RadioButtonCOM1;
  QRadioButton* RadioButtonCOM2;
  TextPane* Memo1;
  TextPane* Memo2;
  FileDialog* OpenDialog1;
  FileDialog* SaveDialog1;
  QShortcut* ShortcutNextError;      // F4
  QShortcut* ShortcutPreviousError;  // Shift+F4

  void ButtonOpenClick(QObject* Sender);
  void FormCreate(QObject* Sender);
  void RadioButtonCOM1Click(QObject* Sender);
  void RadioButtonCOM2Click(QObject* Sender);
  void ButtonRunClick(QObject* Sender);
  void ButtonCompileClick(QObject* Sender);
  void ButtonSaveAsClick(QObject* Sender);
  void ButtonSaveClick(QObject* Sender);
  void ShortcutNextErrorActivated(QObject* Sender);
  void ShortcutPreviousErrorActivated(QObject* Sender);
  void Memo2DblClick(QObject* Sender);

  // What a port's radio button tells on hovering: the device it stands
  // for now and, after a failed test, why it failed.
  QString PortHint(int port) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void CreateControls(FileDialogs& dialogs);
  // Positions and sizes follow the window's text height, also when its
  // font changes.
  void PlaceControls();
  void ConnectHandlers();
  // OpenPort, remembering for the port's hint why it failed.
  bool OpenPortNoting(int port, const char* mode);
  // Selects a port, test-opens it and tells the outcome on the status line.
  void TestPort(int port);
  // Only the checked radio button is a tab stop.
  void KeepTabStopOnChecked();
  // The text of "Run"'s error box for the port it used: the status text,
  // why the port failed, and why it is not the checked one.
  QString RunError(int port, const QString& reason) const;
  // Why the latest open of the port failed, in plain words.
  QString OpenFailureReason(int port) const;

  // Selects in the editor the line of the error message after (step 1) or
  // before (step -1) the last one gone to, the first or last one after that.
  void GoToError(int step);
  // Selects a source line in the editor, which takes the focus, and the
  // results pane's line that named it.
  void GoToSourceLine(int resultsLine, int sourceLine);

  std::vector<std::pair<QWidget*, QRect>> placements_;  // designed at kDesignTextHeight
  int placedAt_ = 0;                                    // the text height placed for
  std::array<serial::OpenFailure, 2> lastFailure_{};
  std::array<bool, 2> lastTestFailed_{};
  // The results pane's line last gone to; -1 after a listing was loaded.
  int lastGoneTo_ = -1;
};
