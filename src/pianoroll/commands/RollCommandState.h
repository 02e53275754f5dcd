#pragma once
#include "analysis/NoteScanWorker.h"
#include "pianoroll/commands/RollCommands.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace vt::roll
{
/** No keyboard starts repeating a held key sooner after its press (the usual delays are
    250 to 660 ms). */
inline constexpr std::int64_t shortestKeyRepeatDelayMs = 200;
}

/** The roll's command table and what its key handling remembers between presses. */
struct RollCommandState
{
    vt::roll::RollCommandTable commandTable = vt::roll::makeRollCommandTable();
    std::int64_t lastStampSpaceMs = -1000000; ///< the last Space the Stamp tool accepted
    bool spaceHeldSincePress = false;          ///< the Space last taken has not been released yet
    std::int64_t spaceTakenMs = 0;             ///< when that Space was taken
    /** The keyboard's count of Space presses when that Space was taken; none when it cannot count. */
    std::optional<std::uint64_t> spacePressesAtTake;
    std::unique_ptr<NoteScanWorker> noteScanWorker; ///< converts the audio scan to notes (made on first use)
};
