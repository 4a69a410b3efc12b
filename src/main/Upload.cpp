#include <QScrollBar>
#include <cstdint>

#include "ByteToHex.h"
#include "ImageFile.h"
#include "ProgramState.h"
#include "serial/RSCOM.h"
#include "TZarn.h"
#include "TextPane.h"
#include "upload/UploadProtocol.h"
#include "ZarnError.h"

namespace {

constexpr int kBytesPerLine = 16;
constexpr int kMostLinesKept = 260;

// Starts a dump line and returns its index, the pane's last line.
int StartDumpLine(TextPane* pane, const QString& text) {
  pane->AppendLine(QString());
  const int line = pane->LineCount() - 1;
  pane->ReplaceLine(line, text);
  return line;
}

constexpr const char* kDeviceGone = "the device went away (unplugged, or the line hung up).";

// Lets the user watch the dump grow. A synchronous repaint takes no input
// and runs no other handler, as the message loop would.
void ShowDumpSoFar(TextPane* pane) {
  QScrollBar* bar = pane->verticalScrollBar();
  bar->setValue(bar->maximum());
  pane->viewport()->repaint();
  bar->repaint();
}

class WorkImage : public upload::Image {
 public:
  bool Open() override { return file_.Open(QStringLiteral("work.bin")) == 0; }
  bool AtEnd() override { return file_.AtEnd(); }
  std::uint8_t Read() override { return file_.Read(); }
  void Close() override { file_.Close(); }

 private:
  ImageFile file_;
};

}  // namespace

void TZarn::ButtonRunClick(QObject*) {
  const int port = SelectedPort == 1 ? 1 : 2;
  if (!OpenPortNoting(port, port == 1 ? "COM1:9600,N,8,2" : "COM2:9600,N,8,2")) {
    ClosePort();
    throw ZarnError(RunError(port, OpenFailureReason(port)));
  }

  int line = 0;
  upload::Dump dump;
  dump.started = [&] {
    Memo2->ClearText();
    line = StartDumpLine(Memo2, QStringLiteral("0000 "));
  };
  dump.byteRead = [&](std::uint8_t byte) {
    Memo2->ReplaceLine(line, Memo2->GetLine(line) + QLatin1Char(' ') + ByteToHex(byte));
  };
  dump.byteSent = [&](std::uint16_t sent) {
    if (sent % kBytesPerLine != 0) return;
    if (Memo2->LineCount() > kMostLinesKept) Memo2->ClearText();
    line = StartDumpLine(Memo2, ByteToHex(sent / 256) + ByteToHex(sent % 256) + QLatin1Char(' '));
    ShowDumpSoFar(Memo2);
  };

  WorkImage image;
  if (upload::Run(image, dump) == upload::Outcome::DeviceGone) {
    throw ZarnError(RunError(port, QLatin1String(kDeviceGone)));
  }
}
