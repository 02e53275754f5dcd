/*
 * Turns an LFO segment into curve points. The settings are checked first, then the speed envelope
 * is summed into a table that maps time to phase, and the table is read backwards to find when
 * each phase is reached. A flat speed envelope copies the shape's own points and handles into each
 * cycle; any other one samples the shape and derives new handles. Both paths add the scaled shape
 * to the baseline through the same frame, and tilting, end trimming and removal of repeated times
 * follow in that order.
 */
#include "generators/lfo/LfoPoints.h"

#include "model/CurveEvaluation.h"

#include <algorithm>
#include <cmath>

namespace vt::lfo
{
bool isFlatSpeedEnvelope (const std::vector<PitchPoint>& speed)
{
    if (speed.empty())
        return true;
    return speed.size() == 2
           && std::abs (speed[0].value - speed[1].value) < 0.01
           && std::abs (speed[0].value - 1.0) < 0.01;
}
} // namespace vt::lfo

namespace
{
bool finitePoints (const std::vector<PitchPoint>& pts)
{
    return std::all_of (pts.begin(), pts.end(), [] (const PitchPoint& p) {
        return std::isfinite (p.t) && std::isfinite (p.value) && std::isfinite (p.hix)
               && std::isfinite (p.hiy) && std::isfinite (p.hox) && std::isfinite (p.hoy);
    });
}

bool givesNoLfo (const LfoSegment& s)
{
    // Must come before the range tests, since each comparison with a NaN is false and would let it
    // pass.
    for (double v : { s.t0, s.t1, s.p0, s.p1, s.cy, s.dp })
        if (! std::isfinite (v))
            return true;
    if (s.cy < 0.05 || s.t1 <= s.t0 || s.dp < 0.001 || s.SP.empty())
        return true;
    return ! (finitePoints (s.SP) && finitePoints (s.DP) && finitePoints (s.EP));
}

/** Phase (in cycles) reached at each of M + 1 evenly spaced normalised times. */
struct SpeedTable
{
    std::vector<double> w;
    int m = 256;
    double total = 1.0;

    SpeedTable (const std::vector<PitchPoint>& speed, bool flat, double cycles)
        : m (flat ? 256 : 2048)
    {
        const double step = 1.0 / m;
        w.assign (static_cast<size_t> (m) + 1, 0.0);
        for (int i = 0; i < m; ++i)
        {
            // Speed is read at the middle of each slice. The lower limit of 0.01 keeps the table
            // strictly rising, which inverse() needs.
            const double g = speed.empty() ? 1.0
                                           : std::clamp (evaluateCurve (speed, (i + 0.5) * step), 0.01, 4.0);
            w[static_cast<size_t> (i) + 1] = w[static_cast<size_t> (i)] + g * step;
        }
        // Taken before scaling, so it is the mean speed: a constant 0.5 gives 0.5, while the table
        // for 4 cycles ends at 2.
        total = w.back();
        for (auto& v : w)
            v *= cycles;
    }

    /** Normalised segment time 0..1 at which the phase is reached. */
    double inverse (double phase) const
    {
        if (phase <= 0.0)
            return 0.0;
        if (phase >= w.back())
            return 1.0;
        int lo = 0, hi = m;
        // Keeps w[lo] < phase <= w[hi] until the two are adjacent. At 4 cycles and plain speed
        // entry i holds i / 64, so phase 1 ends with lo = 63 and hi = 64, and the interpolation
        // gives 64 / 256 = 0.25.
        while (hi - lo > 1)
        {
            const int mid = (lo + hi) / 2;
            if (phase > w[static_cast<size_t> (mid)])
                lo = mid;
            else
                hi = mid;
        }
        const double wl = w[static_cast<size_t> (lo)], wh = w[static_cast<size_t> (hi)];
        return (lo + (phase - wl) / (wh - wl + 1e-12)) / m;
    }
};

struct Frame
{
    // References only, so a Frame must not outlive the segment and base curve it was built from.
    const LfoSegment& s;
    const vt::lfo::BaseCurve& base;
    double span;

