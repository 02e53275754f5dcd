/*
 * Checks the geometry behind note painting without drawing: cutting a chopped note into pieces,
 * choosing how many samples a ribbon or bar needs, and finding the pitch offset of the leading
 * note at a beat. Positions inside a note are fractions of its length, while the pieces come back
 * in beats.
 */
#include "pianoroll/view/NoteShapes.h"

#include <gtest/gtest.h>

using namespace vt::roll;

namespace
{
// Ten beats long, so a fraction of 0.2 reads directly as beat 2.
NoteData chopped (double rs, double re, std::vector<double> slices, double gap)
{
    NoteData n;
    n.start = 0.0;
    n.len = 10.0;
    n.chopOn = true;
    n.Chop.rs = rs;
    n.Chop.re = re;
    n.Chop.CSlice = std::move (slices);
    n.Chop.gap = gap;
    return n;
}
} // namespace

TEST (NoteShapes, ChopRangeGivesBeforePieceSlicesAndAfterPiece)
{
    // The chop range runs from beat 2 to 8 and is split at its middle, beat 5. The parts outside
    // it stay as whole pieces, 0 to 2 and 8 to 10.
    const auto pieces = makeChopPieces (chopped (0.2, 0.8, { 0.0, 0.5, 1.0 }, 0.0));
    ASSERT_EQ (pieces.size(), 4u);
    EXPECT_NEAR (pieces[0].start, 0.0, 1e-9);
    EXPECT_NEAR (pieces[0].len, 2.0, 1e-9);
    EXPECT_NEAR (pieces[1].start, 2.0, 1e-9);
    EXPECT_NEAR (pieces[1].len, 3.0, 1e-9);
    EXPECT_NEAR (pieces[2].start, 5.0, 1e-9);
    EXPECT_NEAR (pieces[3].start, 8.0, 1e-9);
    EXPECT_NEAR (pieces[3].len, 2.0, 1e-9);

    EXPECT_TRUE (makeChopPieces (chopped (0.0, 1.0, {}, 0.0)).empty());
    EXPECT_TRUE (makeChopPieces (chopped (0.0, 1.0, { 0.0, 0.5, 1.0 }, 1.0)).empty()); // a full gap leaves nothing
}

TEST (NoteShapes, ChopPiecesFollowTheCurveOnlyWhenTheNoteBends)
{
    auto n = chopped (0.0, 1.0, { 0.0, 0.5, 1.0 }, 0.0);
    EXPECT_TRUE (makeChopPieces (n).front().PP.empty());
    n.PP = { PitchPoint (0.0, 0.0), PitchPoint (1.0, 2.0) };
    const auto pieces = makeChopPieces (n);
    ASSERT_EQ (pieces.size(), 2u);
    EXPECT_GE (pieces[0].PP.size(), 17u);
    // The last piece must end on the note's own final value, or the bend would jump at the end.
    EXPECT_NEAR (pieces[1].PP.back().value, 2.0, 1e-6);
}

TEST (NoteShapes, RibbonSamplingIsBoundedByTheVisibleWindow)
{
    // A note a million pixels wide: only the samples on a 1000 px screen are made.
    const long long count = ribbonSegmentCount (1.0e6);
    EXPECT_EQ (count, 250000);
    // Samples lie 4 px apart, so 1000 px hold about 250; the limits allow a few extra at the
    // edges.
    const auto window = visibleSamples (-5.0e5, 1.0e6 / static_cast<double> (count), count, 0.0, 1000.0);
    EXPECT_LE (window.last - window.first, 260);
    EXPECT_GE (window.last - window.first, 240);
    const auto none = visibleSamples (2000.0, 4.0, 100, 0.0, 1000.0);
    // First greater than last means an empty window, so a loop from first to last does not run.
    EXPECT_GT (none.first, none.last);

    EXPECT_EQ (ribbonSegmentCount (10.0), 4);
    EXPECT_EQ (ribbonSegmentCount (60.0), 10);
    EXPECT_EQ (expressionBarSampleCount (14.0f, 10.0f), 8);
    EXPECT_EQ (expressionBarSampleCount (14.0f, 1.0e6f), 600);
}

TEST (NoteShapes, LeadNoteWithPitchPointsWinsThenLaterStart)
{
    NoteData plain, bent, later;
    plain.id = 1;
    plain.start = 0.0;
    plain.len = 4.0;
    bent = plain;
    bent.id = 2;
    bent.PP = { PitchPoint (0.0, 2.0) };
    later = plain;
    later.id = 3;
    later.start = 1.0;
    // Having pitch points outranks starting later: bent wins with 2.0 although the third note
    // starts at beat 1.
    EXPECT_NEAR (getLeadPitchOffsetAt ({ plain, bent, later }, 2.0), 2.0, 1e-9);
    EXPECT_DOUBLE_EQ (getLeadPitchOffsetAt ({ plain }, 9.0), 0.0);
    // A ghost cannot lead, so the plain note takes over with no offset.
    bent.ghosted = true;
    EXPECT_DOUBLE_EQ (getLeadPitchOffsetAt ({ plain, bent }, 2.0), 0.0);
}
