/*
 * Checks thinning out curves, first as a plain function and then through the simplify dialog.
 * reducePointRun replaces a stretch of a note's pitch curve with fewer points. The dialog tests do
 * the same for pitch points, for note expression curves and for a controller lane, with
 * exprLaneMode choosing the curve in the last two. Opening the dialog already writes a first
 * preview to the store, later previews start from the copy saved at launch, and Cancel must give
 * that copy back.
 */
#include "pianoroll/transforms/TransformsTwoTestSupport.h"

#include "pianoroll/transforms/PointReduction.h"

#include <gtest/gtest.h>

#include <cmath>

using vt::test::TransformRig;

namespace
{
// Needs a count of at least 2, since 1 would divide zero by zero. The 1.0 keeps the division in
// floating point, so times run evenly from 0 to 1.
std::vector<PitchPoint> wave (int count)
{
    std::vector<PitchPoint> pts;
    for (int i = 0; i < count; ++i)
    {
        const double t = i / (count - 1.0);
        pts.emplace_back (t, std::sin (t * 9.0));
    }
    return pts;
}
} // namespace

TEST (PointRunReduction, ReplacesOnlyTheStretchBetweenTheFirstAndLastSelectedPoint)
{
    NoteData n;
    n.len = 2.0;
    n.PP = wave (14);
    // Selecting 2, 5 and 9 marks the whole run from 2 to 9, eight points, unselected ones
    // included. It shrinks to 2, so 14 points become 2 before, 2 in the run and 4 after.
    const auto out = reducePointRun (n, { 2, 5, 9 }, 2, false, false);
    ASSERT_EQ (out.size(), 2u + 2u + 4u);
    for (int i : { 0, 1 })
        EXPECT_EQ (out[(size_t) i], n.PP[(size_t) i]);
    EXPECT_NEAR (out[2].t, n.PP[2].t, 1e-12) << "the run keeps the times of its ends";
    EXPECT_NEAR (out[3].t, n.PP[9].t, 1e-12);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ (out[(size_t) 4 + k], n.PP[(size_t) 10 + k]);
    // The maximum is the number of selected points, 3 here, not the 8 points of the run. The
    // rounding asked for would alter this wave, so equality shows that it is skipped.
    EXPECT_EQ (reducePointRun (n, { 2, 5, 9 }, 3, true, true), n.PP) << "at the maximum the curve comes back, options ignored";
}

TEST (PointRunReduction, OptionsStraightenAndRound)
{
    NoteData n;
    n.PP = wave (30);
    std::vector<int> all;
    for (int i = 0; i < 30; ++i)
        all.push_back (i);
    for (const auto& p : reducePointRun (n, all, 6, true, true))
    {
        EXPECT_FALSE (p.hasHandles());
        // An exact comparison works because rounding a whole number gives the same number.
        EXPECT_EQ (p.value, std::round (p.value));
    }
}

TEST (SimplifyPoints, PreviewsFromTheSavedCurveAndCancelRestoresIt)
{
    TransformRig rig;
    const int id = rig.add (60, 0.0, 2.0, wave (20));
    const auto before = rig.store.getNotes();
    rig.roll.selectedPoints = { { id, 3 }, { id, 8 }, { id, 15 } };
    rig.roll.commandTable.runLauncher ("showSimplifyPointsDialog", rig.roll, { id });
    ASSERT_NE (rig.roll.simplifyDialog, nullptr);
    // Three points are selected, so 3 is the maximum, although the run from 3 to 15 holds 13
    // points.
    EXPECT_EQ (rig.roll.simplifyDialog->maxPoints, 3);
    EXPECT_EQ (rig.store.getUndoDepth(), 1u);
    EXPECT_LT (rig.note (id).PP.size(), 20u) << "the first preview used 2 points";
    vt::test::call (rig.roll.simplifyDialog->onCancel);
    EXPECT_EQ (rig.roll.simplifyDialog, nullptr);
    EXPECT_EQ (rig.store.getNotes(), before);
}

TEST (SimplifyExpression, TakesSelectedAndActiveNotesWithThreeOrMorePoints)
{
    TransformRig rig;
    const int selected = rig.add (60, 0.0, 1.0);
    const int active = rig.add (62, 1.0, 1.0);
    // This note is selected but gets only two points below, so it must not be counted or saved.
    const int few = rig.add (64, 2.0, 1.0);
    const int unselected = rig.add (65, 3.0, 1.0);
    std::vector<PitchPoint> many;
    for (int i = 0; i < 12; ++i)
        many.emplace_back (i / 11.0, 0.5 + 0.4 * std::sin (i));
    for (const int id : { selected, active, unselected })
        rig.store.setSlideCurve (id, many);
    rig.store.setSlideCurve (few, { { 0.0, 0.1 }, { 1.0, 0.9 } });
    rig.roll.syncFromStore();
    rig.roll.selectedNoteIds = { selected, few };
    // The active note is not in the selection, so a count of 2 shows that it is added to the
    // selected one.
    rig.roll.activeNoteId = active;
    // Mode 2 works on the slide curves. The pan test below uses mode 3 and the lane test mode 4.
    rig.roll.exprLaneMode = 2;
    const auto before = rig.store.getNotes();
    rig.roll.showSimplifyExpressionDialog();
    ASSERT_NE (rig.roll.simplifyDialog, nullptr);
    EXPECT_EQ (rig.roll.simplifyDialog->noteCount, 2);
    EXPECT_EQ (rig.roll.simplifyExprOriginals.size(), 2u);
    EXPECT_LT (rig.note (selected).SlideP.size(), 12u);
    EXPECT_LT (rig.note (active).SlideP.size(), 12u);
    EXPECT_EQ (rig.note (unselected).SlideP.size(), 12u);
    vt::test::call (rig.roll.simplifyDialog->onCancel);
    EXPECT_EQ (rig.store.getNotes(), before);

    rig.roll.exprLaneMode = 0;
    rig.roll.showSimplifyExpressionDialog();
    EXPECT_EQ (rig.roll.simplifyDialog, nullptr) << "velocity has no curve to simplify";
}

