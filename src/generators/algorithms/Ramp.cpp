/*
 * Builds pitch ramps for a note and supplies what goes with them: clamped settings, preset shapes
 * and a readable duration. A shape in unit coordinates is scaled by half the depth and by the
 * ramp's share of the note, then placed at the note's start or end.
 */
#include "generators/algorithms/Ramp.h"

#include <algorithm>
#include <cmath>

RampSettings RampSettings::clamped() const
{
    RampSettings r = *this;
    r.depth = std::isfinite (depth) ? std::clamp (depth, 1.0, 48.0) : 7.0;
    r.time = std::isfinite (time) ? std::clamp (time, 0.0625, 4.0) : 0.25;
    return r;
}

std::vector<PitchPoint> buildRampCurve (const std::vector<PitchPoint>& shape, double depth, double time, bool fromEnd,
                                        double noteLength, double startValue)
{
    // A NaN time would make std::min return noteLength and pass the length tests, hence the
    // separate finite check on time.
    const double d = std::min (noteLength, time);
    if (! std::isfinite (time) || ! (d >= 0.001) || ! (noteLength >= 0.001) || shape.empty() || ! std::isfinite (depth)
        || ! std::isfinite (startValue))
        return {};
    const double half = depth * 0.5;
    // A ramp of 0.25 beat on a 1-beat note has span 0.25, and offset 0.75 when fromEnd. At depth
    // 12 a shape value of -1 then lies 6 below startValue.
    const double span = d / noteLength;
    const double offset = fromEnd ? 1.0 - span : 0.0;
    std::vector<PitchPoint> out;
    out.reserve (shape.size());
    for (const auto& s : shape)
    {
        PitchPoint p (span * s.t + offset, half * s.value + startValue);
        // Handles are relative to their point, so they are scaled but take neither offset nor
        // startValue.
        p.hix = span * s.hix;
        p.hiy = half * s.hiy;
        p.hox = span * s.hox;
        p.hoy = half * s.hoy;
        p.broken = s.broken;
        out.push_back (p);
    }
    return out;
}

namespace vt::ramp
{
std::vector<PitchPoint> presetShape (int k)
{
    switch (k)
    {
        case 2: return { PitchPoint (0, 1), PitchPoint (1, 0) };
        case 3:
        {
            std::vector<PitchPoint> s { PitchPoint (0, -1), PitchPoint (1, 0) };
            s[0].hox = 0.3;
            s[1].hix = -0.3;
            return s;
        }
        case 4: return { PitchPoint (0, -1), PitchPoint (0.5, -0.75), PitchPoint (0.8, -0.35), PitchPoint (1, 0) };
        case 5: return { PitchPoint (0, -1), PitchPoint (0.2, -0.35), PitchPoint (0.5, -0.1), PitchPoint (1, 0) };
        default: return { PitchPoint (0, -1), PitchPoint (1, 0) };
    }
}

juce::String timeLabel (double beats, double bpm)
{
    if (! std::isfinite (bpm) || bpm <= 0.0)
        return juce::String::fromUTF8 ("\xe2\x80\x93");
    const double ms = 60.0 / bpm * beats * 1000.0;
    // The bound is 999.5 because rounding from there would print 1000ms; such times go on as
    // seconds.
    if (ms < 999.5)
        return juce::String (static_cast<int> (std::round (ms))) + "ms"; // halves away from zero
    const double seconds = ms / 1000.0;
    if (seconds >= 10.0)
        return juce::String (seconds, 1) + "s";
    auto text = juce::String (seconds, 2);
    // Trims 1.50 to 1.5, while the length test stops 1.00 at 1.0.
    while (text.length() > 3 && text.endsWithChar ('0'))
        text = text.dropLastCharacters (1);
    return text + "s";
}
} // namespace vt::ramp
