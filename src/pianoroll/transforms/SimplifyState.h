#pragma once
#include "model/LfoSegment.h"
#include "model/NoteData.h"
#include "model/PitchPoint.h"
#include "generators/dialogs/SimplifyDialog.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

/** The open Simplify dialog and the curves it started from, so a preview always starts from
    the originals and Cancel can put them back: pitch curves (note id to points, with the notes' pitch
    LFO segments, whose anchors follow the points) for the notes and points kinds, the notes of the expression kind, a lane's points and its LFO
    segments for the lane kind. */
struct SimplifyState
{
    std::unique_ptr<SimplifyDialog> simplifyDialog;
    std::map<int, std::vector<PitchPoint>> simplifyPitchOriginals;
    std::map<int, std::vector<LfoSegment>> simplifyPitchLfoOriginals; ///< their notes' pitch LFO segments
    /** Whole copies of the expression kind's notes: the curve, its edited flag and the
        expression LFO segments, whose anchors follow the curve's points. */
    std::map<int, NoteData> simplifyExprOriginals;
    int simplifyExprMode = 1; ///< the expression curve at launch: 1 pressure, 2 slide, 3 pan
    std::vector<PitchPoint> simplifyLaneOriginals;
    std::vector<LfoSegment> simplifyLaneLfoOriginals;
    int simplifyLaneId = -1;
    std::uint64_t simplifyUndoToken = 0; ///< the undo step the launch pushed
};
