/*
 * Works out the zoom and scroll that frame a set of notes: one pass gathers the time span and the
 * pitch range, bends included, and the view values are then derived from those and clamped.
 */
#include "pianoroll/commands/ZoomToFit.h"

#include "core/RollViewState.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vt::roll
{
std::optional<FittedView> fitViewToNotes (const std::vector<const NoteData*>& notes, int timelineBeats) noexcept
{
    if (notes.empty())
        return std::nullopt;
    double first = std::numeric_limits<double>::max(), last = std::numeric_limits<double>::lowest();
    int lowest = 127, highest = 0;
    for (const auto* n : notes)
    {
        first = std::min (first, n->start);
        last = std::max (last, n->start + n->len);
        lowest = std::min (lowest, n->nn);
        highest = std::max (highest, n->nn);
        // A bent curve reaches rows beyond its base pitch: keep them in view too.
        for (const auto& p : n->PP)
        {
            if (! std::isfinite (p.value))
                continue;
            // Rounds outward to whole rows: pitch 60 bent by 0.3 covers rows 60 to 61. Limiting
            // the value to 128 either way first keeps the int casts in range.
            const double down = std::floor (std::clamp (p.value, -128.0, 128.0));
            const double up = std::ceil (std::clamp (p.value, -128.0, 128.0));
            lowest = std::min (lowest, std::max (0, n->nn + static_cast<int> (down)));
            highest = std::max (highest, std::min (127, n->nn + static_cast<int> (up)));
        }
    }
    lowest = std::clamp (lowest, 0, 127);
    highest = std::clamp (highest, 0, 127);
    // A lone note of zero length ends here, since last equals first.
    if (! std::isfinite (first) || ! std::isfinite (last) || last <= first || highest < lowest)
        return std::nullopt;

    using namespace vt::rollview;
    FittedView v;
    // Notes from beat 4 to 8 on a 64-beat timeline give 64 / (4 + 2), about 10.7 before the
    // limits, and scrollX 3, one beat ahead of the first note.
    const double zx = static_cast<double> (timelineBeats) / (last - first + 2.0);
    v.zoomX = std::clamp (static_cast<float> (zx), std::max (0.1f, minZoomX), std::min (64.0f, maxZoomX));
    // Its own vertical range, past the wheel's ceiling: a short chord fills the grid.
    v.zoomY = std::clamp (128.0f / static_cast<float> (highest - lowest + 5), std::max (1.0f, minZoomY), std::min (32.0f, maxZoomY));
    v.scrollX = static_cast<float> (std::max (0.0, first - 1.0));
    v.scrollY = static_cast<float> (std::max (0, 125 - highest));
    return v;
}
} // namespace vt::roll
