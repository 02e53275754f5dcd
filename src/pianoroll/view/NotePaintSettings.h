#pragma once
#include "services/GradientPresets.h"
#include "pianoroll/view/NoteGradients.h"

#include <vector>

/** What the note painter reads besides the view: shared settings the editor copies in,
    the gradient presets, the pitch LFO dialog's target and what is computed once per paint. */
struct NotePaintSettings
{
    std::vector<GradientPreset> gradientPresets = makeGradientPresets();
    bool hideGhostsDuringPlayback = false;
    int assignWidthSource = 0; ///< 0 none, 1 pressure, 2 slide, 3 pan
    bool pitchWheelOutput = false; ///< the processor sends one pitch wheel for all notes
    bool pitchLfoDialogOpen = false;
    int pitchLfoNoteId = -1;
    int pitchLfoSegment = -1;
    /** Refreshed at the start of each notes layer paint. */
    vt::roll::PitchRange pitchRange;
};
