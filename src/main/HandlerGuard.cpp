#include "HandlerGuard.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMessageBox>
#include <QKeyEvent>
#include <new>
#include <optional>

#include "QueuedInput.h"
#include "ZarnError.h"

void RunGuarded(QWidget* owner, const std::function<void()>& handler, InputMeanwhile input) {
  std::optional<QString> failure;
  try {
    handler();
  } catch (const std::bad_alloc&) {
    failure = QStringLiteral("Zu wenig Arbeitsspeicher");
  } catch (const ZarnError& error) {
    failure = error.Message();
  } catch (const std::exception& error) {
    failure = QString::fromUtf8(error.what());
  } catch (...) {
    failure = QStringLiteral("Unbekannter Fehler");
  }
  // Before the box, so that a key typed meanwhile cannot answer it.
  if (input == InputMeanwhile::Dropped) DropQueuedInput();
  if (failure) ShowErrorBox(owner, *failure);
}

namespace {

// Ctrl+C copies the box as text, as message boxes do on Windows.
class ErrorBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->matches(QKeySequence::Copy)) {
      QGuiApplication::clipboard()->setText(ErrorBoxAsText(windowTitle(), text()));
      return;
    }
    QMessageBox::keyPressEvent(event);
  }
};

}  // namespace

void ShowErrorBox(QWidget* owner, const QString& message) {
  ErrorBox box(QMessageBox::Critical, TitleFromProgramFile(QCoreApplication::applicationFilePath()),
               WithFullStop(message), QMessageBox::Ok, owner);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

QString ErrorBoxAsText(const QString& title, const QString& text) {
  const QString rule = QStringLiteral("---------------------------\n");
  return rule + title + QLatin1Char('\n') + rule + text + QLatin1Char('\n') + rule +
         QStringLiteral("OK\n") + rule;
}

QString WithFullStop(const QString& message) {
  if (message.isEmpty() || message.back() <= QLatin1Char('.')) return message;
  return message + QLatin1Char('.');
}

QString TitleFromProgramFile(const QString& programFile) {
  const QString name = QFileInfo(programFile).fileName();
  QString title = name.left(name.indexOf(QLatin1Char('.'))).toLower();
  if (!title.isEmpty()) title[0] = title[0].toUpper();
  return title;
}
