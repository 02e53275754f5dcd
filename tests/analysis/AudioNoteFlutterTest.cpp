// A whistle's brief dips, one after another, are its own flutter; a single dip, a gap as long
// as a stroke's, or a climb out above where the level stood, is not.
#include "StageTakes.h"
#include "analysis/AudioNoteFlutter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace flutter_test
{
using namespace vt::test::stages;

TEST (AudioNoteFlutter, BriefDipsOneAfterAnotherAreFlutterAndAGapIsNot)
{
    struct Case
    {
        const char* name;
        std::vector<double> dips; ///< where the level dips 20 dB (s)
        double halfWidth;         ///< each dip's, at its floor (s)
        double before;            ///< the level before 0.6 s against the level after
        bool flutter;
    };
    const std::vector<Case> cases {
        { "dips 60 ms apart", { 0.6, 0.66 }, 0.005, 1.0, true },
        { "dips 40 ms apart either side", { 0.56, 0.6, 0.64 }, 0.005, 1.0, true },
        // Never: a single dip, a gap as long as a stroke's, a climb out above the level before.
        { "a single dip", { 0.6 }, 0.005, 1.0, false },
        { "gaps of 50 ms", { 0.6, 0.66 }, 0.025, 1.0, false },
        { "climbing out 10 dB over the level before", { 0.6, 0.66 }, 0.005, 0.3, false },
    };
    const auto frameOf = [] (double seconds) { return static_cast<int> (std::lround (seconds / stageFrameSeconds)); };
    for (const auto& c : cases)
    {
        auto frames = trackedFrames (
            1.2, [] (double t) { return t >= 0.1 && t < 1.1 ? 74.0 : 0.0; },
            [&c] (double t) {
                if (t < 0.1 || t >= 1.1)
                    return 0.0;
                for (const double d : c.dips)
                    if (std::abs (t - d) < c.halfWidth + 1.0e-9)
                        return 0.03;
                return t < 0.6 ? 0.3 * c.before : 0.3;
            });
        // The loudness, over 46 ms, hardly follows brief dips.
        for (size_t f = 0; f < frames.loudness.size(); ++f)
            frames.loudness[f] = frames.pitch[f] > 0.0f ? 0.3f : 0.0f;
        std::vector<vt::audionotes::Onset> onsets;
        for (const double d : c.dips)
            onsets.push_back ({ frameOf (d + c.halfWidth) + 1, 1.0f, 5.0f });
        EXPECT_EQ (vt::audionotes::flutterDip (frames, onsets, frameOf (0.6), 0.3f, frameOf (0.1), frameOf (1.1)), c.flutter) << c.name;
    }
}
} // namespace flutter_test
