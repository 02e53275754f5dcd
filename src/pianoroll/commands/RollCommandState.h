#pragma once
#include "pianoroll/commands/RollCommands.h"

#include <cstdint>

/** The roll's command table and what its key handling remembers between presses. */
struct RollCommandState
{
    vt::roll::RollCommandTable commandTable = vt::roll::makeRollCommandTable();
    std::int64_t lastStampSpaceMs = -1000000; ///< the last Space the Stamp tool accepted
};
