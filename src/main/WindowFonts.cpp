#include "WindowFonts.h"

#include <QStringList>

namespace {

QFont Font(const QStringList& families, QFont::StyleHint hint, int pixelSize) {
  QFont font(families.front());
  font.setFamilies(families);
  font.setStyleHint(hint);
  font.setPixelSize(pixelSize);
  return font;
}

}  // namespace

QFont WindowFont() {
  return Font({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"),
               QStringLiteral("Liberation Sans"), QStringLiteral("sans-serif")},
              QFont::SansSerif, 11);
}

// Liberation Mono has the metrics of Courier New.
QFont PaneFont() {
  return Font({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"),
               QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")},
              QFont::TypeWriter, 13);
}
