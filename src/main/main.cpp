#include <sys/prctl.h>

#include <QApplication>

#include "FileDialog.h"
#include "TZarn.h"

int main(int argc, char* argv[]) {
  // The line timing waits are lower bounds; the default 50 us timer slack
  // would add to every one of them.
  prctl(PR_SET_TIMERSLACK, 1000UL, 0, 0, 0);
  QApplication application(argc, argv);
  CommonFileDialogs dialogs;
  TZarn window(dialogs);
  window.show();
  application.exec();
  return 0;
}
