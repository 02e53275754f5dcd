#pragma once
#include "model/NoteData.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

/** Naming the chord under the playhead and estimating the key of what has played, for the
    status bar. Pure functions over a note list; nothing here allocates per note. */
namespace vt::roll
{
/** A set of pitch classes, bit c for pitch class c (0 = C). */
using PitchClassSet = std::uint16_t;

PitchClassSet pitchClassSetOf (std::initializer_list<int> pitchClasses) noexcept;

struct ChordPattern
{
    const char* name;          ///< appended to the root's name ("maj" gives "Cmaj")
    std::vector<int> intervals; ///< semitones above the root; 12 or more stand for their pitch class
    int priority;
    PitchClassSet intervalSet; ///< the intervals folded into one octave
};

/** The detector's 21 chord shapes, in the order that settles ties; built once. */
const std::vector<ChordPattern>& getChordPatterns();

/** The name of the best matching chord ("Cmaj7"); the note names joined by spaces when no
    shape matches ("C E"); a single pitch class alone ("D"); empty for the empty set. */
juce::String nameChordFromPitchClasses (PitchClassSet);

struct KeyCandidate
{
    int root = 0;
    int mode = 0; ///< 0 major, 1 minor
    float percent = 0.0f;
    juce::String name; ///< "C maj", "A min"
};

/** The three keys (of 24) that hold the largest share of the counted pitch classes, best
    first: on equal shares the more frequent tonic, then major. Nothing counted: empty. */
std::vector<KeyCandidate> estimateKeys (const std::array<int, 12>& counts);

/** "Chord: Cmaj  |  Key: C maj 100%  G maj 100%  E min 100%" for the notes sounding at the
    beat and the notes begun before it; empty when nothing sounds and nothing has begun. */
juce::String getChordAndKeyText (std::span<const NoteData> notes, double beat);
} // namespace vt::roll
