#pragma once
#include "model/CCLane.h"
#include "model/NoteData.h"

#include <cstddef>
#include <vector>

/** The longest list of each kind a sketch may hold. The store trims what it is given to
    these, the state writer never writes more, and the state reader refuses a document with
    a longer list: so what is saved always loads back whole, and a hostile document cannot
    make one list take unbounded memory. The numbers are far above anything drawing,
    recording or the generators make. */
namespace vt::sketch_limits
{
inline constexpr std::size_t maxNotes = 100'000;
/** A note's pitch, pressure, slide and pan curves, and each point list of an LFO segment
    or a chop. */
inline constexpr std::size_t maxPointsPerCurve = 1'000'000;
/** A note's pitch LFO segments, and its expression LFO segments (each list). */
inline constexpr std::size_t maxLfoSegmentsPerNote = 10'000;
inline constexpr std::size_t maxLanes = 4'096;
/** A lane's own curve (lanes hold whole recorded takes, in beats). */
inline constexpr std::size_t maxPointsPerLane = 1'000'000;
inline constexpr std::size_t maxLfoSegmentsPerLane = 10'000;

/** True when any list of the note is longer than its limit. */
bool exceedsLimits (const NoteData&) noexcept;
bool exceedsLimits (const CCLane&) noexcept;

/** Cuts every list longer than its limit to its first entries; LFO anchors that pointed
    into the cut part are dropped (-1). A note within its limits is left as it is. */
void trimToLimits (NoteData&);
void trimToLimits (CCLane&);
/** Every note trimmed, and the notes past maxNotes dropped. */
void trimToLimits (std::vector<NoteData>&);
/** Every lane trimmed, and the lanes past maxLanes dropped. */
void trimToLimits (std::vector<CCLane>&);
} // namespace vt::sketch_limits
