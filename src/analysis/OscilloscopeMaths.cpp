/*
 * Pure calculations that turn ring snapshots into a wave window, a trigger position, a level
 * colour, or XY and XYZ geometry. For Wave, the window length yields the period that bounds the
 * trigger search, and the level is then measured over the window chosen. For the XY views,
 * xyWindow fixes the range and gain first, and xyPoints or xyzSegments must receive that same
 * window. Positions are 64-bit and wrapped only on reading, so callers can subtract lengths
 * freely. Apart from the caller's scratch buffer, nothing is kept between calls.
 */
#include "analysis/OscilloscopeMaths.h"
#include <algorithm>
#include <cmath>

namespace vt::scope
{
double snapDivisionBeats (int division) noexcept
{
    constexpr double beats[] = { 0.25, 0.5, 1.0, 2.0, 4.0 };
    return division >= 0 && division < 5 ? beats[division] : 1.0;
}

const char* snapDivisionLabel (int division) noexcept
{
    constexpr const char* labels[] = { "1/16", "1/8", "1/4", "1/2", "1 bar" };
    return division >= 0 && division < 5 ? labels[division] : "1/4";
}

int waveWindowLength (SyncMode mode, double f, double sampleRate, double tempoBpm, int snapDivision, int& period) noexcept
{
    period = 0;
    if (mode == SyncMode::free)
        return 4096;
    if (mode == SyncMode::snap)
    {
        // A tempo that is not finite falls back to 120, and the floor of 30 keeps the division
        // away from zero. At 120 BPM and 48000 Hz a 1/16 is 0.125 s or 6000 samples, while a 1/4
        // would be 24000 and is cut to 8192.
        const double bpm = std::isfinite (tempoBpm) ? std::max (tempoBpm, 30.0) : 120.0;
        const double samples = 60.0 / bpm * snapDivisionBeats (snapDivision) * std::max (0.0, sampleRate);
        return static_cast<int> (std::clamp (samples, 64.0, 8192.0));
    }
    // The negated comparisons also reject NaN, which a plain f <= 20.0 would let through.
    if (! (f > 20.0) || ! (sampleRate > 0.0) || ! std::isfinite (sampleRate / f))
        return 8192;
    // The quotient is capped before the cast because converting a double too large for int is
    // undefined. At 48000 Hz, 440 Hz gives period 109 and length 327. At 96000 Hz, 25 Hz gives
    // period 3840, where three periods (11520) do not fit, so the length is 7680.
    period = static_cast<int> (std::min (sampleRate / f, 1.0e6));
    const int length = 3 * period <= 8192 ? 3 * period : 2 * period;
    return std::clamp (length, 64, 8192);
}

std::optional<double> findRisingTrigger (const float* ring, int size, std::int64_t s0, int n, double f, double sampleRate,
                                         std::vector<float>& scratch)
{
    if (n + 1 < 3 || ! (f > 20.0) || ! (sampleRate > 0.0))
        return std::nullopt;
    if (scratch.size() != static_cast<size_t> (n + 1))
        scratch.resize (static_cast<size_t> (n + 1));

    const double dt = 1.0 / sampleRate;
    // Smoothing factor of a one-pole low-pass at 1.5 f, which weakens the harmonics that would add
    // extra zero crossings. For 440 Hz at 48000 Hz it is about 0.08.
    const double a = dt / (1.0 / (juce::MathConstants<double>::twoPi * 1.5 * f) + dt);
    // Warm the filter up on the samples before the window, so its start-up transient (which
    // differs from tick to tick) does not move the crossing and make the picture jitter.
    const int preRoll = static_cast<int> (std::min (static_cast<double> (size / 4), std::ceil (8.0 / a)));
    // The run-in of 8 / a steps, about 101 in that case, shrinks the influence of the starting
    // value to below e^-8. It is capped at a quarter of the ring, and its last step lands on s0,
    // the position scratch[0] stands for.
    float state = ringAt (ring, size, s0 - preRoll);
    for (int j = 1 - preRoll; j <= 0; ++j)
        state += (ringAt (ring, size, s0 + j) - state) * static_cast<float> (a);
    scratch[0] = state;
    for (int j = 1; j <= n; ++j)
    {
        const float x = ringAt (ring, size, s0 + j);
        scratch[static_cast<size_t> (j)] = static_cast<float> (scratch[static_cast<size_t> (j - 1)]
                                                              + (x - scratch[static_cast<size_t> (j - 1)]) * a);
    }
    // Running backwards makes the first match the latest crossing, which keeps the picture as
    // current as possible.
    for (int k = n; k >= 1; --k)
    {
        const float y0 = scratch[static_cast<size_t> (k - 1)], y1 = scratch[static_cast<size_t> (k)];
        // The strict test on y1 excludes a zero denominator. With k = 5, y0 = -0.1 and y1 = 0.3
        // the crossing is at s0 + 4.25; this fraction keeps the trace from jumping by whole
        // samples.
        if (y0 <= 0.0f && y1 > 0.0f)
            return static_cast<double> (s0) + k - 1 + (-y0) / (y1 - y0);
    }
    return std::nullopt;
}

double windowRms (const float* ring, int size, double start, int length) noexcept
{
    const int n = std::max (1, length);
    const auto first = static_cast<std::int64_t> (std::floor (start));
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double v = ringAt (ring, size, first + i);
        sum += v * v;
    }
    return std::sqrt (sum / n);
}

