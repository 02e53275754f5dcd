/*
 * Computes a note's new span and curve when an end point is dragged, and limits bend values. Both
 * pin functions choose the new start and length first, then convert each point's fraction through
 * beats into the new span, so points hold their place in time while the note changes around them.
 * Nothing here touches the editor or the store.
 */
#include "pianoroll/tools/PointDragMaths.h"

#include <algorithm>
#include <cmath>

namespace vt::roll
{
namespace
{
constexpr double minLength = 1.0 / 64.0;

// Keeps hix and hox the same size in beats: growing from 2 to 4 beats gives 0.5, so 0.2 becomes
// 0.1. Degenerate lengths leave them unscaled.
double handleScale (double length, double newLength) noexcept
{
    return length <= 0.0001 || newLength <= 0.0 ? 1.0 : length / newLength;
}
} // namespace

PinnedCurve pinLastPoint (const std::vector<PitchPoint>& pts, double start, double length, double t, double value)
{
    PinnedCurve out;
    out.start = start;
    const bool beyond = t > 1.0;
    out.length = beyond ? std::max (start + minLength, start + length * t) - start : std::max (minLength, length * t);
    const double scale = handleScale (length, out.length);
    for (size_t k = 0; k + 1 < pts.size(); ++k)
    {
        PitchPoint p = pts[k];
        const double tk = length * p.t / out.length;
        // Length 2 dragged to t = 0.5 becomes 1: a point at 0.25 moves to 0.5, one at 0.75 would
        // land at 1.5 and is dropped. The grabbed index can therefore shrink.
        if (! beyond && tk > 0.999)
            continue;
        p.t = std::clamp (tk, 0.0, 0.999);
        p.hix *= scale;
        p.hox *= scale;
        out.points.push_back (p);
    }
    PitchPoint grabbed = pts.empty() ? PitchPoint {} : pts.back();
    grabbed.t = 1.0;
    grabbed.value = value;
    grabbed.org = false;
    grabbed.hix *= scale;
    grabbed.hox *= scale;
    out.points.push_back (grabbed);
    out.grabbedIndex = static_cast<int> (out.points.size()) - 1;
    return out;
}

std::optional<PinnedCurve> pinFirstPoint (const std::vector<PitchPoint>& pts, double start, double length, double t,
                                          double value)
{
    if (pts.size() < 2 || (t >= 0.0 && t <= 0.01))
        return std::nullopt;
    PinnedCurve out;
    const bool left = t < 0.0;
    if (left)
    {
        out.start = std::max (0.0, start + length * t);
        out.length = std::max (minLength, start + length - out.start);
    }
    else
    {
        out.length = std::max (minLength, length * (1.0 - t));
        // Derived from the fixed end after the minimum is applied, so a very short note still ends
        // where it did.
        out.start = start + length - out.length;
    }
    const double scale = handleScale (length, out.length);
    PitchPoint grabbed = pts.front();
    grabbed.t = 0.0;
    grabbed.value = value;
    if (left)
    {
        grabbed.hix *= scale;
        grabbed.hox *= scale;
    }
    out.points.push_back (grabbed);
    for (size_t k = 1; k < pts.size(); ++k)
    {
        PitchPoint p = pts[k];
        const double tk = (start + length * p.t - out.start) / out.length;
        const bool last = k + 1 == pts.size();
        if (left ? (! last && tk > 0.999) : tk < 0.001)
            continue;
        // The lower bound keeps the remaining points after the grabbed one at 0.
        p.t = std::clamp (tk, 0.001, 1.0);
        p.hix *= scale;
        p.hox *= scale;
        out.points.push_back (p);
    }
    out.grabbedIndex = 0;
    return out;
}

double limitBendValue (double value, int notePitch, double range, bool& clipped) noexcept
{
    // Clamping would let NaN through, so non-finite input becomes no bend.
    if (! std::isfinite (value))
        value = 0.0;
    value = std::clamp (value, -static_cast<double> (notePitch), 127.0 - notePitch);
    const double limited = std::clamp (value, -range, range);
    // Compared after the pitch limit: pitch 126 with value 5 and range 12 gives 1, unclipped;
    // pitch 60 with value 15 gives 12, clipped.
    clipped = limited != value;
    return limited;
}
} // namespace vt::roll
