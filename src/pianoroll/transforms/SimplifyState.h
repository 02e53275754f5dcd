#pragma once
#include "core/model/PitchPoint.h"
#include "generators/dialogs/SimplifyDialog.h"

#include <map>
#include <memory>
#include <vector>

/** The open Simplify dialog and the pitch curves it started from (note id to points), so a
    preview always starts from the originals and Cancel can put them back. */
struct SimplifyState
{
    std::unique_ptr<SimplifyDialog> simplifyDialog;
    std::map<int, std::vector<PitchPoint>> simplifyPitchOriginals;
};
