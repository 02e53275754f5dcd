#pragma once
#include "model/LfoSegment.h"
#include "generators/dialogs/LFODialog.h"

#include <memory>
#include <optional>
#include <vector>

/** The pitch LFO dialog opened on a range of one note's pitch points. While it is open the
    note carries the previewed curve in the store; Apply and Bake store the segment, Cancel
    puts the curve (and an edited segment's generated points) back. */
struct PitchLfoState
{
    std::unique_ptr<LFODialog> lfoDialog; ///< the open dialog, null when closed
    int lfoNoteId = -1;
    int lfoFirstPointIndex = -1, lfoLastPointIndex = -1;
    std::vector<PitchPoint> lfoOriginalPoints; ///< the note's points at launch (anchor drags update them)
    /** The note's points before the launch gave it end points (it had fewer than two): what
        Cancel, and the undo step of Apply, give back. Empty optional: `lfoOriginalPoints`. A
        point dragged while the dialog is open keeps the ends. */
    std::optional<std::vector<PitchPoint>> lfoPointsBeforeEnds;
    int lfoEditIndex = -1;                     ///< the segment being edited, -1 for a new LFO
    std::vector<PitchPoint> lfoSavedGenerated; ///< its generated points, taken out at launch
    double lfoT0 = 0.0, lfoT1 = 1.0, lfoP0 = 0.0, lfoP1 = 0.0;
    std::vector<PitchPoint> lfoBasePoints;      ///< the points the base curve evaluates
    std::vector<PitchPoint> lfoBaseCurvePoints; ///< the copy handed to the dialog's base curve
    LfoSegment lastLfo;
    bool hasLastLfo = false;
};
