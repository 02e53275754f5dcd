// A key that comes in while the note before still rings, read at the period the two share.
#include "analysis/AudioNoteCommonPeriods.h"
#include "analysis/AudioNoteCurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace
{
using vt::audionotes::FoundNote;

constexpr double sharedPeriodRate = 11025.0;

double sharedPeriodHz (double key) { return 440.0 * std::pow (2.0, (key - 69.0) / 12.0); }

/** Two saw voices 8 cents apart at `key` (twelve partials falling 1/h), scaled by `level`, added
    into `out` at `i`. */
void addDetunedSaws (std::vector<float>& out, size_t i, double key, double level)
{
    const double t = static_cast<double> (i) / sharedPeriodRate;
    for (const double cents : { -4.0, 4.0 })
        for (int h = 1; h <= 12; ++h)
            out[i] += static_cast<float> (0.5 * level / h * std::sin (2.0 * std::numbers::pi * h * sharedPeriodHz (key + cents / 100.0) * t));
}

FoundNote sharedPeriodNote (double start, double end, double key)
{
    FoundNote n;
    n.start = start;
    n.end = end;
    for (double t = start; t < end; t += 0.0058)
    {
        n.times.push_back (t);
        n.pitches.push_back (key);
    }
    return n;
}

/** A note at `ringing` held from 0.2 s at `ringingLevel` and let go at 0.75 s, its release dying
    away over a quarter of a second, and `entering` swelling in under it from 0.72 s at 0.3. The
    tracker loses the period at 0.75 s and comes back 180 ms on, for 140 ms, at `heard`. */
struct SharedPeriodCase
{
    const char* name;
    double ringing, entering, heard, expected, ringingLevel;
};
} // namespace

// The stretch is the key that came in, where its partial at three times the period (under a
// ringing octave or double octave) or at five times it (under a ringing double octave) climbs in
// over a faint period and octave, the ringing note's partial louder or softer than the new key's;
// a low key that sounds its own partials stays where it is.
TEST (ConvertCommonPeriods, AKeyComingInUnderARingingNoteIsTheKeyPlayed)
{
    const SharedPeriodCase cases[] {
        { "a third over the ringing note, read two octaves under it", 68.0, 72.0, 44.14, 72.0, 0.3 },
        { "a fourth under the ringing note, read two octaves under it", 72.0, 67.0, 48.02, 67.0, 0.3 },
        { "a fourth under a ringing note still louder, read two octaves under it", 72.0, 67.0, 48.02, 67.0, 4.0 },
        { "a low key played under the ringing note", 68.0, 44.0, 44.0, 44.0, 0.3 },
        { "a low key played at the period under a ringing note still louder", 72.0, 48.0, 48.0, 48.0, 4.0 },
    };
    for (const auto& c : cases)
    {
        vt::audionotes::AnalysisSignal signal;
        signal.sampleRate = sharedPeriodRate;
        signal.samples.assign (static_cast<size_t> (1.5 * sharedPeriodRate), 0.0f);
        for (size_t i = 0; i < signal.samples.size(); ++i)
        {
            const double t = static_cast<double> (i) / sharedPeriodRate;
            if (t >= 0.2)
                addDetunedSaws (signal.samples, i, c.ringing, c.ringingLevel * (t < 0.75 ? 1.0 : std::exp (-(t - 0.75) / 0.25)));
            if (t >= 0.72)
                addDetunedSaws (signal.samples, i, c.entering, 0.3 * std::min (1.0, (t - 0.72) / 0.06));
        }
        std::vector<FoundNote> notes { sharedPeriodNote (0.2, 0.75, c.ringing), sharedPeriodNote (0.93, 1.07, c.heard) };
        vt::audionotes::hearKeysAtCommonPeriods (notes, signal);
        ASSERT_EQ (notes.size(), 2u) << c.name;
        EXPECT_EQ (std::lround (vt::audionotes::keyOf (notes[1])), std::lround (c.expected)) << c.name;
        EXPECT_EQ (std::lround (vt::audionotes::keyOf (notes[0])), std::lround (c.ringing)) << c.name;
    }
}
