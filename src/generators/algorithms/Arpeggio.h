#pragma once

#include "model/NoteData.h"

#include <juce_core/juce_core.h>

#include <vector>

/** One entry of the arpeggio rate table. */
struct ArpRate
{
    double beats;
    const char* label;
};

namespace vt::arp
{
/** "1 Bar", "1/2" ... "1/64": step lengths 4 down to 0.0625 beats. */
inline constexpr ArpRate rates[] = { { 4.0, "1 Bar" }, { 2.0, "1/2" }, { 1.0, "1/4" }, { 0.5, "1/8" },
                                     { 0.25, "1/16" }, { 0.125, "1/32" }, { 0.0625, "1/64" } };

/** Upper bound of generated notes, however long the chord and short the step. */
inline constexpr size_t maxNotes = 16384;

/** The index into n sounding notes (lowest first) for the k-th emitted note. */
int patternIndex (int pattern, int k, int n);
} // namespace vt::arp

/** A run of short notes over the held notes: one per step (noteType 0 plain,
    1 dotted, 2 triplet), gate a fraction of the step, pattern 0 Up, 1 Down,
    2 Up/Down, 3 Down/Up, 4 Converge, 5 Random (MT19937 from the seed). Output
    notes are fresh notes with only pitch, start, length and velocity set. */
std::vector<NoteData> generateArpeggio (const std::vector<NoteData>& notes, double stepBeats, int noteType, double gate,
                                        int pattern, int seed);
