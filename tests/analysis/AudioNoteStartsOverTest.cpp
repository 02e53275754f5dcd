// A held key whose sound dips and then builds up its partials again the way the note began is
// struck again; a dip that all the partials sink into and climb out of together is no stroke.
#include "StageTakes.h"
#include "analysis/AudioNoteStartsOver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace starts_over_test
{
using namespace vt::test::stages;

/** A bowed attack: partial h builds up over 25 ms x h. */
double buildUp (int h, double since)
{
    return since < 0.0 ? 0.0 : 1.0 - std::exp (-since / (0.025 * h));
}

TEST (AudioNoteStartsOver, ANoteBuildingUpAgainOutOfADipIsStruckAgain)
{
    struct Case
    {
        const char* name;
        std::function<double (int, double)> gain; ///< partial h's gain over the seconds into the note (held from 0.1 s to 1.7 s; its dip at 0.9 s)
        size_t notes;
    };
    const auto dipOf = [] (double t, double decibels, double seconds) {
        return std::pow (10.0, -decibels * std::max (0.0, 1.0 - std::abs (t - 0.8) / seconds) / 20.0);
    };
    const std::vector<Case> cases {
        { "falling 8 dB, then building up again from nothing as it began",
          [&] (int h, double t) { return t < 0.8 ? buildUp (h, t) * dipOf (t, 8, 0.05) : buildUp (h, t - 0.8); }, 2 },
        // Never: a dip all the partials sink into and climb out of together.
        { "sinking 10 dB and swelling back", [&] (int h, double t) { return buildUp (h, t) * dipOf (t, 10, 0.1); }, 1 },
        { "sinking 10 dB and swelling back over 250 ms", [&] (int h, double t) { return buildUp (h, t) * dipOf (t, 10, 0.25); }, 1 },
    };
    for (const auto& c : cases)
    {
        std::vector<Stretch> sound;
        for (int h = 1; h <= 8; ++h)
            sound.push_back ({ 0.1, 1.6, 57, 57, { { static_cast<double> (h), 1.0 / h } }, [&c, h] (double t) { return c.gain (h, t); } });
        StageTake take (sound);
        take.notes = { heldNote (0.1, 1.7, 57) };
        vt::audionotes::measureFromFrames (take.notes.front(), take.frames);
        vt::audionotes::splitStrokesStartedOver (take.notes, take.frames, take.signal);
        ASSERT_EQ (take.notes.size(), c.notes) << c.name << ": " << describeStageNotes (take.notes);
        if (c.notes == 2)
            EXPECT_NEAR (take.notes[1].start, 0.9, 0.03) << c.name;
    }
}
} // namespace starts_over_test
