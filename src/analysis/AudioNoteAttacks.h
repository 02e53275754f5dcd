#pragma once

#include "analysis/AudioNoteConversion.h"

// Whether a sound coming back out of a dip is the same sound faded back in or a new attack.
namespace vt::audionotes
{
/** Whether the harmonics of `pitch` that carry the sound (those within 12 dB of the loudest
    of its first six) climb out of their low at `from` together: each crossing a tenth, a
    quarter and half of its climb to its peak in [from, to) within a frame of the others, as a
    sound faded back in does. A new attack of a wind or a brass note builds its harmonics up
    one after another. */
bool harmonicsRiseTogether (const AnalysisSignal& signal, const PitchFrames& frames, int from, int to, double pitch);
} // namespace vt::audionotes
