#pragma once
#include "generators/dialogs/JoinSettingsDialog.h"

#include <memory>

/** The open "Join Settings" dialog (its settings live with the other generator settings). */
struct JoinState
{
    std::unique_ptr<JoinSettingsDialog> joinSettingsDialog;
};
