#include <sys/prctl.h>

#include <QApplication>

#include "FileDialog.h"
#include "serial/PosixSerialPlatform.h"
#include "serial/SerialSeams.h"
#include "TZarn.h"

int main(int argc, char* argv[]) {
  // The line timing waits are lower bounds; the default 50 us timer slack
  // would add to every one of them.
  prctl(PR_SET_TIMERSLACK, 1000UL, 0, 0, 0);
  serial::PosixSerialPlatform ports;
  serial::PosixCounter counter;
  serial::UsePlatform(&ports);
  serial::UseCounter(&counter);
  QApplication application(argc, argv);
  CommonFileDialogs dialogs;
  TZarn window(dialogs);
  window.show();
  application.exec();
  return 0;
}
