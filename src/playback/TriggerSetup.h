#pragma once
#include "playback/LockFreeHandoff.h"
#include "playback/TriggerCue.h"

#include <vector>

/** The cues and modulation routes as the audio thread sees them: an immutable copy of the
    message thread's lists, published whole whenever either changes. */
struct TriggerSetup
{
    std::vector<TriggerCue> cues;        ///< at most TriggerCue::maxCues
    std::vector<TriggerModRoute> routes; ///< at most TriggerModRoute::maxRoutes
};

using TriggerSetupHandoff = LockFreeHandoff<TriggerSetup>;
