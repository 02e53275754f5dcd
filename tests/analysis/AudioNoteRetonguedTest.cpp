// A key tongued again out of a quick gap builds its harmonics up one after another; a breath
// brings them back together, a tremolo dips again soon, and a sharp attack after the climb
// is where the note starts instead.
#include "StageTakes.h"
#include "analysis/AudioNoteRetongued.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace retongued_test
{
using namespace vt::test::stages;

/** The level sinking 12 dB over 50 ms into a gap at `at` (s). */
double sinking (double t, double at)
{
    return t < at - 0.05 || t >= at ? 1.0 : std::pow (10.0, -12.0 * (t - at + 0.05) / 0.05 / 20.0);
}

TEST (AudioNoteRetongued, HarmonicsBuildingUpOneAfterAnotherAreANewAttack)
{
    struct Case
    {
        const char* name;
        std::function<double (int, double)> gain; ///< partial h's over the seconds of the take
        bool sharpAfter;                          ///< a sharp onset 40 ms after the gap
        bool retongued;
    };
    const auto climbing = [] (int h, double t, double at, bool together) {
        const double since = t - at;
        const double share = together ? std::min (1.0, since / 0.05) : 1.0 - std::exp (-since / (0.015 * h));
        return 0.25 + 0.75 * share;
    };
    const std::vector<Case> cases {
        { "tongued again out of a 12 dB gap",
          [&] (int h, double t) { return t < 0.6 ? sinking (t, 0.6) : climbing (h, t, 0.6, false); }, false, true },
        // Never: a breath (the harmonics back together), a tremolo (another dip within 160 ms), a
        // sharp attack soon after the climb.
        { "breathed out and in", [&] (int h, double t) { return t < 0.6 ? sinking (t, 0.6) : climbing (h, t, 0.6, true); }, false, false },
        { "a tremolo's dips 140 ms apart",
          [&] (int h, double t) {
              for (const double at : { 0.46, 0.6, 0.74 })
                  if (t >= at - 0.05 && t < at + 0.09)
                      return t < at ? sinking (t, at) : climbing (h, t, at, false);
              return 1.0;
          },
          false, false },
        { "a sharp attack 40 ms after the gap", [&] (int h, double t) { return t < 0.6 ? sinking (t, 0.6) : climbing (h, t, 0.6, false); }, true, false },
    };
    const auto frameOf = [] (double seconds) { return static_cast<int> (std::lround (seconds / stageFrameSeconds)); };
    for (const auto& c : cases)
    {
        std::vector<Stretch> sound;
        for (int h = 1; h <= 8; ++h)
            sound.push_back ({ 0.1, 1.1, 69, 69, { { static_cast<double> (h), 1.0 / h } }, [&c, h] (double t) { return c.gain (h, t + 0.1); } });
        StageTake take (sound);
        const auto& loud = take.frames.loudness;
        vt::audionotes::LevelGap gap;
        gap.bottom = static_cast<int> (std::min_element (loud.begin() + frameOf (0.5), loud.begin() + frameOf (0.7)) - loud.begin());
        gap.fell = frameOf (0.54);
        gap.rose = frameOf (0.66);
        gap.sides = loud[static_cast<size_t> (frameOf (0.4))];
        gap.heldBefore = gap.heldAfter = gap.sides;
        std::vector<vt::audionotes::Onset> onsets;
        if (c.sharpAfter)
            onsets.push_back ({ gap.bottom + frameOf (0.04), 1.0f, 5.0f });
        EXPECT_EQ (vt::audionotes::retongued (take.frames, take.signal, onsets, gap, frameOf (1.2), 69.0), c.retongued) << c.name;
    }
}
} // namespace retongued_test
