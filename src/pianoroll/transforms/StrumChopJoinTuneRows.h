#pragma once
#include "pianoroll/commands/RollCommands.h"

#include <vector>

namespace vt::roll
{
/** Gives the strum, chop, join, tune, flip and simplify rows their actions. */
void addStrumChopJoinTuneActions (std::vector<RollCommand>& rows);
} // namespace vt::roll
