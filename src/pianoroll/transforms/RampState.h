#pragma once
#include "model/PitchPoint.h"
#include "model/NoteData.h"
#include "generators/dialogs/RampDialog.h"

#include <memory>
#include <vector>

/** The ramp transform: its dialog and the notes it started from, as whole copies, so Cancel,
    Undo and each preview start from every curve and LFO point exactly as it was. */
struct RampState
{
    std::unique_ptr<RampDialog> rampDialog;
    std::vector<NoteData> rampOriginals;
};
