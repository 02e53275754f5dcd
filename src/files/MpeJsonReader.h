#pragma once
#include "files/NoteReadResult.h"

#include <juce_core/juce_core.h>

#include <vector>

/** Appends the points of the array under `key` of a JSON object to `points` ("t", "v",
    optional "hix", "hiy", "hox", "hoy" and "broken"). Nothing happens when the key is
    missing or not an array. Points with a non-finite time or value are left out; time and
    value are clamped to 0..1, a non-finite handle reads as 0. */
void readExpressionPoints (const juce::var& object, const juce::Identifier& key, std::vector<PitchPoint>& points);

namespace vt::files
{
/** Reads the notes of a JSON MPE sketch (".mpe"): a top-level object whose "notes" array
    holds note objects. Values are checked: note number 0..127, velocity 1..127, release
    velocity 0..127, start at least 0, a length of 0 or less becomes 0.25 beat; a note
    whose note number or start is not a finite number is left out. Text that is not JSON
    is an error; JSON without a "notes" array gives no notes. */
NoteReadResult readMpeJsonText (const juce::String& text);
} // namespace vt::files
