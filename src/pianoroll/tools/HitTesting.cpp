/*
 * Maps a pointer position in pixels to the note, edge, point, handle or segment under it, and
 * snaps beats to a grid chosen by zoom. Note tests with a pointer position convert the note to a
 * NoteFrame and compare in pixels, so their tolerances are screen distances. Tests that evaluate
 * curves reject distant notes first, because sampling is the costly part. Some tests take the
 * first match in list order, while the segment and LFO edge tests keep the nearest. No state is
 * held between calls.
 */
#include "pianoroll/tools/HitTesting.h"

#include "model/CurveEvaluation.h"

#include <algorithm>
#include <cmath>

namespace vt::roll
{
namespace
{
/** The widest distance any test below accepts from a drawn note or curve. */
constexpr float cullPadding = 12.0f;

float sq (float v) noexcept { return v * v; }

/** The lowest and highest pitch offsets a note's drawing can reach: its points, their
    handles (a Bézier stays inside its control points), generated LFO points and 0 (the
    curve glides from 0 towards its first point). */
std::pair<double, double> pitchBounds (const NoteData& n) noexcept
{
    double lo = 0.0, hi = 0.0;
    const auto take = [&] (double v) {
        // Infinite or NaN values are skipped so that one damaged point cannot stretch the bounds
        // without limit.
        if (std::isfinite (v))
        {
            lo = std::min (lo, v);
            hi = std::max (hi, v);
        }
    };
    for (const auto& p : n.PP)
    {
        // Handle heights are relative to their point: a value of 2 with hiy of -3 reaches down to
        // -1, so the bounds become -1 to 2.
        take (p.value);
        take (p.value + p.hiy);
        take (p.value + p.hoy);
    }
    for (const auto& seg : n.LFO)
        for (const auto& p : seg.GP)
            take (p.value);
    return { lo, hi };
}

/** Whether the pointer can possibly be within `pad` pixels of anything drawn for the note. */
bool mayReach (const NoteFrame& f, const NoteData& n, float x, float y, float pad) noexcept
{
    // The time span is tested first because it is cheap; the walk over all points runs only for
    // notes near the pointer in x.
    if (x < f.x - pad || x > f.right() + pad)
        return false;
    const auto [lo, hi] = pitchBounds (n);
    // y grows downwards, so the highest pitch gives the top. yOf returns a row's centre, hence the
    // extra half row: with centre 100, r 20, hi 2 and pad 8 the top is 60 - 10 - 8 = 42.
    const float top = f.yOf (hi) - f.r * 0.5f - pad;
    const float bottom = f.yOf (lo) + f.r * 0.5f + pad;
    return y >= top && y <= bottom;
}

bool onRow (const NoteFrame& f, float y) noexcept { return f.rowTop <= y && y <= f.rowTop + f.r; }

// Measures the true distance to the straight line between neighbouring points. bodyHit's own curve
// check is vertical only, so on a steep glide a pointer a few pixels to the side would miss
// without this.
bool hitsStraightSegments (const NoteData& n, const NoteFrame& f, float x, float y, float g) noexcept
{
    for (size_t i = 0; i + 1 < n.PP.size(); ++i)
    {
        const float ax = f.xOf (n.PP[i].t), ay = f.yOf (n.PP[i].value);
        const float bx = f.xOf (n.PP[i + 1].t), by = f.yOf (n.PP[i + 1].value);
        const float dx = bx - ax, dy = by - ay;
        const float len2 = dx * dx + dy * dy;
        // Points that nearly coincide are skipped, since the division below would blow up. The
        // negated comparison also rejects NaN.
        if (! (len2 >= 0.001f))
            continue;
        // u is the pointer's projection onto the segment, held to 0..1 so that past an end the
        // distance is taken to that end point.
        const float u = std::clamp (((x - ax) * dx + (y - ay) * dy) / len2, 0.0f, 1.0f);
        if (std::sqrt (sq (x - (ax + u * dx)) + sq (y - (ay + u * dy))) < g)
            return true;
    }
    return false;
}

// A note without points is hit anywhere on its row. Once it has points, only the band around its
// curve counts, even where the row itself is under the pointer. curveOnly merely drops the
// straight-line check.
bool bodyHit (const NoteData& n, const NoteFrame& f, float x, float y, bool curveOnly) noexcept
{
    if (x < f.x || x > f.right())
        return false;
    if (n.PP.empty())
        return onRow (f, y);
    const float g = curveTolerance (f.r);
    const double frac = f.fractionAt (x);
    // The pixel becomes a fraction of the note, then a beat, then a pitch offset: halfway through
    // a note at beat 4 of length 2, the curve is read at beat 5.
    const float curveY = f.yOf (n.pitchOffsetAt (n.start + n.len * frac));
    if (curveY - g <= y && y <= curveY + g)
        return true;
    return ! curveOnly && n.PP.size() >= 2 && hitsStraightSegments (n, f, x, y, g);
}

// A point with org set is placed where the evaluated curve runs at its time, not at its stored
// value, so its hit area follows the curve.
float pointY (const NoteData& n, const NoteFrame& f, const PitchPoint& p) noexcept
{
    return p.org ? f.yOf (evaluatePitchCurve (n.PP, p.t)) : f.yOf (p.value);
}
} // namespace

double NoteFrame::fractionAt (float px) const noexcept
{
    // Guards the division against zero width, and the negated form catches a NaN width too.
    if (! (w > 0.0f))
        return 0.0;
    return std::clamp (static_cast<double> ((px - x) / w), 0.0, 1.0);
}

NoteFrame noteFrame (const RollGeometry& g, const NoteData& n) noexcept
{
    NoteFrame f;
    const float p = g.pixelsPerBeat();
    f.r = g.rowHeight();
    // scrollX is in beats and is subtracted in double before narrowing, which keeps precision far
    // into a song. With a 60-pixel keyboard, 100 pixels per beat, start 5 and scrollX 3, x is 260.
    f.x = static_cast<float> (g.keyboardWidth) + p * static_cast<float> (n.start - static_cast<double> (g.scrollX));
    f.w = std::max (0.0f, p * static_cast<float> (n.len));
    // scrollY is in rows: note 60 with scrollY 50, gridTop 30 and 20-pixel rows starts at 30 + 20
    // × 17 = 370.
    f.rowTop = static_cast<float> (g.gridTop) + f.r * (static_cast<float> (127 - n.nn) - g.scrollY);
    return f;
}

// A 30-pixel note gets 4.5 pixels; the limits apply below 20 pixels and above 40.
float edgeTolerance (float noteWidth) noexcept { return std::clamp (0.15f * noteWidth, 3.0f, 6.0f); }
float curveTolerance (float rowHeight) noexcept { return std::max (8.0f, rowHeight * 0.5f); }

// The active note wins wherever it is hit, so the scan cannot stop at the first match. It
// remembers that match and returns it only when the active note turns out not to be under the
// pointer.
int noteIdAt (NoteList notes, const RollGeometry& g, float x, float y, bool curveOnly, bool includeGhosts,
              int activeNoteId) noexcept
{
    int first = -1;
    for (const auto& n : notes)
    {
        if (n.ghosted && ! includeGhosts)
            continue;
        const auto f = noteFrame (g, n);
        if (! mayReach (f, n, x, y, curveTolerance (f.r)) || ! bodyHit (n, f, x, y, curveOnly))
            continue;
        if (n.id == activeNoteId)
            return n.id;
        if (first < 0)
            first = n.id;
    }
    return first;
}

int noteStartEdgeAt (NoteList notes, const RollGeometry& g, float x, float y, SelectionView sel) noexcept
{
    // The first pass looks only at selected notes and the second at the rest, so where edges
    // overlap the selected note is grabbed whatever its place in the list.
    for (const bool selectedPass : { true, false })
        for (const auto& n : notes)
        {
            if (sel.contains (n.id) != selectedPass)
                continue;
            const auto f = noteFrame (g, n);
            const float e = edgeTolerance (f.w);
            if (x < f.x - e || x > f.x + e)
                continue;
            // A note with points starts where its curve starts, which may be rows away from its
            // own row, so y is compared with the curve there, half a row either way.
            if (n.PP.empty() ? onRow (f, y)
                             : std::abs (y - f.yOf (n.pitchOffsetAt (n.start))) <= f.r * 0.5f)
                return n.id;
        }
    return -1;
}

int noteEndEdgeAt (NoteList notes, const RollGeometry& g, float x, float y) noexcept
{
    for (const auto& n : notes)
    {
        // Only plain notes have an end edge to grab here. Notes with pitch points or generated LFO
        // points are passed over.
        if (! n.PP.empty()
            || std::any_of (n.LFO.begin(), n.LFO.end(), [] (const LfoSegment& s) { return ! s.GP.empty(); }))
            continue;
        const auto f = noteFrame (g, n);
        const float e = edgeTolerance (f.w);
        if (f.right() - e <= x && x <= f.right() + e && onRow (f, y))
            return n.id;
    }
    return -1;
}

// The knob is a square right of a selected note, beginning 6 pixels past its end and centred on
// the curve's final pitch. Its side is two pixels less than the row, at most 20: a 16-pixel row
// gives 14. For rows of 2 pixels or less it has no area and cannot be hit.
int endKnobAt (NoteList notes, const RollGeometry& g, float x, float y, SelectionView sel) noexcept
{
    if (! sel.any())
        return -1;
    for (const auto& n : notes)
    {
        if (n.PP.empty() || ! sel.contains (n.id))
            continue;
        const auto f = noteFrame (g, n);
        const float a = std::min (20.0f, f.r - 2.0f);
        const float top = f.yOf (n.pitchOffsetAt (n.getEnd())) - a / 2.0f;
        const float left = f.right() + 6.0f;
        if (left <= x && x < left + a && top <= y && y < top + a)
            return n.id;
    }
    return -1;
}

NoteAndIndex pitchPointAt (NoteList notes, const RollGeometry& g, float x, float y, SelectionView sel) noexcept
{
    constexpr float radius = 10.0f;
    for (const bool selectedPass : { true, false })
        for (const auto& n : notes)
        {
            if (n.ghosted || n.PP.empty() || sel.contains (n.id) != selectedPass)
                continue;
            const auto f = noteFrame (g, n);
            if (! mayReach (f, n, x, y, radius))
                continue;
            // The first point within the radius wins, not the nearest, so with crowded points the
            // lower index is picked.
            for (size_t i = 0; i < n.PP.size(); ++i)
                if (std::sqrt (sq (x - f.xOf (n.PP[i].t)) + sq (y - pointY (n, f, n.PP[i]))) < radius)
                    return { n.id, static_cast<int> (i) };
        }
    return noHit;
}

// Handle offsets are relative to their point, in note widths across and rows upwards: with a
// 200-pixel note, hix of -0.1 lies 20 pixels left. isInHandle is written only on a hit, so callers
// must check the result before reading it.
int bezierHandleAt (const NoteData& n, const RollGeometry& g, float x, float y, bool& isInHandle) noexcept
{
    constexpr float radius = 8.0f;
    const auto f = noteFrame (g, n);
    // Handle offsets from a damaged file must not throw the test off into infinities.
    const auto h = [] (double v) { return static_cast<float> (std::isfinite (v) ? std::clamp (v, -1000.0, 1000.0) : 0.0); };
    for (size_t i = 0; i < n.PP.size(); ++i)
    {
        const auto& p = n.PP[i];
        if (! p.hasHandles())
            continue;
        const float px = f.xOf (p.t), py = f.yOf (p.value);
        const auto near = [&] (double hx, double hy) {
            return std::sqrt (sq (x - (px + f.w * h (hx))) + sq (y - (py - f.r * h (hy)))) < radius;
        };
        // A handle with both offsets zero lies on the point itself; testing it would report a
        // handle wherever the point is touched.
        if ((p.hix != 0.0 || p.hiy != 0.0) && near (p.hix, p.hiy))
        {
            isInHandle = true;
            return static_cast<int> (i);
        }
        if ((p.hox != 0.0 || p.hoy != 0.0) && near (p.hox, p.hoy))
        {
            isInHandle = false;
            return static_cast<int> (i);
        }
    }
    return -1;
}

NoteAndIndex pitchSegmentAt (NoteList notes, const RollGeometry& g, float x, float y) noexcept
{
    // This distance carries over from note to note and shrinks with each better sample, so later
    // segments are culled more tightly. A hit must be nearer than 12 pixels.
    float best = cullPadding;
    NoteAndIndex hit = noHit;
    for (const auto& n : notes)
    {
        if (n.ghosted || n.PP.size() < 2)
            continue;
        const auto f = noteFrame (g, n);
        if (! mayReach (f, n, x, y, cullPadding))
            continue;
        for (size_t i = 0; i + 1 < n.PP.size(); ++i)
        {
            const auto& a = n.PP[i];
            const auto& b = n.PP[i + 1];
            const float ax = f.xOf (a.t), bx = f.xOf (b.t);
            // A segment whose span is farther than the best distance cannot win.
            if (x < std::min (ax, bx) - best || x > std::max (ax, bx) + best)
                continue;
            const float k = std::sqrt (sq (bx - ax) + sq (f.yOf (b.value) - f.yOf (a.value)));
            // One sample per 4 pixels of straight length, between 40 and 200: 400 pixels give 100
            // steps, while 100 pixels would give 25 and are raised to 40. A length that is not
            // finite uses 40 and is not converted to int.
            const int steps = std::clamp (std::isfinite (k) ? static_cast<int> (k * 0.25f) : 40, 40, 200);
            // Samples march left to right; only those within the best distance in x can win.
            int first = 0, last = steps;
            // For 400 pixels in 100 steps, a pointer 200 pixels in and a best distance of 12, only
            // samples 47 to 53 are evaluated. Segments at most a pixel wide keep the full range,
            // as their samples share nearly the same x.
            if (bx - ax > 1.0f)
            {
                const float perSample = (bx - ax) / static_cast<float> (steps);
                first = std::clamp (static_cast<int> (std::floor ((x - best - ax) / perSample)), 0, steps);
                last = std::clamp (static_cast<int> (std::ceil ((x + best - ax) / perSample)), 0, steps);
            }
            for (int j = first; j <= last; ++j)
            {
                const double t = a.t + (static_cast<double> (j) / steps) * (b.t - a.t);
                const float sx = f.xOf (t), sy = f.yOf (n.pitchOffsetAt (n.start + n.len * t));
                const float d = std::sqrt (sq (x - sx) + sq (y - sy));
                // The strict comparison keeps the earlier segment on a tie.
                if (d < best)
                {
                    best = d;
                    hit = { n.id, static_cast<int> (i) };
                }
            }
        }
    }
    return hit;
}

NoteAndIndex lfoSegmentAt (NoteList notes, const RollGeometry& g, float x, float y) noexcept
{
    for (const auto& n : notes)
    {
        if (n.LFO.empty())
            continue;
        const auto f = noteFrame (g, n);
        for (size_t i = 0; i < n.LFO.size(); ++i)
        {
            const auto& s = n.LFO[i];
            if (x < f.xOf (s.t0) || x > f.xOf (s.t1))
                continue;
            // The hit area is a flat band around the mean of p0 and p1, dp to each side: 0 and 2
            // with dp 0.5 cover offsets 0.5 to 1.5, plus 4 pixels. Ordering ya and yb below lets a
            // negative dp work as well.
            const double m = (s.p0 + s.p1) * 0.5;
            const float ya = f.yOf (m + s.dp), yb = f.yOf (m - s.dp);
            if (std::min (ya, yb) - 4.0f <= y && y <= std::max (ya, yb) + 4.0f)
                return { n.id, static_cast<int> (i) };
        }
    }
    return noHit;
}

NoteAndIndex lfoEdgeAt (NoteList notes, const RollGeometry& g, float x, float y) noexcept
{
    constexpr float pad = 12.0f;
    // Distances stay squared throughout this test, which spares a square root per sample; the
    // limit is therefore 144.
    float best = pad * pad;
    NoteAndIndex hit = noHit;
    for (const auto& n : notes)
    {
        if (n.LFO.empty() || n.PP.size() < 2)
            continue;
        const auto f = noteFrame (g, n);
        // A cheap cull by distance from the note's own row, so a curve bent further away than six
        // rows is not found here.
        if (std::abs (y - (f.rowTop + f.r * 0.5f)) > 6.0f * f.r)
            continue;
        for (const auto& s : n.LFO)
        {
            if (s.GP.empty() || x < f.xOf (s.t0) - pad || x > f.xOf (s.t1) + pad)
                continue;
            for (size_t i = 0; i + 1 < n.PP.size(); ++i)
            {
                const auto& a = n.PP[i];
                const auto& b = n.PP[i + 1];
                const float ax = f.xOf (a.t), bx = f.xOf (b.t);
                // Only pitch segments that overlap the LFO span count, with a slack of 0.01 of the
                // note's length at both ends.
                if (b.t < s.t0 - 0.01 || a.t > s.t1 + 0.01 || x < ax - pad || x > bx + pad)
                    continue;
                const float span = (bx - ax) * 0.125f;
                // One sample per 8 pixels, at least 6: an 800-pixel segment gets 100. The cap
                // applies before the conversion, because a float too large for int has no defined
                // result.
                const int steps = std::max (6, std::isfinite (span) ? static_cast<int> (std::min (span, 1.0e6f)) : 6);
                // Only samples within reach in x can win: the work stays bounded at any zoom.
                int first = 0, last = steps;
                if (bx - ax > 1.0f)
                {
                    const float perSample = (bx - ax) / static_cast<float> (steps);
                    first = std::clamp (static_cast<int> (std::floor ((x - pad - ax) / perSample)), 0, steps);
                    last = std::clamp (static_cast<int> (std::ceil ((x + pad - ax) / perSample)), 0, steps);
                }
                for (int j = first; j <= last; ++j)
                {
                    // The plain curve, not the generated points: where the curve runs beneath the LFO.
                    const double t = a.t + (static_cast<double> (j) / steps) * (b.t - a.t);
                    const float d = sq (x - f.xOf (t)) + sq (y - f.yOf (evaluatePitchCurve (n.PP, t)));
                    if (d < best)
                    {
                        best = d;
                        // The index names the pitch segment under the LFO, not the LFO segment,
                        // unlike the result of lfoSegmentAt.
                        hit = { n.id, static_cast<int> (i) };
                    }
                }
            }
        }
    }
    return hit;
}

bool isNoteAt (NoteList notes, int pitch, double beat) noexcept
{
    return std::any_of (notes.begin(), notes.end(), [&] (const NoteData& n) {
        // The end is exclusive, so of two notes meeting at beat 3 only the later one is found
        // there. A curved note counts only while its curve is within a semitone of its own pitch.
        return ! n.ghosted && n.nn == pitch && n.start <= beat && beat < n.getEnd()
               && (n.PP.empty() || std::abs (n.pitchOffsetAt (beat)) <= 1.0);
    });
}

bool playheadHitTest (const RollGeometry& g, double playStartBeat, float x, float y) noexcept
{
    const float markerX = g.beatToX (playStartBeat);
    const auto kw = static_cast<float> (g.keyboardWidth);
    const auto top = static_cast<float> (g.gridTop);
    // A marker scrolled under the keyboard or past the right edge cannot be grabbed.
    if (! std::isfinite (markerX) || markerX < kw || markerX > static_cast<float> (g.width))
        return false;
    const float d = std::abs (x - markerX);
    // The head around the grid's top edge is wider to grab, 7 pixels each way, than the line below
    // it with 3.
    if (d <= 7.0f && top - 10.0f <= y && y <= top + 4.0f)
        return true;
    return d <= 3.0f && y > top;
}

// The limits are exclusive except at 6: exactly 100 pixels per beat still gives a quarter beat,
// and anything above gives an eighth. With triplets, 100 gives a sixth.
double gridStepForZoom (float p, bool triplet) noexcept
{
    if (triplet)
        return p > 180.0f ? 1.0 / 12.0 : p > 90.0f ? 1.0 / 6.0 : p > 40.0f ? 1.0 / 3.0 : p >= 6.0f ? 1.0 : 4.0;
    return p > 400.0f   ? 1.0 / 32.0
           : p > 200.0f ? 1.0 / 16.0
           : p > 100.0f ? 1.0 / 8.0
           : p > 40.0f  ? 0.25
           : p >= 6.0f  ? 1.0
                        : 4.0;
}

double snapBeatToGrid (double beat, float pixelsPerBeat, bool snapOn, bool triplet, bool bypass) noexcept
{
    if (bypass || ! snapOn || ! std::isfinite (beat))
        return beat;
    // Divisions per beat are exact (12, 6, 3, 0.25 ...), so beat × d stays exact where step would not.
    const double d = 1.0 / gridStepForZoom (pixelsPerBeat, triplet);
    // With a quarter-beat step d is 4, so 1.4 becomes 5.6, rounds to 6 and returns 1.5. With a
    // step of 4, d is 0.25 and beat 5 snaps to 4.
    return std::round (beat * d) / d;
}
} // namespace vt::roll
