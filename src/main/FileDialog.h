#pragma once

#include <QString>
#include <optional>

class FileDialogs;
class QWidget;

// A common file dialog that holds a file name: set it before Execute and
// read it afterwards. Confirmed, it is the chosen file's full path;
// cancelled, it keeps the name that was set.
class FileDialog {
 public:
  enum class Kind { Open, Save };

  FileDialog(Kind kind, FileDialogs& dialogs, QWidget* owner)
      : kind_(kind), dialogs_(dialogs), owner_(owner) {}

  // Shows the dialog and waits; true when the user confirmed. A confirmed
  // dialog moves the process's current directory to the chosen file's folder.
  bool Execute();

  Kind DialogKind() const { return kind_; }

  QString FileName;

 private:
  Kind kind_;
  FileDialogs& dialogs_;
  QWidget* owner_;
};

// Where the file dialogs meet the user: the common dialogs in the program,
// a script in tests.
class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // Shows a dialog of the kind over owner, opening with name; the path the
  // user chose, or nothing for a cancel.
  virtual std::optional<QString> Ask(FileDialog::Kind kind, const QString& name,
                                     QWidget* owner) = 0;
};

// The toolkit's common file dialogs.
class CommonFileDialogs : public FileDialogs {
 public:
  std::optional<QString> Ask(FileDialog::Kind kind, const QString& name, QWidget* owner) override;
};
