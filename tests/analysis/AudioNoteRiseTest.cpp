// A slow swell starts where its own harmonics leave their floor, well before its pitch is
// found; harmonics that sounded all along give no earlier start, and none starts in silence.
#include "StageTakes.h"
#include "analysis/AudioNoteRise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace rise_test
{
using namespace vt::test::stages;

TEST (AudioNoteRise, ASwellStartsWhereItsHarmonicsLeaveTheirFloor)
{
    const std::vector<StagePartial> series { { 1, 1.0 }, { 2, 0.6 }, { 3, 0.4 }, { 4, 0.3 } };
    struct Case
    {
        const char* name;
        double swellFrom; ///< where E4 starts to swell 40 dB, over 200 ms (s); its pitch is found at 0.6 s
        bool allAlong;    ///< E4 sounding at full from 0.1 s instead
        double start;     ///< where the swell is found to start, within 80 ms after (s)
    };
    const std::vector<Case> cases {
        { "swelling from 0.3 s", 0.3, false, 0.3 },
        { "swelling from 0.4 s", 0.4, false, 0.4 },
        // Never: a start before the harmonics rose where they sounded all along.
        { "sounding all along", 0.1, true, 0.6 },
    };
    const auto frameOf = [] (double seconds) { return static_cast<int> (std::lround (seconds / stageFrameSeconds)); };
    for (const auto& c : cases)
    {
        StageTake take ({ { c.swellFrom, 1.1 - c.swellFrom, 64, 64, series,
                            [&c] (double t) { return c.allAlong ? 1.0 : std::min (1.0, std::pow (10.0, -2.0 + 2.0 * t / 0.2)); } } });
        const int rise = vt::audionotes::ownRiseFrame (take.signal, take.frames, frameOf (0.1), frameOf (0.6), frameOf (0.9), 0.0, 64.0);
        EXPECT_GE (rise * stageFrameSeconds, c.start - 0.01) << c.name;
        EXPECT_LE (rise * stageFrameSeconds, c.start + 0.08) << c.name;
        // Drawn back no further than the last silent frame.
        const int start = vt::audionotes::afterSilence (take.frames, frameOf (0.05), frameOf (0.6));
        EXPECT_NEAR (start * stageFrameSeconds, c.swellFrom, 0.03) << c.name;
    }
}
} // namespace rise_test
