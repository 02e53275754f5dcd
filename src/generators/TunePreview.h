#pragma once

#include "model/NoteData.h"
#include "generators/Tuning.h"

#include <set>
#include <utility>
#include <vector>

namespace vt::tune
{
/** One preview row: "E5   -13.7¢  (flatter)" or "C5   no change". */
juce::String rowText (const Tuning&, int pitch, int root, double referenceHz);

/** The whole preview for notes sorted by pitch: one row for each write Apply
    makes (vt::tune::planTuning), saying how many cents it moves its point, or its
    note without points (the curves of vt::tune::tunedCopies against the notes'),
    under a header per chord (or per beat and root when points are tuned) with
    automatic roots, else one row a write. */
juce::String previewText (const Tuning&, const std::vector<NoteData>& notesByPitch, bool autoRoot, int root,
                          double referenceHz);
/** As above where only some points of the notes named in `pointsAlone`
    (note id, point index) are tuned. */
juce::String previewText (const Tuning&, const std::vector<NoteData>& notesByPitch,
                          const std::set<std::pair<int, int>>& pointsAlone, bool autoRoot, int root, double referenceHz);

/** A reference typed by the user: its leading number clamped to 200..600 Hz. */
double clampReference (const juce::String& text);

/** Category names of the tunings, distinct and sorted, and each category's
    tunings as indices into the list, in list order. */
struct TuningLists
{
    juce::StringArray categories;
    std::vector<std::vector<int>> entries;
};
TuningLists buildLists (const std::vector<Tuning>&);
} // namespace vt::tune
