#pragma once

#include <optional>
#include <vector>

namespace vt
{
/** The pitch (absolute semitones) of the step of an n-step equal division of
    the octave (steps counted from C) nearest to `pitch`, distances measured
    around the octave, the lowest step winning a tie. n must be >= 1. */
double nearestEdoGridPitch (double pitch, int n);

/** Fills the open entries in index order: each takes the root of the nearest
    entry known at that moment (smallest index distance, the lower index on a
    tie), entries filled earlier included; with none known it takes
    `fallback(i)`. */
template <typename Fallback>
std::vector<int> fillOpenRoots (const std::vector<std::optional<int>>& roots, Fallback&& fallback)
{
    std::vector<std::optional<int>> work = roots;
    const int count = static_cast<int> (work.size());
    for (int i = 0; i < count; ++i)
    {
        if (work[static_cast<std::size_t> (i)])
            continue;
        std::optional<int> found;
        for (int dist = 1; dist < count && ! found; ++dist)
        {
            if (i - dist >= 0 && work[static_cast<std::size_t> (i - dist)])
                found = work[static_cast<std::size_t> (i - dist)];
            else if (i + dist < count && work[static_cast<std::size_t> (i + dist)])
                found = work[static_cast<std::size_t> (i + dist)];
        }
        work[static_cast<std::size_t> (i)] = found ? *found : fallback (i);
    }
    std::vector<int> out;
    out.reserve (work.size());
    for (const auto& r : work)
        out.push_back (*r);
    return out;
}
} // namespace vt
