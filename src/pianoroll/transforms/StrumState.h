#pragma once
#include "core/model/NoteData.h"
#include "generators/dialogs/StrumDialog.h"

#include <memory>
#include <vector>

/** The open Strum dialog with the notes it started from (whole copies, so a restore puts
    every curve and LFO point back where it was), and what the last Apply used beyond the
    amount, direction and end mode kept with the generator settings. */
struct StrumState
{
    std::unique_ptr<StrumDialog> strumDialog;
    std::vector<NoteData> strumOriginals;
    std::vector<PitchPoint> lastStrumCurve;
    int lastStrumSeed = 42;
    bool lastStrumSaved = false; ///< set by the first Apply: the strum key then strums at once
};
