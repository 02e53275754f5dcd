/*
 * Tests how a chord's simultaneous notes are spread in time. The selected notes are ordered by
 * pitch, or left in note order for the random direction, and each start is delayed by a share of
 * the amount read from a curve. Depending on the end mode, a note either keeps its end and gets
 * shorter or moves as a whole. Results carry note ids, so they can be matched to the chord.
 */
#include "generators/algorithms/Strum.h"

#include <gtest/gtest.h>

namespace
{
NoteData note (int id, int pitch)
{
    NoteData n;
    n.id = id;
    n.nn = pitch;
    n.start = 1.0;
    n.len = 2.0;
    return n;
}

// Ids do not follow pitch: upwards the order is 2, 3, 1, 4. The notes share start 1 and length 2,
// which offsets() and the expected lengths rely on.
const std::vector<NoteData> chord = { note (1, 67), note (2, 60), note (3, 64), note (4, 72) };
const std::vector<PitchPoint> defaultCurve = { PitchPoint (0, -1), PitchPoint (1, 0) };

std::vector<std::pair<int, double>> offsets (const std::vector<StrumRetime>& r)
{
    std::vector<std::pair<int, double>> out;
    for (const auto& x : r)
        out.emplace_back (x.id, x.start - 1.0);
    return out;
}
} // namespace

TEST (Strum, OffsetsGrowInPitchOrder)
{
    const double a = 0.3;
    auto up = strumTimings (chord, { 1, 2, 3, 4 }, a, 0, true, defaultCurve, 42);
    ASSERT_EQ (up.size(), 4u);
    // The default curve rises from -1 to 0, and the delay is amount x (1 + curve). With 0.3 the
    // four notes get 0, 0.1, 0.2 and 0.3.
    const std::pair<int, double> upExpected[] = { { 2, 0 }, { 3, a / 3 }, { 1, 2 * a / 3 }, { 4, a } };
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (up[i].id, upExpected[i].first);
        EXPECT_NEAR (up[i].start - 1.0, upExpected[i].second, 1e-12);
        EXPECT_NEAR (up[i].length, 2.0 - upExpected[i].second, 1e-12); // Maintain keeps the ends
    }
    const auto down = strumTimings (chord, { 1, 2, 3, 4 }, a, 1, false, {}, 42);
    EXPECT_EQ (down[0].id, 4);
    EXPECT_EQ (down[0].start, 1.0);
    EXPECT_EQ (down[3].id, 2);
    EXPECT_EQ (down[3].length, 2.0); // Extend moves the whole note

    // A curve at 0 throughout gives every note the whole amount.
    const auto full = strumTimings (chord, { 1, 2 }, a, 0, true, { PitchPoint (0, 0), PitchPoint (1, 0) }, 42);
    EXPECT_NEAR (full[0].start, 1.0 + a, 1e-12);
}

TEST (Strum, RandomRepeatsForItsSeedAndKeepsALengthFloor)
{
    const auto a = strumTimings (chord, { 1, 2, 3, 4 }, 1.5, 2, true, defaultCurve, 7);
    EXPECT_EQ (offsets (a), offsets (strumTimings (chord, { 1, 2, 3, 4 }, 1.5, 2, true, defaultCurve, 7)));
    EXPECT_EQ (a[0].id, 1); // note order, not pitch order
    for (const auto& r : a)
    {
        EXPECT_GE (r.start, 1.0);
        // Random delays stay below the amount: 1 + 1.5 = 2.5.
        EXPECT_LT (r.start, 2.5);
    }
    const auto tight = strumTimings (chord, { 1, 2 }, 2.0, 0, true, {}, 42);
    // The second note is delayed by 2 beats, its entire length, so the floor of 1/32 beat applies.
    EXPECT_EQ (tight[1].length, 0.03125);
}

TEST (Strum, NothingForOneNoteOrNoAmountAndSettingsAreClamped)
{
    EXPECT_TRUE (strumTimings (chord, { 1 }, 0.5, 0, true, {}, 42).empty());
    EXPECT_TRUE (strumTimings (chord, { 1, 2 }, 0.0005, 0, true, {}, 42).empty());
    EXPECT_TRUE (strumTimings (chord, {}, 0.5, 0, true, {}, 42).empty());
    const auto s = StrumSettings { 5.0, 9, false }.clamped();
    EXPECT_EQ (s.amount, 2.0);
    EXPECT_EQ (s.direction, 2);
    // The extra parentheses keep the preprocessor from splitting the macro argument at the commas
    // inside the braces.
    EXPECT_EQ ((StrumSettings { -1.0, -3, true }.clamped().direction), 0);
}
