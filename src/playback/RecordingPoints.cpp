/*
 * Thins expression points while a note is played and turns them into the note's curves once it has
 * ended. appendRecordedPoint filters each incoming point and halves a full list in place. Later
 * buildRecordedNote decides which of the four lists moved enough to matter, and toCurve rescales
 * those to the note's length and simplifies them by recursive splitting.
 */
#include "playback/RecordingPoints.h"

#include <algorithm>
#include <cmath>

namespace vt::recording
{
namespace
{
// Keeps the first point, the even indices and the last point, in place since out never passes i:
// 2048 points become 1025. The resize only shrinks, so nothing is allocated.
void thinHalf (PointList& list) noexcept
{
    if (list.size() < 3)
        return;
    const std::size_t last = list.size() - 1;
    std::size_t out = 1;
    for (std::size_t i = 2; i < last; i += 2)
        list[out++] = list[i];
    list[out++] = list[last];
    list.resize (out);
}

double distanceToChord (const RecordedPoint& p, const RecordedPoint& a, const RecordedPoint& b) noexcept
{
    const double dx = b.first - a.first, dy = b.second - a.second;
    const double chord = std::sqrt (dx * dx + dy * dy);
    // Ends that coincide give no line to measure from and would mean dividing by almost zero, so
    // the distance to a is used.
    if (chord < 1e-12)
        return std::hypot (p.first - a.first, p.second - a.second);
    return std::abs (dy * (p.first - a.first) - dx * (p.second - a.second)) / chord;
}

void simplifyInto (std::span<const RecordedPoint> points, double tolerance, PointList& out)
{
    // The first point of the span is already in `out`; this adds the rest.
    const auto& first = points.front();
    const auto& last = points.back();
    double worst = -1.0;
    std::size_t split = 0;
    for (std::size_t i = 1; i + 1 < points.size(); ++i)
    {
        const double d = distanceToChord (points[i], first, last);
        if (d > worst)
        {
            worst = d;
            split = i;
        }
    }
    if (worst > tolerance)
    {
        // The split point ends the first part and starts the second. The first call appends it, so
        // the second leaves it out and it appears only once.
        simplifyInto (points.first (split + 1), tolerance, out);
        simplifyInto (points.subspan (split), tolerance, out);
    }
    else
        out.push_back (last);
}

/** The points as (t, value) with t the note's fraction 0..1, simplified, into a curve. */
std::vector<PitchPoint> toCurve (std::span<const RecordedPoint> points, double startBeat, double length, double tolerance)
{
    PointList normalised;
    normalised.reserve (points.size());
    // With start 4 and length 2, beat 5 becomes 0.5 and beat 3.9 is clamped to 0. The length must
    // be above zero, which buildRecordedNote sees to.
    for (const auto& [beat, value] : points)
        if (std::isfinite (beat) && std::isfinite (value))
            normalised.emplace_back (std::clamp ((beat - startBeat) / length, 0.0, 1.0), value);
    std::vector<PitchPoint> curve;
    for (const auto& [t, v] : simplifyRecordedCurve (normalised, tolerance))
        curve.emplace_back (t, v);
    return curve;
}
} // namespace

void appendRecordedPoint (PointList& list, double beat, double value, double minGap, double minDelta,
                          std::size_t limit) noexcept
{
    if (list.empty())
    {
        if (limit > 0)
            list.emplace_back (beat, value);
        return;
    }
    const auto& lastPoint = list.back();
    const double gap = beat - lastPoint.first;
    const double delta = std::abs (value - lastPoint.second);
    if (gap < 0.003 && list.size() >= 2)
    {
        list.back() = { beat, value };
        return;
    }
    // Either distance is enough: with minGap 0.02 and minDelta 0.01, a point 0.005 beat on is kept
    // if its value moved by 0.05.
    if (! (gap >= minGap || delta >= minDelta))
        return;
    // The floor of 3 matches thinHalf, which leaves shorter lists as they are.
    if (list.size() >= std::max<std::size_t> (limit, 3))
        thinHalf (list);
    list.emplace_back (beat, value);
}

PointList simplifyRecordedCurve (std::span<const RecordedPoint> points, double tolerance)
{
    if (points.size() < 3)
        return PointList (points.begin(), points.end());
    PointList out;
    out.push_back (points.front());
    simplifyInto (points, tolerance, out);
    return out;
}

NoteData buildRecordedNote (const RecordedNoteSpec& spec, std::span<const RecordedPoint> pitch,
                            std::span<const RecordedPoint> pressure, std::span<const RecordedPoint> slide,
                            std::span<const RecordedPoint> pan)
{
    NoteData n;
    n.nn = std::clamp (spec.note, 0, 127);
    n.start = spec.startBeat;
    n.len = spec.length;
    n.vel = std::clamp (spec.velocity, 1, 127);
    n.relVel = std::clamp (spec.releaseVelocity, 0, 127);
    // toCurve divides by this, so a zero or negative length is replaced for the curves; n.len
    // keeps the spec's value.
    const double length = spec.length > 0.0 ? spec.length : 0.0625;

    const auto moved = [] (std::span<const RecordedPoint> list, double centre, double threshold) {
        return std::any_of (list.begin(), list.end(), [&] (const RecordedPoint& p) { return std::abs (p.second - centre) > threshold; });
    };

    if (moved (pitch, 0.0, 0.005))
        n.PP = toCurve (pitch, spec.startBeat, length, spec.fine ? 0.002 : 0.01);
    const double exprTolerance = spec.fine ? 0.002 : 0.012;
    // Pressure is measured upwards from 0, while slide and pan are measured both ways from 0.5.
    if (spec.takePressure && std::any_of (pressure.begin(), pressure.end(), [] (const RecordedPoint& p) { return p.second > 0.01; }))
    {
        n.PressP = toCurve (pressure, spec.startBeat, length, exprTolerance);
        n.prEd = true;
    }
    if (spec.takeSlide && moved (slide, 0.5, 0.01))
    {
        n.SlideP = toCurve (slide, spec.startBeat, length, exprTolerance);
        n.slEd = true;
    }
    if (spec.takePan && moved (pan, 0.5, 0.01))
    {
        n.PanP = toCurve (pan, spec.startBeat, length, exprTolerance);
        n.paEd = true;
    }
    return n;
}
} // namespace vt::recording
