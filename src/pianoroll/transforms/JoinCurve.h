#pragma once
#include "model/NoteData.h"
#include "generators/algorithms/JoinMerge.h"

#include <optional>
#include <vector>

/* Joining notes into one gliding note: the pitch follows, at every moment, the most recently
   started member that is still sounding, and glides to each new pitch along a straight ramp
   that starts one transition length before the change. Pure: the roll writes the result. */
namespace vt::roll
{
/** One member start, member end or member pitch point on the joined time line. */
struct JoinEvent
{
    enum Kind
    {
        start = 0,
        end = 1,
        point = 2
    };
    double time = 0.0;  ///< beats
    double value = 0.0; ///< semitones above the joined note's pitch
    int kind = start;
    int member = 0;
    int pointIndex = -1; ///< -1 for starts and ends
};

/** The events of the members (sorted by start), in time order; events closer than 0.001
    beat come starts first, then ends, then points. */
std::vector<JoinEvent> joinEvents (const std::vector<NoteData>& members);

/** The glide length for the event at `eventIndex` of the sorted list: the fixed transition,
    or with randomise a length between the minimum and maximum hashed from the index and the
    seed, so the same notes and settings always glide alike. */
double joinTransitionFor (const JoinSettings&, int eventIndex);

/** True when some point event lies strictly closer than `tolerance` to `time`. */
bool hasPitchPointEventNear (const std::vector<JoinEvent>&, double time, double tolerance);

/** The joined pitch curve of members already sorted by start (at least two, positive span). */
std::vector<PitchPoint> joinedPitchCurve (const std::vector<NoteData>& members, const JoinSettings&);

/** The one note the members become (no id): pitch and look of the earliest, release
    velocity of the latest, the span of all, the joined pitch curve and the merged edited
    expression curves. Nothing for fewer than two members or an empty span. */
std::optional<NoteData> joinNotes (std::vector<NoteData> members, const JoinSettings&);

/** Two notes joined where the last point of `first` meets the first point of `second`,
    through a point halfway between them. */
struct PointJoin
{
    NoteData note;
    double midpointT = 0.0; ///< time of the midpoint in the joined note
};
/** Nothing when either note has no points or the span is empty. The span runs to the later
    end, so a longer first note keeps its end; point times are kept within the note. */
std::optional<PointJoin> joinAtPoints (const NoteData& first, const NoteData& second);
} // namespace vt::roll
