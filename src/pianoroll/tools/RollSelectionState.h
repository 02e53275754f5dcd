#pragma once
#include "model/NoteData.h"

#include <set>
#include <utility>
#include <vector>

/** What is selected, and the clipboards. */
struct RollSelectionState
{
    int activeNoteId = -1;
    std::set<int> selectedNoteIds;
    std::set<std::pair<int, int>> selectedPoints; ///< (note id, point index)
    std::vector<NoteData> noteClipboard;
    // Copied ranges of a CC lane and of a note's expression curve: times (also the handles'
    // time offsets) normalised to 0..1 over the range.
    std::vector<PitchPoint> laneClipboard;
    int laneClipboardLaneId = -1; ///< -1: filled from an expression copy
    double laneClipboardSpan = 0.0;
    std::vector<PitchPoint> curveClipboard;
    int curveClipboardSource = 0; ///< 1 pressure, 2 slide, 3 pan, 4 a CC lane
    double curveClipboardSpan = 0.0; ///< a fraction of the note, beats for a lane
};
