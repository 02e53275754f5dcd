/*
 * Measures spans of per-frame pitch and level values: a median or mean, the bottom of a dip, the
 * shape of a trough, the start of an attack. The functions share no state and don't call one
 * another. Values are indexed by frame, except in meanOver, whose first value may belong to a
 * later frame.
 */
#include "analysis/AudioNoteWindows.h"

#include "analysis/AudioNoteCurves.h"

#include <algorithm>

namespace vt::audionotes
{
double medianOver (const std::vector<double>& p, int from, int to)
{
    // Neither end is clamped: from must index a frame of p, and to may not exceed its size.
    return medianOf (std::vector<double> (p.begin() + from, p.begin() + std::max (from + 1, to)));
}

bool deepestOver (const std::vector<float>& values, int v, int from, int to)
{
    const auto at = [&values] (int t) { return values[static_cast<size_t> (t)]; };
    from = std::max (0, from);
    to = std::min (static_cast<int> (values.size()) - 1, to);
    // An equal frame before v rejects it but one after doesn't, so in 0.3, 0.1, 0.1 only the
    // second frame passes.
    for (int t = from; t <= to; ++t)
        if (at (t) < at (v) || (at (t) == at (v) && t < v))
            return false;
    return true;
}

TroughSwing troughSwing (const std::vector<float>& level, int bottom, int first, int end, int sides, float near)
{
    const auto at = [&level] (int t) { return level[static_cast<size_t> (t)]; };
    TroughSwing swing { bottom, bottom, at (bottom), at (bottom) };
    const int from = std::max (first, bottom - sides), to = std::min (end, bottom + sides + 1);
    for (int t = from; t < bottom; ++t)
        swing.before = std::max (swing.before, at (t));
    for (int t = bottom + 1; t < to; ++t)
        swing.after = std::max (swing.after, at (t));
    // With near at most 1, each walk stops no later than the loudest frame on its side.
    while (swing.fell > from && at (swing.fell) < near * swing.before)
        --swing.fell;
    while (swing.rose + 1 < end && at (swing.rose) < near * swing.after)
        ++swing.rose;
    return swing;
}

bool fadesAt (const std::vector<float>& level, int low, float before, float after, int fadeFrames)
{
    const int n = static_cast<int> (level.size());
    int fall = low, rise = low;
    // With before at 1.0, levels 0.9, 0.7, 0.4 down to the low give a fall of two frames.
    while (fall > 0 && level[static_cast<size_t> (fall - 1)] < 0.8f * before)
        --fall;
    while (rise + 1 < n && level[static_cast<size_t> (rise + 1)] < 0.8f * after)
        ++rise;
    return low - fall >= fadeFrames && rise - low >= fadeFrames;
}

double meanOver (const std::vector<float>& values, int offset, int a, int b)
{
    double sum = 0.0;
    int count = 0;
    // With offset 10, the span [8, 12) averages values[0] and values[1].
    for (int t = std::max (a, offset); t < std::min (b, offset + static_cast<int> (values.size())); ++t, ++count)
        sum += values[static_cast<size_t> (t - offset)];
    return count > 0 ? sum / count : 0.0;
}

int attackFrame (const std::vector<float>& level, int from, int at, int span)
{
    const int n = static_cast<int> (level.size());
    // The level must hold at least one frame, or this clamp's bounds would cross.
    from = std::clamp (from, 0, n - 1);
    at = std::clamp (at, from, n - 1);
    int lowest = from;
    for (int t = from; t <= at; ++t)
        if (level[static_cast<size_t> (t)] <= level[static_cast<size_t> (lowest)])
            lowest = t;
    const float high = *std::max_element (level.begin() + at, level.begin() + std::min (n, at + std::max (1, span)));
    // A low of 0.1 and a high of 0.6 put the threshold at 0.2.
    const float threshold = level[static_cast<size_t> (lowest)] + 0.2f * (high - level[static_cast<size_t> (lowest)]);
    // In silence the threshold is 0, so the test above zero makes it fall through to at.
    for (int t = lowest; t < std::min (n, at + span); ++t)
        if (level[static_cast<size_t> (t)] >= threshold && level[static_cast<size_t> (t)] > 0.0f)
            return t;
    return at;
}
} // namespace vt::audionotes
