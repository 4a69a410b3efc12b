/*
 * Formats each error as the file, " line ", the line number in four digits and the message, then
 * appends it to both the listing and the console and counts it. Later only queues a message; Flush
 * passes the queue through Error at the location current then, and empties it.
 */
#include "Diagnostics.h"

#include "Text.h"

namespace tasm {

void Diagnostics::Emit(std::string_view file, int line, std::string_view message) {
  std::string text(file);
  text += " line ";
  text += Decimal(line, 4);
  text += ": ";
  text += message;
  text += '\n';
  listing_.Append(text);
  console_ += text;
  ++count_;
}

void Diagnostics::Error(std::string_view message) {
  Emit(file_ ? std::string_view(*file_) : std::string_view(), line_, message);
}

void Diagnostics::Flush() {
  for (const std::string& message : later_) Error(message);
  later_.clear();
}

void Diagnostics::ErrorWithoutFile(int line, std::string_view message) { Emit({}, line, message); }

}  // namespace tasm
