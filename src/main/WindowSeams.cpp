#include "WindowSeams.h"

#include <utility>

namespace {
DialogStandIn& StandIn() {
  static DialogStandIn standIn;
  return standIn;
}
}  // namespace

void UseDialogStandIn(DialogStandIn standIn) { StandIn() = std::move(standIn); }

const DialogStandIn& ActiveDialogStandIn() { return StandIn(); }
