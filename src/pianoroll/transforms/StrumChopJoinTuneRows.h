#pragma once
#include "pianoroll/commands/RollCommands.h"

#include <vector>

class PianoRollEditor;

namespace vt::roll
{
/** Escape's turn of these dialogs: the first open one of Strum, Chop and Tune whose cancel is
    set is cancelled through it; true when one was. */
bool cancelOpenStrumChopOrTune (PianoRollEditor&);

/** Gives the strum, chop, join, tune, flip and simplify rows their actions. */
void addStrumChopJoinTuneActions (std::vector<RollCommand>& rows);
} // namespace vt::roll
