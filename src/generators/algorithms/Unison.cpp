/*
 * Makes the detuned copies of a note for a unison. The detune is spread into symmetric offsets,
 * and each copy has its pitch curve moved by one of them, scaled over time by an envelope where
 * one is given. Unit conversion for the detune value stands apart from this.
 */
#include "generators/algorithms/Unison.h"

#include "model/CurveEvaluation.h"

#include <algorithm>
#include <cmath>

std::vector<double> unisonDetuneOffsets (int n, double d)
{
    std::vector<double> out;
    if (n < 2)
        return out;
    if (n % 2 == 1)
    {
        const int k = (n - 1) / 2;
        // Multiplying by d first keeps the division in floating point. Three voices at 0.2 give
        // -0.2, 0 and 0.2.
        for (int i = -k; i <= k; ++i)
            out.push_back (d * i / k);
        return out;
    }
    // Even counts use odd multiples and so have no centre voice: four at 0.3 give -0.3, -0.1, 0.1
    // and 0.3.
    for (int j = n / 2; j >= 1; --j)
        out.push_back (-d * (2 * j - 1) / (n - 1));
    for (int j = 1; j <= n / 2; ++j)
        out.push_back (d * (2 * j - 1) / (n - 1));
    return out;
}

namespace vt::unison
{
double convertDetuneUnit (double value, bool wasCents, bool toCents)
{
    if (wasCents == toCents)
        return value;
    return toCents ? std::clamp (value * 100.0, 0.0, 1200.0) : std::clamp (value / 100.0, 0.0, 12.0);
}

namespace
{
PitchPoint fromEnvelope (const PitchPoint& e, double value, double o)
{
    PitchPoint p (e.t, value);
    if (e.hasHandles())
    {
        p.hix = e.hix;
        // Handle heights scale with the offset as the values do, so a negative offset mirrors the
        // envelope's bends; widths are time and stay.
        p.hiy = e.hiy * o;
        p.hox = e.hox;
        p.hoy = e.hoy * o;
        p.broken = e.broken;
    }
    return p;
}

void shapeCurve (NoteData& v, const NoteData& source, const std::vector<PitchPoint>& env, double o)
{
    // Without an envelope, or for the centre voice, the whole curve shifts evenly. An empty curve
    // becomes a flat line at the offset.
    if (env.empty() || std::abs (o) < 0.0001)
    {
        if (v.PP.empty())
            v.PP = { PitchPoint (0.0, o), PitchPoint (1.0, o) };
        else
            for (auto& p : v.PP)
                p.value += o;
        return;
    }
    if (v.PP.empty())
    {
        for (const auto& e : env)
            v.PP.push_back (fromEnvelope (e, std::clamp (e.value, 0.0, 1.0) * o, o));
        return;
    }
    for (auto& p : v.PP)
        p.value += std::clamp (evaluatePitchCurve (env, p.t), 0.0, 1.0) * o;
    // Moving the existing points alone would lose envelope bends between them: with points only at
    // 0 and 1, a peak at 0.5 would vanish. Envelope points are therefore added unless one lies
    // within 0.005, counting those just added.
    for (const auto& e : env)
    {
        if (! (e.t > 0.001 && e.t < 0.999))
            continue;
        const bool near = std::any_of (v.PP.begin(), v.PP.end(), [&] (const PitchPoint& p) { return std::abs (p.t - e.t) < 0.005; });
        // Reads the pitch from source because v.PP already carries the offset here and would count
        // it twice.
        if (! near)
            v.PP.push_back (fromEnvelope (e, evaluatePitchCurve (source.PP, e.t) + std::clamp (e.value, 0.0, 1.0) * o, o));
    }
    std::stable_sort (v.PP.begin(), v.PP.end(), [] (const PitchPoint& a, const PitchPoint& b) { return a.t < b.t; });
}
} // namespace

std::vector<NoteData> buildVoices (const NoteData& source, int voices, double detune, const std::vector<PitchPoint>& env)
{
    std::vector<NoteData> out;
    if (voices <= 1 || ! (detune >= 0.0001) || ! std::isfinite (detune))
        return out;
    for (const double o : unisonDetuneOffsets (voices, detune))
    {
        auto v = source;
        shapeCurve (v, source, env, o);
        // These values move by the full offset, without the envelope's scaling.
        for (auto& seg : v.LFO)
        {
            seg.p0 += o;
            seg.p1 += o;
            for (auto& g : seg.GP)
                g.value += o;
        }
        out.push_back (std::move (v));
    }
    return out;
}
} // namespace vt::unison
