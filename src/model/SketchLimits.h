#pragma once
#include "model/CCLane.h"
#include "model/NoteData.h"

#include <cstddef>
#include <vector>

/** The longest list of each kind a sketch may hold, and what the whole sketch may hold. The
    store trims what it is given to these, the state writer never writes more, and the state
    reader refuses a document with a longer list or a larger sketch (its bounds on the text
    are sized from these): so what is saved always loads back whole, and a hostile document
    cannot make the sketch take unbounded memory. The numbers are far above anything drawing,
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

/** The whole sketch, counted as sketchBytes counts it: about 2.9 million points, so two lanes
    of 1M points, or 20,000 notes of 100 points, fit. */
inline constexpr std::size_t maxSketchBytes = std::size_t { 160 } << 20;
/** What a note counts besides its lists. */
inline constexpr std::size_t noteBaseBytes = sizeof (NoteData);
/** An expression curve (pressure, slide, pan) counts at least as many points as its default,
    which a note read without it is given. */
inline constexpr std::size_t defaultCurvePoints = 2;
inline constexpr std::size_t maxSketchItems = maxSketchBytes / sizeof (PitchPoint);

/** What the sketch counts against maxSketchBytes: each note (with noteBaseBytes), lane and
    LFO segment at its own size, and each point, slice, gate and gradient stop as one point,
    whatever the capacity of the lists (a lane's name is not counted). Every item counts at
    least a point, so a sketch within the bound has at most maxSketchItems items. */
std::size_t sketchBytes (const NoteData&) noexcept;
std::size_t sketchBytes (const CCLane&) noexcept;
std::size_t sketchBytes (const std::vector<NoteData>&, const std::vector<CCLane>&) noexcept;

/** Keeps the notes, then the lanes, in order while they fit in `budget` (sketchBytes); the
    first note (or lane) that would not fit, and every one after it, is dropped. True when
    anything was dropped. */
bool trimToBudget (std::vector<NoteData>&, std::size_t budget);
bool trimToBudget (std::vector<CCLane>&, std::size_t budget);
/** Cuts the sketch to the list limits, then keeps the notes, then the lanes, in order while
    the whole fits in `bound`, as the store keeps it (and the writer writes it). True when
    anything was dropped beyond the list limits. */
bool trimToSketchBound (std::vector<NoteData>& notes, std::vector<CCLane>& lanes, std::size_t bound = maxSketchBytes);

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
