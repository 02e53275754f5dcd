#pragma once
#include "model/NoteData.h"
#include "generators/dialogs/StrumDialog.h"

#include <memory>
#include <vector>

/** The open Strum dialog with the notes it started from: whole copies, so a restore puts
    every curve and LFO point back where it was. The last applied strum is kept with the
    other generator settings. */
struct StrumState
{
    std::unique_ptr<StrumDialog> strumDialog;
    std::vector<NoteData> strumOriginals;
};
