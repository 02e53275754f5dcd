#pragma once
#include "model/NoteData.h"

#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace vt::roll
{
/** A span of beats and pitches (fractional pitches where curves bend). */
struct SelectionBounds
{
    double minBeat = 0.0, maxBeat = 0.0, minPitch = 0.0, maxPitch = 0.0;
};

/** One note's span: start to end, and its pitch with its curve (sampled at 21 points). */
SelectionBounds noteBounds (const NoteData&);
/** The selected notes' span: start to end, and each note's pitch with its curve (sampled
    at 21 points); nothing when no listed note exists. */
std::optional<SelectionBounds> selectedNotesBounds (const std::vector<NoteData>&, const std::set<int>& ids);
/** The selected pitch points' span: their absolute beats and pitches. */
std::optional<SelectionBounds> selectedPointsBounds (const std::vector<NoteData>&, const std::set<std::pair<int, int>>& points);
} // namespace vt::roll
