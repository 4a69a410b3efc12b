#include "FileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

std::optional<QString> CommonFileDialogs::Ask(FileDialog::Kind kind, const QString& name,
                                              QWidget* owner) {
  QFileDialog dialog(owner);
  dialog.setAcceptMode(kind == FileDialog::Kind::Open ? QFileDialog::AcceptOpen
                                                      : QFileDialog::AcceptSave);
  // Neither the file nor its folder need exist, and nothing asks before a file is replaced.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setSizeGripEnabled(true);
  // A pattern in the name box lists the files that match it.
  if (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'))) {
    dialog.setNameFilter(name);
  }
  if (!name.isEmpty()) dialog.selectFile(name);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first();
}

bool FileDialog::Execute() {
  const std::optional<QString> chosen = dialogs_.Ask(kind_, FileName, owner_);
  if (!chosen) return false;
  FileName = QFileInfo(*chosen).absoluteFilePath();
  // The work files live in the folder of the last file chosen.
  QDir::setCurrent(QFileInfo(FileName).absolutePath());
  return true;
}
