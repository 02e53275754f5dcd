#pragma once
#include "model/NoteData.h"
#include "pianoroll/view/RollGeometry.h"

#include <juce_graphics/juce_graphics.h>

#include <utility>
#include <vector>

namespace vt::roll
{
/** Where a straight line crosses each note: (note id, beat), at most one per note, in list
    order. A plain note is cut at the middle of the line's piece inside its rectangle; a curved
    note where the line passes nearest its drawn curve. Crossings within 0.05 beat of a note's
    ends are left out; a line shorter than 1 px crosses nothing. */
std::vector<std::pair<int, double>> findSliceCuts (const std::vector<NoteData>&, const RollGeometry&,
                                                   juce::Point<float> a, juce::Point<float> b);
} // namespace vt::roll
