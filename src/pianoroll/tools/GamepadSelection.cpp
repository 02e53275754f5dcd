/*
 * Steps through the tools in a ring, builds the selection menu's items and finds the notes a box
 * touches, from the arguments alone.
 */
#include "pianoroll/tools/GamepadSelection.h"

#include <algorithm>
#include <array>

namespace vt::gamepad
{
RollTool cycleTool (RollTool current, int delta) noexcept
{
    constexpr std::array cycle { RollTool::pencil, RollTool::point, RollTool::select,
                                 RollTool::cut, RollTool::brush, RollTool::stamp };
    const auto it = std::find (cycle.begin(), cycle.end(), current);
    // A tool outside the ring counts as the pencil, so a step forward gives point and a step back
    // wraps to stamp.
    const int i = it == cycle.end() ? 0 : (int) (it - cycle.begin());
    int j = i + (delta < 0 ? -1 : 1);
    if (j < 0)
        j = (int) cycle.size() - 1;
    else if (j >= (int) cycle.size())
        j = 0;
    return cycle[(size_t) j];
}

std::vector<MenuItem> selectionMenuItems (int n)
{
    const juce::String noun = n >= 2 ? " notes" : " note";
    const juce::String count (n);
    return { { 1, "Delete " + count + noun },
             { 2, "Copy " + count + noun },
             { 0, {} },
             { 3, "Ghost " + count + noun },
             { 4, "Simplify Pitch Points" },
             { 0, {} },
             { 5, "Join notes" } };
}

std::vector<int> notesInBox (const std::vector<NoteData>& notes, double b1, double b2, int p1, int p2)
{
    const double lo = std::min (b1, b2), hi = std::max (b1, b2);
    const int pLo = std::min (p1, p2), pHi = std::max (p1, p2);
    std::vector<int> ids;
    for (const auto& n : notes)
        if (! n.ghosted && lo < n.start + n.len && hi + 0.001 > n.start && n.nn >= pLo && n.nn <= pHi)
            ids.push_back (n.id);
    return ids;
}
} // namespace vt::gamepad
