// A click over a held tone leaves its harmonics as they were, and the tone goes on through it;
// a new stroke, its harmonics dipping and climbing back, does not. A moment the tracker lost in
// a held tone is bridged where the sound goes on, fades for a breath or beats, and not where
// the pitch moves, the sound stops or the key is struck again.
#include "StageTakes.h"
#include "analysis/AudioNoteRuns.h"
#include "analysis/AudioNoteWindows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace runs_test
{
using namespace vt::test::stages;

TEST (AudioNoteRuns, AClickOverAHeldToneHoldsAndAStrokeDoesNot)
{
    const std::vector<StagePartial> series { { 1, 1.0 }, { 2, 0.6 }, { 3, 0.4 }, { 4, 0.3 } };
    struct Case
    {
        const char* name;
        std::function<double (double)> gain; ///< the tone's, over the seconds of the take from 0.1 s
        float click;                         ///< the peak of 8 ms of noise at 0.6 s
        bool holds;
    };
    const auto steady = [] (double) { return 1.0; };
    const std::vector<Case> cases {
        { "a click over the tone", steady, 1.0f, true },
        // Never: the tone struck again at the click (its harmonics building up anew from 12 dB
        // down over 100 ms), a click as the tone grows 6 dB louder.
        { "the tone struck again at the click", [] (double t) { return t < 0.5 ? 1.0 : 0.25 + 0.75 * std::min (1.0, (t - 0.5) / 0.1); }, 1.0f, false },
        { "a click as the tone grows 6 dB louder", [] (double t) { return t < 0.5 ? 1.0 : 2.0; }, 1.0f, false },
    };
    const vt::audionotes::NoteWindows w (stageFrameSeconds);
    for (const auto& c : cases)
    {
        StageTake take ({ { 0.1, 0.9, 60, 60, series, c.gain } });
        std::minstd_rand noise (7);
        std::uniform_real_distribution<float> spread (-1.0f, 1.0f);
        const auto at = static_cast<size_t> (0.6 * stageRate);
        for (size_t i = at; i < at + static_cast<size_t> (0.008 * stageRate); ++i)
            take.signal.samples[i] += c.click * spread (noise);
        take.measureLevels();
        const int from = static_cast<int> (std::lround (0.6 / stageFrameSeconds));
        EXPECT_EQ (vt::audionotes::harmonicsHoldThrough (take.signal, take.frames, from, from + 2, 60.0, w), c.holds) << c.name;
    }
}

TEST (AudioNoteRuns, AMomentTheTrackerLostIsBridgedWhereTheSoundGoesOn)
{
    const std::vector<StagePartial> series { { 1, 1.0 }, { 2, 0.6 }, { 3, 0.4 }, { 4, 0.3 } };
    struct Case
    {
        const char* name;
        double gap;                          ///< the frames from 0.5 s the tracker finds no pitch in (s)
        std::function<double (double)> gain; ///< C4's, held from 0.1 s to 1.1 s, over the seconds into the take
        double after;                        ///< the pitch tracked after the gap
        float onset;                         ///< the flux ratio of an onset in the gap, or none (0)
        size_t runs;
    };
    const auto steady = [] (double) { return 1.0; };
    // The level sinks to `low` at 0.53 s and is back at 0.61 s, from 80 ms before.
    const auto dipTo = [] (double low) { return [low] (double t) { return 1.0 - (1.0 - low) * std::max (0.0, 1.0 - std::abs (t - 0.53) / 0.08); }; };
    const std::vector<Case> cases {
        { "20 ms lost", 0.02, steady, 60, 0.0f, 1 },
        { "20 ms of silence", 0.02, [] (double t) { return t >= 0.5 && t < 0.52 ? 0.0 : 1.0; }, 60, 0.0f, 1 },
        { "a breath of 60 ms", 0.06, dipTo (0.02), 60, 0.0f, 1 },
        { "100 ms lost as the sound goes on", 0.1, steady, 60, 0.0f, 1 },
        { "100 ms lost as the sound goes on past a weak onset", 0.1, steady, 60, 2.5f, 1 },
        { "150 ms lost as the voices beat", 0.15, dipTo (0.4), 60, 0.0f, 1 },
        // Never: a gap across which the pitch moves; a gap where the sound stops for longer
        // than a breath; the key struck again in the gap.
        { "a tone up after 20 ms lost", 0.02, steady, 62, 0.0f, 2 },
        { "100 ms of silence", 0.1, [] (double t) { return t >= 0.5 && t < 0.6 ? 0.0 : 1.0; }, 60, 0.0f, 2 },
        { "struck again in 100 ms lost", 0.1, steady, 60, 5.0f, 2 },
    };
    const vt::audionotes::NoteWindows w (stageFrameSeconds);
    const auto frameOf = [] (double seconds) { return static_cast<int> (std::lround (seconds / stageFrameSeconds)); };
    for (const auto& c : cases)
    {
        StageTake take ({ { 0.1, 1.0, 60, 60, series, [&c] (double t) { return c.gain (t + 0.1); } } });
        for (int f = frameOf (0.5); f < frameOf (1.1); ++f)
            take.frames.pitch[static_cast<size_t> (f)] = f < frameOf (0.5 + c.gap) ? 0.0f : static_cast<float> (c.after);
        std::vector<vt::audionotes::Onset> onsets;
        if (c.onset > 0.0f)
            onsets.push_back ({ frameOf (0.55), 1.0f, c.onset });
        std::vector<double> p (take.frames.pitch.begin(), take.frames.pitch.end());
        const auto runs = vt::audionotes::voicedRuns (p, w, take.frames, take.signal, onsets);
        ASSERT_EQ (runs.size(), c.runs) << c.name;
        EXPECT_EQ (runs.front().first, frameOf (0.1)) << c.name;
        EXPECT_EQ (runs.back().second, frameOf (1.1)) << c.name;
        if (c.runs == 1)
            for (int f = frameOf (0.5); f < frameOf (0.5 + c.gap); ++f)
                EXPECT_DOUBLE_EQ (p[static_cast<size_t> (f)], 60.0) << c.name << ": the gap's pitch at frame " << f;
        else
        {
            EXPECT_EQ (runs.front().second, frameOf (0.5)) << c.name;
            EXPECT_EQ (runs.back().first, frameOf (0.5 + c.gap)) << c.name;
        }
    }
}
} // namespace runs_test
