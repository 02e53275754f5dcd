// A quick move from one held pitch to another cuts the run; a glide bends one note, and a
// vibrato or a move under 0.7 semitones changes nothing.
#include "StageTakes.h"
#include "analysis/AudioNoteCuts.h"
#include "analysis/AudioNoteWindows.h"

#include <gtest/gtest.h>

#include <vector>

namespace cuts_test
{
using namespace vt::test::stages;

TEST (AudioNoteCuts, AQuickMoveCutsAndAGlideOrAVibratoDoesNot)
{
    struct Case
    {
        const char* name;
        std::function<double (double)> pitchAt; ///< over the seconds of a 0.8 s run
        int changes, cuts;
    };
    const auto step = [] (double to, double moveSeconds) {
        return [to, moveSeconds] (double t) { return t < 0.4 ? 60.0 : t < 0.4 + moveSeconds ? 60.0 + (to - 60.0) * (t - 0.4) / moveSeconds : to; };
    };
    const std::vector<Case> cases {
        { "a step of a tone in 10 ms", step (62, 0.01), 1, 1 },
        { "a glide of a tone over 300 ms", step (62, 0.3), 1, 0 },
        // Never: a vibrato of a semitone's swing, a move of half a semitone.
        { "a vibrato", [] (double t) { return 60.0 + 0.5 * std::sin (2.0 * std::numbers::pi * 5.5 * t); }, 0, 0 },
        { "a move of half a semitone in 10 ms", step (60.5, 0.01), 0, 0 },
    };
    const vt::audionotes::NoteWindows w (stageFrameSeconds);
    for (const auto& c : cases)
    {
        std::vector<double> p;
        for (int f = 0; f * stageFrameSeconds < 0.8; ++f)
            p.push_back (c.pitchAt (f * stageFrameSeconds));
        std::vector<double> mean (p.size());
        const auto changes = vt::audionotes::pitchChanges (p, mean, 0, static_cast<int> (p.size()), w, stageFrameSeconds, {});
        EXPECT_EQ (static_cast<int> (changes.size()), c.changes) << c.name;
        EXPECT_EQ (std::count_if (changes.begin(), changes.end(), [] (const auto& change) { return change.cut; }), c.cuts) << c.name;
        // Where the pitch leaves the note, or where a glide reaches the pitch it holds.
        for (const auto& change : changes)
        {
            EXPECT_GE (change.frame * stageFrameSeconds, 0.35) << c.name;
            EXPECT_LE (change.frame * stageFrameSeconds, 0.75) << c.name;
            EXPECT_NEAR (change.from, 60.0, 0.1) << c.name;
        }
    }
}
} // namespace cuts_test
