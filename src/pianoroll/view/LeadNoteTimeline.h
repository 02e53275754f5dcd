#pragma once
#include "model/NoteData.h"

#include <cstdint>
#include <vector>

namespace vt::roll
{
/** Which note leads the single pitch wheel, for every beat, built once from a note list:
    the same answer as getLeadPitchOffsetAt without scanning every note per question.

    The beats where a note starts or ends cut the time line into pieces; the leader is
    stored for each of those beats and for the open stretch after it. Lookups are a binary
    search. The timeline keeps note indices, so it must be asked with the list it was
    built from. */
class LeadNoteTimeline
{
public:
    LeadNoteTimeline() = default;
    explicit LeadNoteTimeline (const std::vector<NoteData>& notes);

    /** Index of the leading note at a beat, -1 when no note sounds there. */
    int leaderAt (double beat) const noexcept;
    /** The leader's pitch offset in semitones at a beat (0 when none). */
    double offsetAt (const std::vector<NoteData>& notes, double beat) const noexcept;

private:
    std::vector<double> cuts;          ///< distinct start and end beats, ascending
    std::vector<int> leaderOnCut;      ///< the leader exactly at cuts[i]
    std::vector<int> leaderAfterCut;   ///< the leader strictly between cuts[i] and cuts[i + 1]
};

/** The timeline the roll keeps for its note copy, rebuilt only when the notes changed. */
struct LeadNoteTimelineCache
{
    LeadNoteTimeline timeline;
    std::uint64_t builtFrom = 0; ///< the revision of the notes the timeline was built from
    bool valid = false;

    /** The timeline of `notes`, rebuilt only when `revision` (which must move with every
        change of the notes) differs from the last one. */
    const LeadNoteTimeline& get (const std::vector<NoteData>& notes, std::uint64_t revision);
};
} // namespace vt::roll
