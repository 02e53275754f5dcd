/*
 * Verifies that joining notes carries their edited pressure curves over to the single resulting
 * note. Point times are relative to their own note, so each is shifted by the member's start and
 * rescaled to the joined length. Extra points hold the first and last values out to the ends. The
 * last test covers the limits put on join settings.
 */
#include "generators/algorithms/JoinMerge.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
NoteData member (double start, double len, std::vector<PitchPoint> pressure, bool edited = true)
{
    NoteData n;
    n.start = start;
    n.len = len;
    n.PressP = std::move (pressure);
    n.prEd = edited;
    return n;
}
} // namespace

TEST (JoinMerge, TwoMembersAreRetimedOntoTheJoinedNote)
{
    auto a = member (0, 1, { PitchPoint (0, 0.2), PitchPoint (1, 0.8) });
    a.PressP[0].hox = 0.5;
    const auto b = member (1, 1, { PitchPoint (0.5, 0.4) });
    // The point of b sits at beat 1 + 0.5 of 2, hence t = 0.75.
    const auto merged = mergePressureCurveForJoin (0, 2, { a, b });
    ASSERT_TRUE (merged);
    ASSERT_EQ (merged->size(), 4u);
    EXPECT_EQ ((*merged)[0].t, 0.0);
    EXPECT_EQ ((*merged)[0].hox, 0.25); // handle time scales by member / joined length
    EXPECT_EQ ((*merged)[1], PitchPoint (0.5, 0.8));
    EXPECT_EQ ((*merged)[2], PitchPoint (0.75, 0.4));
    EXPECT_EQ ((*merged)[3], PitchPoint (1.0, 0.4)); // held to the end
}

TEST (JoinMerge, ManyMembersOnlyEditedCurvesCount)
{
    // Members are out of time order on purpose, and the one at beat 0 is unedited, so its point
    // must not appear.
    const std::vector<NoteData> members = {
        member (2, 1, { PitchPoint (0.5, 0.9) }),
        member (0, 1, { PitchPoint (0, 0.1) }, false),
        member (1, 1, { PitchPoint (0.5, 0.3) }),
    };
    const auto merged = mergePressureCurveForJoin (0, 3, members);
    ASSERT_TRUE (merged);
    ASSERT_EQ (merged->size(), 4u);
    // The first edited point is at t = 0.5, so its value is held back to the start.
    EXPECT_EQ ((*merged)[0], PitchPoint (0.0, 0.3));
    EXPECT_EQ ((*merged)[1], PitchPoint (0.5, 0.3));
    EXPECT_EQ ((*merged)[2], PitchPoint (2.5 / 3.0, 0.9));
    // No slide curve was set on these members, and a joined length of 0 leaves nothing to scale
    // by; both give no curve.
    EXPECT_FALSE (mergeSlideCurveForJoin (0, 3, members));
    EXPECT_FALSE (mergePressureCurveForJoin (0, 0, members));
}

TEST (JoinMerge, RestoredSettingsAreClamped)
{
    JoinSettings j;
    j.randomMin = 5.0;
    j.randomMax = 0.001;
    j.transitionLength = -1;
    auto c = j.clamped();
    EXPECT_EQ (c.randomMin, 4.0);
    // The maximum is kept at or above the clamped minimum, so 0.001 rises to 4.
    EXPECT_EQ (c.randomMax, 4.0);
    EXPECT_EQ (c.transitionLength, 0.01);
    j.randomMin = std::numeric_limits<double>::quiet_NaN();
    j.randomMax = 0.5;
    c = j.clamped();
    EXPECT_EQ (c.randomMin, 0.01);
    EXPECT_EQ (c.randomMax, 0.5);
}
