// A note drawn back over a stretch where another key sounded loses that head to the key, but
// not to the note before ringing on, even where that note was read an octave or two low.
#include "analysis/AudioNoteCurves.h"
#include "analysis/AudioNoteDrawnBackHeads.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace
{
using vt::audionotes::FoundNote;

constexpr double headRate = 11025.0;

double headHz (double key) { return 440.0 * std::pow (2.0, (key - 69.0) / 12.0); }

/** A saw at `key` (ten partials falling 1/h) at `level`, added into `out` at sample `i`. */
void addSaw (std::vector<float>& out, size_t i, double key, double level)
{
    const double t = static_cast<double> (i) / headRate;
    for (int h = 1; h <= 10; ++h)
        out[i] += static_cast<float> (level / h * std::sin (2.0 * std::numbers::pi * h * headHz (key) * t));
}

FoundNote headNote (double start, double tracked, double end, double key)
{
    FoundNote n;
    n.start = start;
    n.end = end;
    for (double t = tracked; t < end; t += 0.0058)
    {
        n.times.push_back (t);
        n.pitches.push_back (key);
    }
    return n;
}
} // namespace

// A note at 75 drawn back to 0.8 s, its pitch first tracked at 1.05 s. Over the head a 74
// sounds: a new stroke after a 71, or the 74 before it ringing on, whether the note before was
// found at 74 or an octave or two under it (its partials are the 74's).
TEST (ConvertDrawnBackHeads, AHeadIsTheKeyStruckThereNotTheNoteBeforeRingingOn)
{
    const struct
    {
        const char* name;
        double soundedBefore, heardBefore;
        bool struckInHead; ///< the 74 is struck at 0.8 s; else it is the note before ringing on
        int heads;         ///< notes split off at 74 after the note before
    } cases[] {
        { "a 74 struck after a 71", 71.0, 71.0, true, 1 },
        { "the 74 before ringing on", 74.0, 74.0, false, 0 },
        { "the 74 before, read an octave low, ringing on", 74.0, 62.0, false, 0 },
        { "the 74 before, read two octaves low, ringing on", 74.0, 50.0, false, 0 },
    };
    for (const auto& c : cases)
    {
        vt::audionotes::AnalysisSignal signal;
        signal.sampleRate = headRate;
        signal.samples.assign (static_cast<size_t> (1.6 * headRate), 0.0f);
        for (size_t i = 0; i < signal.samples.size(); ++i)
        {
            const double t = static_cast<double> (i) / headRate;
            if (t >= 0.3)
                addSaw (signal.samples, i, c.soundedBefore, 0.3 * (t < 0.8 ? 1.0 : std::exp (-(t - 0.8) / 0.3)));
            if (c.struckInHead && t >= 0.8 && t < 1.05)
                addSaw (signal.samples, i, 74.0, 0.3);
            if (t >= 1.05)
                addSaw (signal.samples, i, 75.0, 0.3 * std::min (1.0, (t - 1.05) / 0.03));
        }
        vt::audionotes::PitchFrames frames;
        frames.secondsPerFrame = 0.0058;
        frames.pitch.assign (static_cast<size_t> (1.6 / frames.secondsPerFrame), 0.0f);
        std::vector<FoundNote> notes { headNote (0.3, 0.3, 0.8, c.heardBefore), headNote (0.8, 1.05, 1.5, 75.0) };
        vt::audionotes::splitDrawnBackHeads (notes, frames, signal);
        EXPECT_EQ (notes.size(), 2u + static_cast<size_t> (c.heads)) << c.name;
        if (notes.size() != 2u + static_cast<size_t> (c.heads))
            continue;
        for (int h = 0; h < c.heads; ++h)
            EXPECT_EQ (std::lround (vt::audionotes::keyOf (notes[1 + static_cast<size_t> (h)])), 74) << c.name;
        EXPECT_EQ (std::lround (vt::audionotes::keyOf (notes.back())), 75) << c.name;
        EXPECT_NEAR (notes.back().start, c.heads > 0 ? 1.05 : 0.8, 0.01) << c.name;
    }
}
