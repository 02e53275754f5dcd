#pragma once
#include "model/PitchPoint.h"
#include "generators/dialogs/RampDialog.h"

#include <memory>
#include <vector>

/** One note of a pending ramp as it was at launch. */
struct RampOriginal
{
    int noteId = -1;
    std::vector<PitchPoint> pitchPoints;
    double start = 0.0, length = 1.0;
};

/** The ramp transform: its dialog and the notes it started from. */
struct RampState
{
    std::unique_ptr<RampDialog> rampDialog;
    std::vector<RampOriginal> rampOriginals;
};
