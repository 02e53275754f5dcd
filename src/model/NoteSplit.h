#pragma once

#include "model/NoteData.h"

#include <optional>
#include <utility>

/* Cutting a note in two at a fraction d of its length. Every curve is divided
   between the halves with its times re-based onto each half, and both halves
   meet at the curve's value at the cut. */
namespace vt
{
/** The two halves (ids not yet given), or nothing when the beat lies outside
    the note or within 0.01 beat of either end. */
std::optional<std::pair<NoteData, NoteData>> splitNote (const NoteData& source, double beat);

/** Pitch value at fraction d used to join the halves: straight lines only,
    rising from 0 at t 0 to the first point, the last value after the last
    point, 0 for an empty curve. */
double pitchSplitValue (const std::vector<PitchPoint>& points, double d) noexcept;
} // namespace vt
