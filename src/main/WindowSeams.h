#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "FileDialog.h"

// Every place where a test reaches under the main window.

// Stands in for the user at the file dialogs: given the dialog and the
// name it opens with, the chosen path, or nothing for a cancel.
using DialogStandIn = std::function<std::optional<QString>(FileDialog::Kind, const QString&)>;
// An empty stand-in gives the dialogs back to the user.
void UseDialogStandIn(DialogStandIn standIn);
const DialogStandIn& ActiveDialogStandIn();
