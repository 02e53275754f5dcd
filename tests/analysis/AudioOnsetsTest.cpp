#include "analysis/AudioOnsets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace
{
constexpr double onsetRate = 16000.0;
constexpr int onsetHop = 80;

/** A4 with two overtones under a level that follows `shape` (seconds, level) linearly. */
vt::audionotes::AnalysisSignal keyUnder (const std::vector<std::pair<double, double>>& shape)
{
    vt::audionotes::AnalysisSignal signal;
    signal.sampleRate = onsetRate;
    signal.samples.resize (static_cast<size_t> (0.7 * onsetRate));
    for (size_t i = 0; i < signal.samples.size(); ++i)
    {
        const double t = static_cast<double> (i) / onsetRate;
        double level = shape.back().second;
        for (size_t k = 1; k < shape.size(); ++k)
            if (t < shape[k].first)
            {
                const auto& [t0, l0] = shape[k - 1];
                const auto& [t1, l1] = shape[k];
                level = l0 + (l1 - l0) * (t - t0) / (t1 - t0);
                break;
            }
        double wave = 0.0;
        for (const auto& [harmonic, weight] : { std::pair { 1.0, 1.0 }, { 2.0, 0.5 }, { 3.0, 0.3 } })
            wave += weight * std::sin (2.0 * std::numbers::pi * 440.0 * harmonic * t);
        signal.samples[i] = static_cast<float> (0.3 * level * wave);
    }
    return signal;
}

int frameAt (double seconds)
{
    return static_cast<int> (std::lround (seconds * onsetRate / onsetHop));
}
} // namespace

// The key's harmonics fall into a trough, swell for a moment, sink back and then climb steeply
// into the note the tracker finds at 0.37 s. Where the key rang loud before the trough (the
// note at it before dying away, beating as it goes), the note starts at the foot of its own
// climb; out of quiet the swell after the trough is the note's first sound.
TEST (AudioOnsets, ANoteRisesFromTheFootOfItsLastClimbOutOfARingingOfItsKey)
{
    struct Case
    {
        const char* what;
        double before; // the key's level at the start, falling to the trough at 0.2 s
        double earliest, latest;
    };
    for (const auto& c : { Case { "out of the key's own ringing", 0.6, 0.32, 0.37 }, Case { "out of quiet", 0.0, 0.1, 0.25 } })
    {
        SCOPED_TRACE (c.what);
        const auto signal = keyUnder ({ { 0.0, c.before }, { 0.2, 0.02 }, { 0.25, 0.25 }, { 0.3, 0.15 }, { 0.35, 0.15 }, { 0.42, 1.0 }, { 0.7, 1.0 } });
        const int onset = vt::audionotes::harmonicOnset (signal, onsetHop, frameAt (0.02), frameAt (0.37), frameAt (0.55), 69.0);
        const double seconds = onset * onsetHop / onsetRate;
        EXPECT_GE (seconds, c.earliest);
        EXPECT_LE (seconds, c.latest);
    }
}
