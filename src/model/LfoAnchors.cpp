/*
 * Keeps the anchor indices of LFO segments in step with a curve's point list; both editing
 * functions take the point count from before the edit, so that stale anchors are cleared first.
 */
#include "model/LfoAnchors.h"

namespace vt::anchors
{
int indexAtTime (const std::vector<PitchPoint>& points, double t) noexcept
{
    for (std::size_t i = 0; i < points.size(); ++i)
        if (std::abs (points[i].t - t) <= 1e-6)
            return static_cast<int> (i);
    return -1;
}

void shiftForInsert (std::vector<LfoSegment>& segments, int position, std::size_t countBefore) noexcept
{
    clearInvalid (segments, countBefore);
    for (auto& s : segments)
    {
        // With position 2, anchor 2 becomes 3 and 1 stays; -1 stays for any position from 0 up.
        if (s.ai0 >= position)
            ++s.ai0;
        if (s.ai1 >= position)
            ++s.ai1;
    }
}

void fixForRemove (std::vector<LfoSegment>& segments, int index, std::size_t countBefore)
{
    // Stale anchors first become "none": decrementing one could make it name
    // a real point that it never belonged to.
    clearInvalid (segments, countBefore);
    // Backwards, so an erase shifts only segments already visited.
    for (auto i = segments.size(); i-- > 0;)
    {
        auto& s = segments[i];
        if (s.ai0 == index || s.ai1 == index)
        {
            segments.erase (segments.begin() + static_cast<std::ptrdiff_t> (i));
            continue;
        }
        if (s.ai0 > index)
            --s.ai0;
        if (s.ai1 > index)
            --s.ai1;
    }
}
} // namespace vt::anchors
