/*
 * Works out the shapes and numbers the note painters need, without drawing anything or keeping
 * state between calls. For ribbons it chooses how many samples to take, which of them are in view,
 * and how two edges become a smooth outline. For chopped notes it turns slices into separate small
 * notes whose pitch movement is resampled from the original. The remaining functions bound a
 * note's pitch reach for culling and choose the note that leads the pitch at a beat.
 */
#include "pianoroll/view/NoteShapes.h"

#include "model/CurveEvaluation.h"

#include <algorithm>
#include <cmath>

namespace vt::roll
{
// The radius doubles as the standard deviation, and dividing by the weight sum leaves a constant
// curve unchanged. With radius 1 the weights are about 0.61, 1 and 0.61, so a lone 1 among zeros
// becomes about 0.45.
void smoothGaussian (std::vector<float>& values, int radius)
{
    if (radius < 1 || values.size() < 2)
        return;
    std::vector<float> weights;
    float sum = 0.0f;
    for (int j = -radius; j <= radius; ++j)
    {
        weights.push_back (std::exp (-static_cast<float> (j * j) / (2.0f * static_cast<float> (radius * radius))));
        sum += weights.back();
    }
    // The sums must read unsmoothed values, so they come from a copy while the originals are
    // overwritten.
    const auto source = values;
    const int last = static_cast<int> (values.size()) - 1;
    for (int k = 0; k <= last; ++k)
    {
        float acc = 0.0f;
        for (int j = -radius; j <= radius; ++j)
            acc += weights[static_cast<size_t> (j + radius)] * source[static_cast<size_t> (std::clamp (k + j, 0, last))];
        values[static_cast<size_t> (k)] = acc / sum;
    }
}

// Short spans get denser segments: 12 px gives 4, 60 px gives 10 and 200 px gives 50. The upper
// limit is applied before the cast, so a huge span still fits the integer.
long long ribbonSegmentCount (double span) noexcept
{
    if (! std::isfinite (span) || span <= 0.0)
        return 4;
    long long n = 0;
    if (span < 20.0)
        n = std::max (4LL, static_cast<long long> (span / 3.0));
    else if (span < 100.0)
        n = static_cast<long long> (span / 6.0);
    else
        n = static_cast<long long> (std::min (span * 0.25, 1.0e12));
    return std::max (3LL, n);
}

int expressionBarSampleCount (float rowHeight, float w) noexcept
{
    const double m = std::max (rowHeight / 14.0, 1.0) * w / 3.0;
    if (! std::isfinite (m) || m < 8.0)
        return 8;
    // The cap grows with the width but stays within 200 to 600. A 1000 px bar in a 42 px row asks
    // for 1000 samples and gets 600.
    const int cap = std::clamp (static_cast<int> (std::min (0.8 * w, 1.0e6)), 200, 600);
    return static_cast<int> (std::min (m, static_cast<double> (cap)));
}

SampleWindow visibleSamples (double x0, double step, long long count, double visLeft, double visRight) noexcept
{
    if (! (step > 0.0) || count < 0)
        return {};
    // Rounding outwards keeps a sample beyond each visible edge, so lines reach it. With x0 = 100,
    // step 4 and a view from 109 to 121, samples 2 to 6 are taken, at 108 to 124.
    const double a = std::floor ((visLeft - x0) / step);
    const double b = std::ceil ((visRight - x0) / step);
    SampleWindow s;
    s.first = static_cast<long long> (std::clamp (a, 0.0, static_cast<double> (count)));
    // The lower limit of -1 makes the window empty when the view ends well before x0. A view
    // wholly past the last sample leaves the single index count, too few for a ribbon.
    s.last = static_cast<long long> (std::clamp (b, -1.0, static_cast<double> (count)));
    return s;
}

juce::Path makeSmoothEdgePath (const std::vector<juce::Point<float>>& top, const std::vector<juce::Point<float>>& bottom)
{
    juce::Path p;
    const size_t n = std::min (top.size(), bottom.size());
    if (n < 2)
        return p;
    const auto mid = [] (juce::Point<float> a, juce::Point<float> b) { return (a + b) * 0.5f; };
    p.startNewSubPath (top[0]);
    p.lineTo (mid (top[0], top[1]));
    // Inner samples act as control points and the curve passes through the midpoints between them;
    // just the end samples are touched exactly.
    for (size_t k = 1; k + 1 < n; ++k)
        p.quadraticTo (top[k], mid (top[k], top[k + 1]));
    p.lineTo (top[n - 1]);
    p.lineTo (bottom[n - 1]);
    p.lineTo (mid (bottom[n - 2], bottom[n - 1]));
    // Stopping at 1 keeps the unsigned k from wrapping below zero, and with two samples the loop
    // is skipped.
    for (size_t k = n - 2; k >= 1; --k)
        p.quadraticTo (bottom[k], mid (bottom[k], bottom[k - 1]));
    p.lineTo (bottom[0]);
    p.closeSubPath();
    return p;
}

std::vector<std::pair<double, double>> chopSliceFractions (const NoteData& n)
{
    const auto& c = n.Chop;
    std::vector<std::pair<double, double>> out;
    // Slices are stored relative to the chop range. Boundaries 0, 0.5 and 1 in a range of 0.25 to
    // 0.75 give (0.25, 0.5) and (0.5, 0.75) of the note.
    const auto map = [&c] (double s) { return c.rs + (c.re - c.rs) * s; };
    if (c.mode == 0 || c.CRG.empty())
    {
        for (size_t k = 0; k + 1 < c.CSlice.size(); ++k)
            out.emplace_back (map (c.CSlice[k]), map (c.CSlice[k + 1]));
    }
    else
    {
        for (const auto& gate : c.CRG)
            out.emplace_back (map (gate.s), map (gate.e));
    }
    return out;
}

namespace
{
// Copies the look but not the timing, pitch points, LFO or chop, which stay at their defaults. A
// new field that affects drawing must be added here to reach the pieces.
NoteData pieceTemplate (const NoteData& n)
{
    NoteData p;
    p.nn = n.nn;
    p.vel = n.vel;
    p.ghosted = n.ghosted;
    p.opac = n.opac;
    p.customColours = n.customColours;
    p.colA = n.colA;
    p.colB = n.colB;
    p.customPointColour = n.customPointColour;
    p.ptCol = n.ptCol;
    p.lineW = n.lineW;
    p.exprCol = n.exprCol;
    p.exprGrad = n.exprGrad;
    p.ExprGS = n.ExprGS;
    p.exprCCLane = n.exprCCLane;
    p.id = 0;
    return p;
}

bool hasPitchMotion (const NoteData& n)
{
    return ! n.PP.empty() || ! n.LFO.empty();
}

void addPiecePoints (NoteData& piece, const NoteData& n, double u0, double p, bool followCurve)
{
    if (! hasPitchMotion (n))
        return;
    if (! followCurve)
    {
        piece.PP = { PitchPoint (0.0, n.pitchOffsetAtFraction (u0)), PitchPoint (1.0, n.pitchOffsetAtFraction (u0 + p)) };
        return;
    }
    // Pitch points and LFO are baked into plain points on the piece's own 0 to 1 scale. Half a
    // note gets 64 steps, and short pieces get at least 16.
    const int m = std::max (16, static_cast<int> (p * 128.0));
    piece.PP.reserve (static_cast<size_t> (m) + 1);
    for (int j = 0; j <= m; ++j)
        piece.PP.emplace_back (static_cast<double> (j) / m, n.pitchOffsetAtFraction (std::clamp (u0 + p * j / m, 0.0, 1.0)));
}
} // namespace

std::vector<NoteData> makeChopPieces (const NoteData& n)
{
    const auto slices = chopSliceFractions (n);
    std::vector<NoteData> pieces;
    if (slices.empty())
        return pieces;
    const auto& c = n.Chop;
    // u0 and p are the piece's start and length as fractions of the note: 0.25 and 0.5 of an
    // 8-beat note at beat 4 give 4 beats from beat 6.
    const auto add = [&] (double u0, double p, int vel, bool follow) {
        auto piece = pieceTemplate (n);
        piece.start = n.start + n.len * u0;
        piece.len = n.len * p;
        piece.vel = vel;
        addPiecePoints (piece, n, u0, p, follow);
        pieces.push_back (std::move (piece));
    };
    if (c.rs > 0.001)
        add (0.0, c.rs, n.vel, true);
    for (const auto& [a, b] : slices)
    {
        // The slice's centre is taken back to the range's 0 to 1 scale, on which the gap and
        // velocity curves are read.
        const double mid = c.re - c.rs > 0.001 ? ((a + b) / 2.0 - c.rs) / (c.re - c.rs) : 0.5;
        // The gap is cut from the slice's end, its start staying put: a gap of 0.2 shortens 0.25
        // to 0.2.
        const double p = (1.0 - c.gapAt (mid)) * (b - a);
        if (! (p >= 0.001))
            continue;
        int vel = n.vel;
        if (! c.CVP.empty())
            vel = std::clamp (static_cast<int> (std::lround (n.vel * std::clamp (evaluateCurve (c.CVP, mid), 0.0, 1.0))), 1, 127);
        add (a, p, vel, c.curve);
    }
    if (c.re < 0.999)
        add (c.re, 1.0 - c.re, n.vel, true);
    return pieces;
}

std::pair<double, double> pitchOffsetBounds (const NoteData& n) noexcept
{
    // Starting from zero keeps the note's own row inside the bounds.
    double lo = 0.0, hi = 0.0;
    const auto take = [&lo, &hi] (const std::vector<PitchPoint>& points) {
        for (const auto& p : points)
            for (const double v : { p.value, p.value + p.hiy, p.value + p.hoy })
                if (std::isfinite (v))
                {
                    lo = std::min (lo, v);
                    hi = std::max (hi, v);
                }
    };
    take (n.PP);
    for (const auto& seg : n.LFO)
        take (seg.GP);
    return { lo, hi };
}

bool mayReachRows (const NoteData& n, float cy, float rowH, float margin, float top, float bottom) noexcept
{
    const auto [lo, hi] = pitchOffsetBounds (n);
    // The highest pitch has the smallest y. With cy 100, rows of 10, offsets 0 to 3 and margin 5,
    // the note reaches from 65 to 105.
    const double highest = cy - rowH * hi - margin, lowest = cy - rowH * lo + margin;
    // Anything not finite is left to the painter (which refuses it on its own terms).
    if (! std::isfinite (highest) || ! std::isfinite (lowest))
        return true;
    return lowest >= top && highest <= bottom;
}

double getLeadPitchOffsetAt (const std::vector<NoteData>& notes, double beat) noexcept
{
    const NoteData* lead = nullptr;
    const auto beats = [] (const NoteData& a, const NoteData& b) {
        const bool ac = ! a.PP.empty(), bc = ! b.PP.empty();
        if (ac != bc)
            return ac;
        if (a.start != b.start)
            return a.start > b.start;
        return a.id > b.id;
    };
    // Both ends of a note count, so where one ends as another starts both are candidates and the
    // ordering above decides.
    for (const auto& n : notes)
        if (! n.ghosted && n.start <= beat && beat <= n.start + n.len && (lead == nullptr || beats (n, *lead)))
            lead = &n;
    return lead != nullptr ? lead->pitchOffsetAt (beat) : 0.0;
}
} // namespace vt::roll
