/*
 * Computes the numbers behind two small graphs, without drawing or keeping anything. For the
 * filter, each pixel column becomes a logarithmically spaced frequency, then a level in dB, then
 * an offset from the middle line; the cutoff marker uses the same logarithmic scale, so it lines
 * up with the curve. For the envelope, the segment widths are computed first and then passed to
 * the dot's position, which must get the same array that was drawn.
 */
#include "instrument_panels/PanelGraphs.h"

#include <algorithm>
#include <cmath>

namespace vt::panels
{
double filterResponseDb (int type, double frequency, double cutoff, double resonance) noexcept
{
    const double u = frequency / std::max (cutoff, 1.0e-9);
    // At the cutoff the 12 dB low pass has a gain of q: resonance 0 gives 0.5, about -6 dB, and
    // resonance 1 gives 15.5, about 23.8 dB, which the final clamp cuts to 18.
    const double q = 0.5 + 15.0 * std::clamp (resonance, 0.0, 1.0);
    const double x = u * u;
    const double v = 1.0 - x;
    const double d = std::max (0.0001, std::sqrt (x / (q * q) + v * v));
    double magnitude = 1.0;
    switch (type)
    {
        case 0: magnitude = 1.0 / d; break;
        case 1: magnitude = 1.0 / (d * d); break;
        case 2: magnitude = x / d; break;
        case 3: magnitude = (u / q) / d; break;
        case 4: magnitude = std::abs (v) / d; break;
        default: break;
    }
    // The floor of 0.001 keeps the logarithm finite where the magnitude is zero, as in the notch
    // exactly at the cutoff.
    const double level = 20.0 * std::log10 (std::max (magnitude, 0.001));
    return std::isfinite (level) ? std::clamp (level, -24.0, 18.0) : -24.0;
}

double responseColumnFrequency (int column, int width) noexcept
{
    return 20.0 * std::pow (1000.0, width > 0 ? static_cast<double> (column) / width : 0.0);
}

std::vector<float> filterResponseCurve (int type, double cutoff, double resonance, int width, float height)
{
    std::vector<float> ys (static_cast<size_t> (std::max (0, width)));
    for (int i = 0; i < width; ++i)
    {
        const double level = filterResponseDb (type, responseColumnFrequency (i, width), cutoff, resonance);
        // At height 100, +18 dB becomes 33.75 and -24 dB becomes -45.
        ys[static_cast<size_t> (i)] = static_cast<float> (level / 24.0 * 0.45 * height);
    }
    return ys;
}

float cutoffPosition (double cutoff, float width) noexcept
{
    const double c = std::clamp (cutoff, 20.0, 20000.0);
    return static_cast<float> (std::log (c / 20.0) / std::log (1000.0)) * width;
}

std::array<float, 5> envelopeSegmentWidths (double attack, double hold, double decay, double release, float innerWidth) noexcept
{
    const auto safe = [] (double t) { return std::isfinite (t) ? std::max (0.0, t) : 0.0; };
    const std::array<double, 5> times { safe (attack), safe (hold), safe (decay), 0.2, safe (release) };
    double sum = 0.0;
    for (double t : times)
        sum += t;
    if (sum < 0.001)
        sum = 1.0;
    const float width = std::max (0.0f, innerWidth);
    std::array<float, 5> w {};
    float total = 0.0f;
    for (size_t i = 0; i < 5; ++i)
    {
        const bool holdShown = i != 1 || times[1] > 0.0001;
        const float minimum = holdShown ? 4.0f : 0.0f;
        // The minimum applies before the final scaling, so a segment can end slightly under 4 px.
        // Times 0.01, 0, 0.3 and 0.49 over 200 px give 4, 0, 60, 40 and 98, in total 202; scaling
        // by 200 / 202 leaves the attack about 3.96.
        w[i] = std::max (minimum, static_cast<float> (times[i] / sum) * width);
        total += w[i];
    }
    if (total > 0.0f)
        for (auto& segment : w)
            segment *= width / total;
    return w;
}

float envelopeDotX (const std::array<float, 5>& w, int stage, float level, double sustain) noexcept
{
    const float lv = std::clamp (level, 0.0f, 1.0f);
    const float sus = static_cast<float> (std::clamp (sustain, 0.0, 1.0));
    float x = 0.0f;
    const auto start = [&] (int segment) {
        float s = 0.0f;
        for (int i = 0; i < segment; ++i)
            s += w[static_cast<size_t> (i)];
        return s;
    };
    switch (stage)
    {
        case 1: x = start (0) + w[0] * lv; break;
        case 2: x = start (1) + w[1] * 0.5f; break;
        // Progress is how far the level has fallen from 1 towards the sustain: level 0.75 with
        // sustain 0.5 is halfway. A sustain of 1 leaves no fall to measure and would divide by
        // zero, so the dot goes to the segment's end.
        case 3: x = start (2) + w[2] * (sus < 1.0f ? std::clamp ((1.0f - lv) / (1.0f - sus), 0.0f, 1.0f) : 1.0f); break;
        case 4: x = start (3) + w[3] * 0.5f; break;
        // Measured from the sustain level down to 0; a release that begins above the sustain stays
        // at the segment's start until the level drops below it.
        case 5: x = start (4) + w[4] * (sus > 0.0f ? std::clamp (1.0f - lv / sus, 0.0f, 1.0f) : 1.0f); break;
        default: x = 0.0f; break;
    }
    return x;
}
} // namespace vt::panels
