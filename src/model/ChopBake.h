#pragma once

#include "model/NoteData.h"

#include <vector>

/* Baking a chop: the plain notes that replace a chopped note (lead-in before
   the chop range, one piece per slice or rhythm gate, tail after it). Unlike
   playback pieces, baked pieces carry no expression curves and the default
   release velocity; their pitch follows the source curve (resampled unless the
   stretch is straight). Contradictory settings are made safe the way playback
   does: range ends clamped to 0..1 and put in order, slice boundaries clamped
   and sorted (non-finite ones dropped), reversed gates turned round, at most
   vt::chop::maxRangesPerNote slices or gates. */
namespace vt
{
/** The pieces without ids, in order. Empty when the note is not chopped, has
    no usable length, or has fewer than two slice boundaries outside rhythm
    mode (then nothing is baked even when a lead-in or tail would exist). */
std::vector<NoteData> makeChopBakePieces (const NoteData& source);
} // namespace vt