    double timeAt (double u) const { return s.t0 + u * span; }

    double baselineAt (double u, double x) const
    {
        if (base)
            return base (x);
        // In perpendicular mode the baseline stays level at p0, because rotatePerpendicular adds
        // the slope afterwards.
        const double e = s.perp ? s.p0 : s.p1;
        return s.p0 + (e - s.p0) * u;
    }

    double depthAt (double u) const
    {
        return s.DP.empty() ? 1.0 : std::clamp (evaluateCurve (s.DP, u), 0.0, 1.0);
    }
};

void emitPointMode (const Frame& f, const SpeedTable& table, double h, std::vector<PitchPoint>& out)
{
    const auto& s = f.s;
    const double whole = std::floor (h);
    const double frac = h - whole;
    // For h = 2.5 cycles 0 and 1 are whole and cycle 2 is partial, ending at shape time 0.5. For h
    // = 2 the last cycle is 1, so no empty one is begun.
    const double lastCycle = frac > 0.01 ? whole : whole - 1.0;
    for (double c = 0.0; c <= lastCycle; c += 1.0)
    {
        const bool partial = c >= whole;
        for (size_t j = 0; j < s.SP.size(); ++j)
        {
            const auto& sp = s.SP[j];
            // A later cycle's start falls on the end of the one before, so only the first cycle
            // emits its opening point.
            if (j == 0 && c > 0.0)
                continue;
            if (partial && sp.t > frac + 0.001)
                continue;
            if (out.size() >= vt::lfo::maxGeneratedPoints)
                return;
            const double u = table.inverse (c + sp.t);
            const double x = f.timeAt (u);
            const double a = f.depthAt (u);
            PitchPoint p;
            p.t = x;
            p.value = f.baselineAt (u, x) + s.dp * a * sp.value;
            // Handle times are in fractions of a cycle, and one cycle lasts span / cy: with span 1
            // and cy 4, 0.2 becomes 0.05. Handle values scale with the depth, as the point does.
            p.hix = sp.hix * f.span / s.cy;
            p.hox = sp.hox * f.span / s.cy;
            p.hiy = sp.hiy * s.dp * a;
            p.hoy = sp.hoy * s.dp * a;
            p.broken = sp.broken;
            out.push_back (p);
        }
    }
}

void emitSampledMode (const Frame& f, const SpeedTable& table, double h, std::vector<PitchPoint>& out)
{
    const auto& s = f.s;
    // Eight samples per cycle plus the closing one: h = 2 gives 17. The minimum of 3 guarantees
    // the neighbours that the handle code below reads.
    const int n = static_cast<int> (std::max (3.0, std::min (4096.0, std::ceil (8.0 * h) + 1.0)));
    out.resize (static_cast<size_t> (n));
    for (int i = 0; i < n; ++i)
    {
        // Samples are even in phase, not in time, so they crowd together where the LFO runs fast.
        const double phase = i * h / (n - 1);
        double q = std::fmod (phase, 1.0);
        if (q < 0.0)
            q += 1.0;
        const double u = table.inverse (phase);
        const double x = f.timeAt (u);
        auto& p = out[static_cast<size_t> (i)];
        p.t = x;
        p.value = f.baselineAt (u, x) + s.dp * f.depthAt (u) * evaluateCurve (s.SP, q);
    }

    constexpr double k = 0.38;
    for (int i = 1; i + 1 < n; ++i)
    {
        auto& p = out[static_cast<size_t> (i)];
        const auto& prev = out[static_cast<size_t> (i - 1)];
        const auto& next = out[static_cast<size_t> (i + 1)];
        const double d = next.t - prev.t;
        if (std::abs (d) > 1e-9)
        {
            // The slope through both neighbours is used for both handles, so the curve passes each
            // inner point without a kink. Each handle spans 0.38 of the gap on its side.
            const double slope = (next.value - prev.value) / d;
            p.hix = -(p.t - prev.t) * k;
            p.hiy = p.hix * slope;
            p.hox = (next.t - p.t) * k;
            p.hoy = p.hox * slope;
        }
    }
    auto& first = out.front();
    // The end points have one neighbour, so their single handle follows the line to it.
    const double d0 = out[1].t - first.t;
    const double slope0 = d0 > 1e-9 ? (out[1].value - first.value) / d0 : 0.0;
    first.hox = d0 * k;
    first.hoy = first.hox * slope0;
    auto& last = out.back();
    const auto& beforeLast = out[out.size() - 2];
    const double d1 = last.t - beforeLast.t;
    const double slope1 = d1 > 1e-9 ? (last.value - beforeLast.value) / d1 : 0.0;
    last.hix = -d1 * k;
    last.hiy = last.hix * slope1;
}

void rotatePerpendicular (const LfoSegment& s, double span, std::vector<PitchPoint>& pts)
{
    // Values are weighted by a quarter against time for the turn and scaled back by 4 after it. A
    // rise of 4 over a span of 1 therefore turns by 45 degrees.
    const double angle = std::atan2 ((s.p1 - s.p0) * 0.25, span);
    const double c = std::cos (angle), sn = std::sin (angle);
    const auto turn = [c, sn] (double& hx, double& hy) {
        const double v = hy * 0.25;
        const double nx = hx * c - v * sn;
        hy = 4.0 * (v * c + hx * sn);
        hx = nx;
    };
    for (auto& p : pts)
    {
        const double dt = p.t - s.t0;
        const double dv = (p.value - s.p0) * 0.25;
        p.t = s.t0 + dt * c - dv * sn;
        p.value = s.p0 + 4.0 * (dv * c + dt * sn);
        // Handles are offsets from their point, so they turn without being moved to the pivot (t0,
        // p0).
        turn (p.hix, p.hiy);
        turn (p.hox, p.hoy);
    }
}

std::vector<PitchPoint> withoutRepeatedTimes (std::vector<PitchPoint> pts)
{
    if (pts.size() < 3)
        return pts;
    std::vector<PitchPoint> kept;
    kept.reserve (pts.size());
    kept.push_back (pts.front());
    for (size_t i = 1; i < pts.size(); ++i)
        if (std::abs (pts[i].t - kept.back().t) > 1e-6)
            kept.push_back (pts[i]);
    return kept;
}
} // namespace

