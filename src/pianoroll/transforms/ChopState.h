#pragma once
#include "model/NoteData.h"
#include "generators/dialogs/ChopDialog.h"
#include "pianoroll/transforms/QuickChop.h"

#include <cstdint>
#include <memory>
#include <vector>

/** The open Chop dialog, the notes it started from (whole copies with their chop), the
    undo step its launch pushed, the range it chops, and the settings the last Save or Bake
    left for the quick chop. */
struct ChopState
{
    std::unique_ptr<ChopDialog> chopDialog;
    std::vector<NoteData> chopOriginals;
    std::uint64_t chopUndoToken = 0;
    double chopStart = 0.0, chopEnd = 1.0;
    vt::roll::ChopSettings lastChop;
    bool hasSavedChop = false;
};
