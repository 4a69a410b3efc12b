// Prints what the results pane costs: the dump's line update and loading a listing.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "../Figures.h"
#include "main/TextPane.h"

namespace {

using bench::Clock;
using bench::Ms;
using bench::Percentile;

// Fills a pane with 261 identical dump rows, then times reading and rewriting the last row. It
// does 20,000 pairs a run over five runs and prints the median microseconds per pair.
void ReplaceAndGetOnTheResultsPane() {
  TextPane pane;
  for (int i = 0; i < 261; ++i) {
    pane.AppendLine(QStringLiteral("0000  00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F"));
  }
  const int line = pane.LineCount() - 1;
  const int rounds = 20000;
  std::vector<double> perPair;
  for (int run = 0; run < 5; ++run) {
    // Resetting the row before each run means every run starts from the same five characters.
    pane.ReplaceLine(line, QStringLiteral("1040 "));
    const auto start = Clock::now();
    for (int i = 0; i < rounds; ++i) {
      // The row grows by " AB" until it is 53 characters long. After that, left(50) drops the
      // previous " AB", so each later pair handles a row of the same length.
      pane.ReplaceLine(line, pane.GetLine(line).left(50) + QStringLiteral(" AB"));
    }
    // Milliseconds times 1000 over 20,000 rounds gives microseconds per pair: 40 ms gives 2 us.
    perPair.push_back(Ms(Clock::now() - start) * 1000.0 / rounds);
  }
  std::printf("ReplaceLine + GetLine on a 261-line pane: median %.2f us per pair\n",
              Percentile(perPair, 0.5));
}

// Writes one listing line repeated to about 5 MiB in a temporary folder, then times LoadText of
// that file into a newly made pane, five times.
void LoadListing() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("work.lst"));
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  const QByteArray line = "0042   0012 75 89 21          mov  TMOD,#21h       ; timer 1 mode 2\r\n";
  // Integer division keeps only whole lines, so the file falls short of 5 MiB by less than one
  // line.
  file.write(line.repeated(5 * 1024 * 1024 / line.size()));
  file.close();
  std::vector<double> times;
  for (int run = 0; run < 5; ++run) {
    TextPane pane;
    const auto start = Clock::now();
    pane.LoadText(path);
    times.push_back(Ms(Clock::now() - start));
  }
  std::printf("LoadText of a 5 MB listing: median %.0f ms (%d runs)\n", Percentile(times, 0.5), 5);
}

}  // namespace

int main(int argc, char* argv[]) {
  // The offscreen platform is used unless the caller chose another, so the benchmark needs no
  // display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  ReplaceAndGetOnTheResultsPane();
  LoadListing();
  return 0;
}
