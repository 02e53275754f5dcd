#pragma once

#include "model/PitchPoint.h"

#include <juce_core/juce_core.h>

#include <vector>

/** The settings of a pitch ramp (a scoop into or a fall at the end of a note). */
struct RampSettings
{
    double depth = 7.0;       ///< semitones, 1..48
    double time = 0.25;       ///< beats, 0.0625..4
    bool extendMidi = false;
    bool fromEnd = false;

    /** Values restored from state kept in their ranges (non-finite: defaults). */
    RampSettings clamped() const;
};

/** The ramp's pitch points for a note of length noteLength whose curve starts
    at startValue: the shape (x 0..1, y -1..1 in half-depths) squeezed into the
    first (or, fromEnd, the last) min(length, time) of the note. Empty when the
    ramp or the note is shorter than 0.001 beat or the shape has no points. */
std::vector<PitchPoint> buildRampCurve (const std::vector<PitchPoint>& shape, double depth, double time, bool fromEnd,
                                        double noteLength, double startValue);

namespace vt::ramp
{
/** The five preset shapes (1-based index k: 1 rise, 2 fall, 3 S-curve, 4 late, 5 early). */
std::vector<PitchPoint> presetShape (int k);
/** "500ms", "1.0s", "1.25s", "12.0s" for a time in beats at a tempo. */
juce::String timeLabel (double beats, double bpm);
} // namespace vt::ramp
