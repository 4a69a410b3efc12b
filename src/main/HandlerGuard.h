#pragma once

#include <QString>
#include <functional>

class QObject;
class QWidget;

// What happens to the user's clicks and keys that came in while a handler
// blocked the window.
enum class InputMeanwhile { Kept, Dropped };

// Runs one handler. An exception that escapes it ends the handler and is
// shown in the error box over owner; the program goes on. With Dropped,
// input that came in meanwhile is thrown away before any box shows; a
// request to close the window still takes effect.
void RunGuarded(QWidget* owner, const std::function<void()>& handler,
                InputMeanwhile input = InputMeanwhile::Kept);

// Binds a form's handler, with the control that raises the event, to a
// slot that runs it guarded.
template <typename Form>
auto Guarded(Form* form, void (Form::*handler)(QObject*), QObject* sender,
             InputMeanwhile input = InputMeanwhile::Kept) {
  return [form, handler, sender, input] {
    RunGuarded(
        form, [&] { (form->*handler)(sender); }, input);
  };
}

// The modal error box over owner: the message with its full stop, the
// program's title, an OK button and the stop icon. Ctrl+C copies it as text.
void ShowErrorBox(QWidget* owner, const QString& message);

// What Ctrl+C puts on the clipboard for an error box.
QString ErrorBoxAsText(const QString& title, const QString& text);

// A full stop is added unless the message is empty or ends in "." or a
// character that sorts before it.
QString WithFullStop(const QString& message);

// The program file's name without folder, cut at its first ".", with
// the first letter upper-case and the others lower-case.
QString TitleFromProgramFile(const QString& programFile);
