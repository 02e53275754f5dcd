/*
 * Converts between two ways of placing a point: t, a fraction of the note, and an absolute beat.
 * All points become beats, the dragged two are shifted, a span is fitted around the results, and
 * the beats become fractions of that span. Nothing is kept between calls, so the result depends on
 * the input alone.
 */
#include "pianoroll/tools/SegmentDrag.h"

#include <algorithm>
#include <cmath>

namespace vt::roll
{
SegmentDragResult dragSegment (const SegmentDragInput& in)
{
    constexpr double minLength = 1.0 / 64.0;
    const auto& pts = in.curve;
    const int count = static_cast<int> (pts.size());
    const double s0 = in.noteStart, l0 = in.noteLength;
    const auto beatOf = [&] (int i) { return s0 + l0 * pts[static_cast<size_t> (i)].t; };
    const double db = std::isfinite (in.deltaBeats) ? in.deltaBeats : 0.0;
    const bool valid = in.first >= 0 && in.second < count && in.first < in.second;
    const double ta = valid ? std::max (0.0, beatOf (in.first) + db) : 0.0;
    const double tb = valid ? std::max (0.0, beatOf (in.second) + db) : 0.0;

    // When a dragged point is the curve's first or last, that edge of the note follows it, so the
    // note can shrink too. Start 4, length 2, points at 0, 0.5 and 1: dragging the last two by
    // -0.5 gives beats 4, 4.5 and 5.5, hence length 1.5.
    double lo = s0, hi = s0 + l0;
    if (valid)
    {
        if (in.first == 0)
            lo = ta;
        else if (in.second == 0)
            lo = tb;
        if (in.first == count - 1)
            hi = ta;
        else if (in.second == count - 1)
            hi = tb;
    }
    std::vector<double> beats (pts.size());
    for (int i = 0; i < count; ++i)
        beats[static_cast<size_t> (i)] = valid && i == in.first ? ta : valid && i == in.second ? tb : beatOf (i);
    for (const double b : beats)
    {
        lo = std::min (lo, b);
        hi = std::max (hi, b);
    }

    SegmentDragResult out;
    out.start = std::max (0.0, lo);
    // The minimum keeps the divisions by the length below away from zero when all points meet on
    // one beat.
    out.length = std::max (minLength, hi - out.start);
    out.curve = pts;
    for (int i = 0; i < count; ++i)
    {
        auto& p = out.curve[static_cast<size_t> (i)];
        p.t = std::clamp ((beats[static_cast<size_t> (i)] - out.start) / out.length, 0.0, 1.0);
        // Handle x offsets are fractions of the note: keep their length in beats.
        p.hix *= l0 / out.length;
        p.hox *= l0 / out.length;
        if (valid && i == in.first)
            p.value = in.valueA;
        else if (valid && i == in.second)
            p.value = in.valueB;
    }
    // One sort of the whole list: a point dragged past a neighbour changes places with it,
    // and every point is still there exactly once.
    std::stable_sort (out.curve.begin(), out.curve.end(), [] (const PitchPoint& a, const PitchPoint& b) { return a.t < b.t; });
    return out;
}
} // namespace vt::roll
