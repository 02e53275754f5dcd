#pragma once

#include "model/NoteData.h"
#include "generators/Tuning.h"

#include <vector>

namespace vt::tune
{
/** One preview row: "E5   -13.7¢  (flatter)" or "C5   no change". */
juce::String rowText (const Tuning&, int pitch, int root, double referenceHz);

/** The whole preview for notes sorted by pitch: per cluster (or per beat when
    the notes have pitch points) with automatic roots, else one row a note. */
juce::String previewText (const Tuning&, const std::vector<NoteData>& notesByPitch, bool autoRoot, int root,
                          double referenceHz);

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
