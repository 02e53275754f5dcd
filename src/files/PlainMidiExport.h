#pragma once
#include "model/NoteData.h"
#include "files/MidiExportEvents.h"

#include <vector>

namespace vt::files
{
/** Output mode 1: every note on channel 1 and one shared pitch wheel. */
inline constexpr int pitchWheelOutputMode = 1;

/** The plain (one-channel) export of notes that are already chop-expanded: tempo 120 at
    tick 0, then in pitch-wheel mode the bend-range set-up and a wheel that follows the lead
    note every 0.05 beat; in any other mode notes with a pitch curve are cut into chromatic
    pieces. Ghosted notes are left out. The bend range is clamped to 1..96. Returns the
    sorted events, overlaps of one key already resolved. */
std::vector<ExportEvent> buildPlainMidiEvents (const std::vector<NoteData>& expandedNotes, int outputMode,
                                               int monoBendRange);

/** The note that leads the wheel at each step of a sweep over time, found with one pass over
    the notes sorted by start (notes with a pitch curve win, then the latest start, then the
    higher id). Call with non-decreasing beats. */
class PitchWheelLeadSweep
{
public:
    explicit PitchWheelLeadSweep (const std::vector<const NoteData*>& countedNotes);
    /** The lead at a beat, or nullptr when no note sounds there. */
    const NoteData* leadAt (double beat);

private:
    std::vector<const NoteData*> byStart;
    std::size_t nextToStart = 0;
    /** Started notes as a heap by rank; a note that has ended leaves only when it reaches
        the top, since beats only grow and it can never lead again. */
    std::vector<const NoteData*> active;
};
} // namespace vt::files