// A preview that drops the points an expression LFO hangs on loses its anchors only for that
// preview: the next one starts from the launch copy, and Cancel gives back the note as it was,
// edited flag included.
TEST (SimplifyExpression, PreviewsFindLostLfoAnchorsAgainAndCancelGivesTheNoteBack)
{
    TransformRig rig;
    NoteData n;
    n.nn = 60;
    n.len = 2.0;
    for (int i = 0; i < 12; ++i)
        n.PanP.emplace_back (i / 11.0, 0.5 + 0.4 * std::sin (i * 1.3));
    n.paEd = false; // as recorded, never hand-edited
    ExprLfoSegment lfo;
    lfo.type = ExprLfoTarget::pan;
    lfo.ai0 = 3;
    lfo.ai1 = 8;
    // The segment's times are those of points 3 and 8, so its anchors can be found again from the
    // curve.
    lfo.t0 = n.PanP[3].t;
    lfo.t1 = n.PanP[8].t;
    n.ExprLFO = { lfo };
    const int id = rig.store.insertNote (n);
    rig.roll.syncFromStore();
    rig.select ({ id });
    rig.roll.exprLaneMode = 3;
    const auto before = rig.store.getNotes();
    rig.roll.showSimplifyExpressionDialog();
    ASSERT_NE (rig.roll.simplifyDialog, nullptr);
    auto* dialog = rig.roll.simplifyDialog.get();
    dialog->onPreview (2);
    EXPECT_EQ (rig.note (id).PanP.size(), 2u);
    EXPECT_EQ (rig.note (id).ExprLFO[0].ai0, -1) << "its point is gone in this preview";
    EXPECT_TRUE (rig.note (id).paEd);
    // Twelve is the full number of points, so the curve returns unchanged. Had this preview
    // started from the two points left by the last one, neither the curve nor the anchors 3 and 8
    // could come back.
    dialog->onPreview (12);
    EXPECT_EQ (rig.note (id).PanP, n.PanP);
    EXPECT_EQ (rig.note (id).ExprLFO, n.ExprLFO) << "the anchors are found again";
    // Leaves the note reduced, so that Cancel has a real change to take back.
    dialog->onPreview (4);
    vt::test::call (dialog->onCancel);
    EXPECT_EQ (rig.roll.simplifyDialog, nullptr);
    EXPECT_EQ (rig.store.getNotes(), before);
}

TEST (SimplifyLane, CancelBringsBackThePointsAndTheLfoSegments)
{
    TransformRig rig;
    const int laneId = rig.store.addLane (1, "Mod");
    std::vector<PitchPoint> points;
    // Lane points lie 0.5 apart up to 7.5, unlike the note curves above, whose times run from 0 to
    // 1.
    for (int i = 0; i < 16; ++i)
        points.emplace_back (i * 0.5, 0.5 + 0.4 * std::sin (i * 0.9));
    auto segment = LfoSegment::forCcLane();
    segment.t0 = points[5].t;
    segment.t1 = points[9].t;
    segment.ai0 = 5;
    segment.ai1 = 9;
    rig.store.editLane (laneId, [&] (CCLane& l) {
        l.CCP = points;
        l.CCLFO = { segment };
    });
    rig.roll.exprLaneMode = 4;
    rig.roll.activeCcLaneId = laneId;
    const auto before = rig.store.findLane (laneId);
    rig.roll.showSimplifyLaneDialog();
    ASSERT_NE (rig.roll.simplifyDialog, nullptr);
    // The info text is shared with the note dialogs, so a lane counts as one note.
    EXPECT_EQ (SimplifyDialog::infoText (rig.roll.simplifyDialog->totalPoints, rig.roll.simplifyDialog->noteCount),
               "16 points on 1 note");
    auto dialog = rig.roll.simplifyDialog.get();
    dialog->onPreview (3);
    EXPECT_LT (rig.store.findLane (laneId)->CCP.size(), 16u);
    dialog->onPreview (16);
    EXPECT_EQ (rig.store.findLane (laneId)->CCLFO.size(), 1u) << "previews start from the saved segments";
    dialog->onPreview (3);
    vt::test::call (dialog->onCancel);
    const auto after = rig.store.findLane (laneId);
    EXPECT_EQ (after->CCP, before->CCP);
    EXPECT_EQ (after->CCLFO, before->CCLFO);
    // Cancel must also leave the roll's own list of lanes with as many entries as the store.
    EXPECT_EQ (rig.roll.ccLanes.size(), rig.store.getLanes().size());
}
