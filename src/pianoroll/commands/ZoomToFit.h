#pragma once
#include "model/NoteData.h"

#include <optional>
#include <vector>

namespace vt::roll
{
/** The view that frames a set of notes: zoom factors and scroll values. */
struct FittedView
{
    float zoomX = 1.0f, zoomY = 1.0f;
    float scrollX = 0.0f, scrollY = 0.0f;
};

/** Frames the notes (and how far their pitch curves bend) with a beat of room on either
    side and a few rows above and below. Nothing (no change) for an empty list or a span
    that has no length or no pitch range. The vertical scroll is not yet limited to what
    fills the grid: the caller does that with the row count at the new zoom. */
std::optional<FittedView> fitViewToNotes (const std::vector<const NoteData*>& notes, int timelineBeats) noexcept;
} // namespace vt::roll
