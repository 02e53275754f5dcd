/*
 * Shapes traced events without touching the editor. The release of a trace uses the functions in
 * order: merging gives one event, smoothing thins its curve, and quantizing moves its start and
 * end.
 */
#include "pianoroll/tools/AudioTrace.h"

#include <algorithm>
#include <cmath>

namespace vt::roll
{
ScannedNoteEvent mergeTracedEvents (std::vector<ScannedNoteEvent> events)
{
    ScannedNoteEvent merged;
    if (events.empty())
        return merged;
    std::stable_sort (events.begin(), events.end(), [] (const auto& a, const auto& b) { return a.startBeat < b.startBeat; });
    const auto& first = events.front();
    double end = first.startBeat + first.lengthBeats;
    for (const auto& e : events)
        end = std::max (end, e.startBeat + e.lengthBeats);
    // The minimum span keeps the division below away from zero.
    const double s0 = first.startBeat, span = std::max (0.01, end - s0);
    merged.noteNumber = first.noteNumber;
    merged.startBeat = s0;
    merged.lengthBeats = span;
    merged.velocity = first.velocity;
    merged.strength = first.strength;
    // Point times are rescaled to the merged span. With 60 at beats 4 to 6 and 62 at 6 to 8, the
    // second's point (0.5, 0) becomes ((6 + 1 - 4) / 4, 2) = (0.75, 2).
    for (const auto& e : events)
        for (const auto& p : e.points)
            merged.points.emplace_back ((e.startBeat + e.lengthBeats * p.t - s0) / span, p.value + (e.noteNumber - first.noteNumber));
    std::stable_sort (merged.points.begin(), merged.points.end(), [] (const auto& a, const auto& b) { return a.t < b.t; });
    merged.pointHasHandles.assign (merged.points.size(), false);
    return merged;
}

std::vector<PitchPoint> smoothTracedCurve (const std::vector<PitchPoint>& points, double tolerance)
{
    if (points.size() < 3)
        return points;
    std::vector<PitchPoint> kept { points.front() };
    for (size_t i = 1; i + 1 < points.size(); ++i)
    {
        const auto& last = kept.back();
        const auto& next = points[i + 1];
        double line = last.value;
        // Points at equal times would divide by zero, so the last kept value serves as the line.
        if (next.t > last.t)
            line = last.value + (next.value - last.value) * (points[i].t - last.t) / (next.t - last.t);
        if (std::abs (points[i].value - line) > tolerance)
            kept.push_back (points[i]);
    }
    kept.push_back (points.back());
    return kept;
}

std::pair<double, double> quantizeTracedNote (double a, double length, double q, const std::function<double (double)>& snap, double minLength)
{
    const double b = a + length;
    const double A = snap (a);
    double B = snap (b);
    if (B <= A)
        B = A + minLength;
    const double start = a + (A - a) * q;
    // With a = 1.1, length 0.8, q = 0.5 and whole-beat snapping, the start becomes 1.05, the end
    // 1.95 and the length 0.9.
    double len = b + (B - b) * q - start;
    if (len < 0.01)
        len = 0.25;
    return { start, len };
}
} // namespace vt::roll
