#pragma once
#include "pianoroll/view/TriggerPosition.h"
#include "playback/TriggerVoice.h"

/** A trigger voice's published place, read field by field (the audio thread may be writing). */
inline vt::roll::TriggerVoicePlace placeOf (const TriggerPlayheadSlot& v) noexcept
{
    return { v.start.load(), v.cueBeat.load(), v.loopLength.load(), v.loopBackOffset.load() };
}
