// A click over a held tone leaves its harmonics as they were, and the tone goes on through it;
// a new stroke, its harmonics dipping and climbing back, does not.
#include "StageTakes.h"
#include "analysis/AudioNoteRuns.h"
#include "analysis/AudioNoteWindows.h"

#include <gtest/gtest.h>

#include <cmath>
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
} // namespace runs_test
