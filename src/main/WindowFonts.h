#pragma once

#include <QFont>

// The designed faces first, then faces that tools/install-deps brings with
// the same text heights, then the generic families.
QFont WindowFont();
QFont PaneFont();
