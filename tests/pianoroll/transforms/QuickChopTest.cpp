/*
 * Checks how one note is cut into pieces and which part of it is cut. The piece tests hand a
 * NoteData and ChopSettings to quickChopPieces with a range given as fractions of the note, then
 * read back starts, lengths, curves and velocities. One test feeds the same settings to
 * expandChoppedNotes, so the written pieces and the played slices must agree. The last test covers
 * how the range itself is chosen.
 */
#include "model/ChopExpansion.h"
#include "pianoroll/transforms/QuickChop.h"

#include <gtest/gtest.h>

namespace
{
NoteData note (double start, double len)
{
    NoteData n;
    n.start = start;
    n.len = len;
    // The range test below names this note as 7 in its selections, so the two must stay equal.
    n.id = 7;
    return n;
}
} // namespace

TEST (QuickChop, EvenSlicesLeaveTheirGapSilent)
{
    vt::roll::ChopSettings s;
    s.slices = 4;
    s.gap = 0.1;
    const auto pieces = vt::roll::quickChopPieces (note (0, 4), s, 0.0, 1.0);
    ASSERT_EQ (pieces.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_NEAR (pieces[i].start, (double) i, 1e-9) << i;
        EXPECT_NEAR (pieces[i].len, 0.9, 1e-9) << i;
        EXPECT_TRUE (pieces[i].PP.empty()) << "no curve to follow";
    }
}

TEST (QuickChop, ARangeKeepsAHeadAndATailAndPiecesFollowTheCurve)
{
    auto n = note (0, 4);
    n.PP = { { 0.0, 0.0 }, { 0.5, 2.0 }, { 1.0, 0.0 } };
    n.ghosted = true;
    // One segment is put in so that the empty ExprLFO expected on the pieces proves it was
    // dropped.
    n.ExprLFO.push_back ({});
    vt::roll::ChopSettings s;
    s.slices = 2;
    s.gap = 0.0;
    // The range 0.25 to 0.75 of four beats is beats 1 to 3. Two slices fill it, and the uncut head
    // (0 to 1) and tail (3 to 4) make four pieces.
    const auto pieces = vt::roll::quickChopPieces (n, s, 0.25, 0.75);
    ASSERT_EQ (pieces.size(), 4u);
    EXPECT_NEAR (pieces[0].len, 1.0, 1e-9);
    EXPECT_NEAR (pieces[1].start, 1.0, 1e-9);
    EXPECT_NEAR (pieces[3].start, 3.0, 1e-9);
    ASSERT_EQ (pieces[1].PP.size(), 2u) << "the curve's peak falls on the boundary";
    EXPECT_NEAR (pieces[1].PP[0].value, 1.0, 1e-9);
    EXPECT_NEAR (pieces[1].PP[1].value, 2.0, 1e-9);
    for (const auto& p : pieces)
    {
        EXPECT_TRUE (p.ghosted);
        EXPECT_TRUE (p.ExprLFO.empty());
    }
}

TEST (QuickChop, GapAndVelocityCurvesCutTheSameSlicesAsPlayback)
{
    // Curves given with handles: both the quick chop and playback read them as straight lines.
    PitchPoint curved (0.5, 0.2);
    curved.hox = 0.2;
    curved.hoy = 0.6;
    curved.hix = -0.2;
    curved.hiy = -0.6;
    vt::roll::ChopSettings s;
    s.slices = 5;
    s.gap = 0.5;
    s.gapPoints = { { 0.0, 1.0 }, curved, { 1.0, 0.0 } };
    s.velocityPoints = { { 0.0, 0.2 }, curved, { 1.0, 1.0 } };
    s.speedPoints = { { 0.0, 1.0 }, { 1.0, 2.0 } };

    auto n = note (2, 3);
    n.vel = 110;
    const auto quick = vt::roll::quickChopPieces (n, s, 0.0, 1.0);

    n.chopOn = true;
    n.Chop.gap = s.gap;
    n.Chop.CGP = s.gapPoints;
    n.Chop.CVP = s.velocityPoints;
    // Playback gets the boundaries bent by speedPoints, since the speed curve itself is not passed
    // on.
    n.Chop.CSlice = vt::roll::quickChopBoundaries (s);
    const auto played = expandChoppedNotes (std::vector<NoteData> { n });
    ASSERT_EQ (quick.size(), played.size());
    for (size_t i = 0; i < quick.size(); ++i)
    {
        EXPECT_NEAR (quick[i].start, played[i].start, 1e-9) << i;
        EXPECT_NEAR (quick[i].len, played[i].len, 1e-9) << i;
        EXPECT_EQ (quick[i].vel, played[i].vel) << i;
    }
    // Guards against both sides agreeing only because they ignore the velocity curve.
    EXPECT_LT (quick.front().vel, quick.back().vel);
}

TEST (QuickChop, RangeComesFromTheCallerOrTwoSelectedPointsOfOneNote)
{
    auto n = note (0, 1);
    n.PP = { { 0.0, 0.0 }, { 0.25, 1.0 }, { 0.5, 0.0 }, { 0.75, 1.0 } };
    const std::vector<NoteData> notes { n };
    using Range = std::pair<double, double>;
    EXPECT_EQ (vt::roll::chopRangeFor (0.1, 0.4, { 7 }, {}, notes), (Range { 0.1, 0.4 }));
    // A range of -1, -1 means none given, so points 1 and 3 supply their times, 0.25 and 0.75.
    EXPECT_EQ (vt::roll::chopRangeFor (-1, -1, { 7 }, { { 7, 1 }, { 7, 3 } }, notes), (Range { 0.25, 0.75 }));
    EXPECT_EQ (vt::roll::chopRangeFor (-1, -1, { 7 }, { { 7, 1 } }, notes), (Range { 0.0, 1.0 })) << "one point";
    EXPECT_EQ (vt::roll::chopRangeFor (-1, -1, { 7, 8 }, { { 7, 1 }, { 7, 3 } }, notes), (Range { 0.0, 1.0 })) << "two notes";
    EXPECT_EQ (vt::roll::chopRangeFor (-1, -1, { 7 }, { { 7, 1 }, { 7, 9 } }, notes), (Range { 0.0, 1.0 })) << "stale index";
}