std::vector<PitchPoint> generateLfoPoints (const LfoSegment& segment, vt::lfo::BaseCurve baseCurve)
{
    if (givesNoLfo (segment))
        return {};

    const bool flat = vt::lfo::isFlatSpeedEnvelope (segment.EP);
    const SpeedTable table (segment.EP, flat, segment.cy);
    // A slow envelope lowers the cycle count, a fast one never raises it above cy: mean speed 0.5
    // with cy 4 gives 2.
    const double h = std::min (table.total * segment.cy, segment.cy);
    const double span = segment.t1 - segment.t0;
    const Frame frame { segment, baseCurve, span };

    std::vector<PitchPoint> pts;
    if (flat)
        emitPointMode (frame, table, h, pts);
    else
        emitSampledMode (frame, table, h, pts);

    if (segment.perp && span > 0.001)
        rotatePerpendicular (segment, span, pts);

    // For less than one cycle, the last point goes if the one before it is more than twice as far
    // from p0. Distances 1.0 then 0.4 drop it, 1.0 then 0.6 keep it.
    if (pts.size() > 2 && h < 1.0
        && std::abs (pts[pts.size() - 2].value - segment.p0) * 0.5 > std::abs (pts.back().value - segment.p0))
        pts.pop_back();

    return withoutRepeatedTimes (std::move (pts));
}