juce::Colour waveTraceColour (juce::Colour accent, double r) noexcept
{
    const juce::Colour amber (0xFFFBBF24), red (0xFFEF4444);
    // The two blends meet at pure amber when r is 0.25, so the colour has no jump. An r of 0.125
    // is halfway from accent to amber, and red is reached at 0.5.
    if (r < 0.25)
        return accent.interpolatedWith (amber, static_cast<float> (std::clamp (4.0 * r, 0.0, 1.0)));
    return amber.interpolatedWith (red, static_cast<float> (std::min (1.0, 4.0 * (r - 0.25))));
}

XyWindow xyWindow (const float* left, const float* right, int size, std::int64_t writeIndex, double sampleRate, double offsetMs) noexcept
{
    XyWindow w;
    w.count = std::clamp (static_cast<int> (0.03 * std::max (0.0, sampleRate)), 0, 8192);
    w.leftStart = writeIndex - w.count;
    w.rightStart = w.leftStart + static_cast<std::int64_t> (std::clamp (offsetMs, 0.0, 10.0) * 0.001 * std::max (0.0, sampleRate));
    // The floor avoids dividing by zero in silence and limits the gain to 10000. Both channels
    // share one peak, so the figure keeps its proportions and its loudest sample lands on 1.
    float peak = 1.0e-4f;
    for (int i = 0; i < w.count; ++i)
        peak = std::max ({ peak, std::abs (ringAt (left, size, w.leftStart + i)), std::abs (ringAt (right, size, w.rightStart + i)) });
    w.gain = 1.0f / peak;
    return w;
}

std::vector<juce::Point<float>> xyPoints (const float* left, const float* right, int size, const XyWindow& w)
{
    std::vector<juce::Point<float>> points;
    points.reserve (static_cast<size_t> (w.count));
    for (int i = 0; i < w.count; ++i)
    {
        const juce::Point<float> p (w.gain * ringAt (right, size, w.rightStart + i), -w.gain * ringAt (left, size, w.leftStart + i));
        // The distance is squared, so 1.0e-4 means 0.01. Measuring from the last kept point, not
        // the last sample, lets slow movement add up until it is drawn; a silent window leaves a
        // single point.
        if (! points.empty() && points.back().getDistanceSquaredFrom (p) < 1.0e-4f)
            continue;
        points.push_back (p);
    }
    return points;
}

std::optional<juce::Point<double>> projectXyz (double x, double y, double z, const XyzCamera& c, double& depthOut) noexcept
{
    // Yaw turns the point about the vertical axis, then pitch tilts it, and the distance pushes it
    // away from the eye. Visible points therefore have negative s, more negative being farther.
    const double q = z * std::cos (c.yaw) - x * std::sin (c.yaw);
    const double s = q * std::cos (c.pitch) + y * std::sin (c.pitch) - c.distance;
    depthOut = s;
    // The depth is already stored when the point is rejected. The limit also keeps the scale k at
    // 10 or less; a point at s = -2.5 is scaled by 0.4.
    if (s > -0.1)
        return std::nullopt;
    const double k = -1.0 / s;
    return juce::Point<double> ((z * std::sin (c.yaw) + x * std::cos (c.yaw)) * k, (y * std::cos (c.pitch) - q * std::sin (c.pitch)) * k);
}

std::vector<XyzSegment> xyzSegments (const float* left, const float* right, int size, const XyWindow& w, const XyzCamera& camera)
{
    std::vector<XyzSegment> segments;
    if (w.count <= 1)
        return segments;
    segments.reserve (static_cast<size_t> (w.count));
    std::optional<juce::Point<double>> previous;
    double previousDepth = 0.0;
    for (int i = 0; i < w.count; ++i)
    {
        const double x = w.gain * ringAt (right, size, w.rightStart + i);
        const double y = -w.gain * ringAt (left, size, w.leftStart + i);
        // The oldest sample sits at z = 0 and newer ones recede towards -depth.
        const double z = -(static_cast<double> (i) / w.count) * camera.depth;
        double depth = 0.0;
        const auto p = projectXyz (x, y, z, camera, depth);
        if (p && previous)
        {
            // Opacity falls with the position of the segment's start in the window: halfway along
            // it is 0.75, and it never goes below 0.03.
            const double t = static_cast<double> (i - 1) / w.count;
            segments.push_back ({ static_cast<float> (previous->x), static_cast<float> (previous->y), static_cast<float> (p->x),
                                  static_cast<float> (p->y), static_cast<float> (std::max (0.03, 1.0 - t * t)),
                                  static_cast<float> ((previousDepth + depth) / 2.0) });
        }
        // A rejected point is stored as empty too, so the next visible one starts afresh instead
        // of being joined across the gap.
        previous = p;
        previousDepth = depth;
    }
    // Ascending depth puts the farthest segments first, so nearer ones paint over them. The stable
    // sort keeps time order where depths are equal.
    std::stable_sort (segments.begin(), segments.end(), [] (const XyzSegment& a, const XyzSegment& b) { return a.depth < b.depth; });
    return segments;
}

juce::String noteName (int pitch)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // Clamping keeps the table index from going negative. The range runs from 0, "C-2", to 127,
    // "G8".
    const int p = std::clamp (pitch, 0, 127);
    return juce::String (names[p % 12]) + juce::String (p / 12 - 2);
}
} // namespace vt::scope
