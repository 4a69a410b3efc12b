#pragma once

#include <QString>
#include <deque>
#include <optional>
#include <vector>

#include "main/FileDialog.h"

// The user at the file dialogs, played from a script: each dialog is
// recorded and takes the next answer; nothing, or no answer left, cancels.
class ScriptedFileDialogs : public FileDialogs {
 public:
  struct Asked {
    FileDialog::Kind kind;
    QString name;
    const QWidget* owner;
  };

  std::optional<QString> Ask(FileDialog::Kind kind, const QString& name, QWidget* owner) override {
    asked.push_back({kind, name, owner});
    if (answers.empty()) return std::nullopt;
    const bool confirmed = answers.front().has_value();
    const QString path = answers.front().value_or(QString());
    answers.pop_front();
    if (!confirmed) return std::nullopt;
    return path;
  }

  std::deque<std::optional<QString>> answers;
  std::vector<Asked> asked;
};
