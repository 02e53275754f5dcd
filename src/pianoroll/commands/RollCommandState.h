#pragma once
#include "analysis/NoteScanWorker.h"
#include "pianoroll/commands/RollCommands.h"

#include <cstdint>
#include <memory>

/** The roll's command table and what its key handling remembers between presses. */
struct RollCommandState
{
    vt::roll::RollCommandTable commandTable = vt::roll::makeRollCommandTable();
    std::int64_t lastStampSpaceMs = -1000000; ///< the last Space the Stamp tool accepted
    std::unique_ptr<NoteScanWorker> noteScanWorker; ///< converts the audio scan to notes (made on first use)
};
