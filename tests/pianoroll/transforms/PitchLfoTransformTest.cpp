/*
 * Covers how a pitch LFO preview is merged into a note's curve and what remains of it after
 * Cancel, Apply or Bake. The first test calls the merge function directly with small point lists.
 * The others open the dialog on a note, where the preview replaces the stored points between two
 * anchors, and some drag points with the mouse meanwhile. Stored indices therefore differ from
 * those of the dialog's own copies of the curve, and the drag tests convert between the two.
 */
#include "../tools/CurveTestSupport.h"

#include "model/SketchStore.h"
#include "pianoroll/transforms/PitchLfoCurve.h"

using namespace vt::test;

namespace
{
const std::vector<PitchPoint> threePoints { { 0.0, 0.0 }, { 0.5, 2.0 }, { 1.0, 0.0 } };

// Reduces points to time and value, so comparisons made through it ignore the handles.
std::vector<std::pair<double, double>> shape (const std::vector<PitchPoint>& points)
{
    std::vector<std::pair<double, double>> out;
    for (const auto& p : points)
        out.emplace_back (p.t, p.value);
    return out;
}
} // namespace

TEST (PitchLfoCurve, TiedEndsKeepTheAnchorsAndTakeTheGeneratedHandles)
{
    PitchPoint first (0.0, 1.0), last (1.0, 1.0);
    first.hox = 0.25;
    last.hix = -0.25;
    const std::vector<PitchPoint> generated { first, { 0.5, 3.0 }, last };
    const std::vector<PitchPoint> original { { 0.0, 0.0 }, { 0.2, 1.0 }, { 0.8, 1.0 }, { 1.0, 0.0 } };

    // With tied ends the anchors at 0.2 and 0.8 keep their value of 1.0. The generated points at
    // those times, with value 5.0, are left out, and only the one at 0.5 goes in.
    const auto tied = vt::roll::buildLfoPreviewCurve (original, 1, 2, { { 0.2, 5.0 }, { 0.5, 3.0 }, { 0.8, 5.0 } }, true);
    EXPECT_EQ (shape (tied), (std::vector<std::pair<double, double>> { { 0.0, 0.0 }, { 0.2, 1.0 }, { 0.5, 3.0 }, { 0.8, 1.0 }, { 1.0, 0.0 } }))
        << "generated points at the anchors' times are dropped, the anchors stay";

    // The range now covers the whole curve, so its first and last points are the anchors. They
    // take over the handles facing into the range, and the first is marked broken so that its two
    // sides can differ.
    const auto handles = vt::roll::buildLfoPreviewCurve (original, 0, 3, generated, true);
    EXPECT_DOUBLE_EQ (handles.front().hox, 0.25);
    EXPECT_TRUE (handles.front().broken);
    EXPECT_DOUBLE_EQ (handles.back().hix, -0.25);

    // With loose ends the generated points replace the anchors too, so 0.2 and 0.8 now have the
    // value 5.0.
    const auto loose = vt::roll::buildLfoPreviewCurve (original, 1, 2, { { 0.2, 5.0 }, { 0.5, 3.0 }, { 0.8, 5.0 } }, false);
    EXPECT_EQ (shape (loose), (std::vector<std::pair<double, double>> { { 0.0, 0.0 }, { 0.2, 5.0 }, { 0.5, 3.0 }, { 0.8, 5.0 }, { 1.0, 0.0 } }));
    // Index 9 doesn't exist in a four-point curve, and the merge returns its input unchanged
    // instead of clipping the range.
    EXPECT_EQ (vt::roll::buildLfoPreviewCurve (original, 2, 9, generated, true), original) << "a range beyond the curve";
}

TEST (PitchLfoTransform, PreviewsLiveInTheNoteAndCancelRestoresIt)
{
    CurveFixture f;
    const int id = f.curvedNote (60, 0.0, 4.0, threePoints);
    const auto depth = f.store.getUndoDepth();
    f.roll.showPitchLfoDialog (id, 0, 2);
    ASSERT_NE (f.roll.lfoDialog, nullptr);
    EXPECT_EQ (f.roll.lfoNoteId, id);
    EXPECT_GT (f.stored (id).PP.size(), 3u) << "the preview is in the note";
    EXPECT_GE (f.roll.lfoPreviewPoints.size(), 2u);
    EXPECT_TRUE (f.roll.notePaint.pitchLfoDialogOpen);
    EXPECT_EQ (f.store.getUndoDepth(), depth) << "previews push no undo step";

    f.roll.lfoDialog->onCancel();
    EXPECT_EQ (f.roll.lfoDialog, nullptr);
    EXPECT_EQ (f.roll.lfoNoteId, -1);
    EXPECT_EQ (shape (f.stored (id).PP), shape (threePoints));
    EXPECT_TRUE (f.stored (id).LFO.empty());
    EXPECT_EQ (f.store.getUndoDepth(), depth);
    EXPECT_FALSE (f.roll.notePaint.pitchLfoDialogOpen);

    f.roll.showPitchLfoDialog (id, 2, 2);
    EXPECT_EQ (f.roll.lfoDialog, nullptr) << "an empty range opens nothing";
    // The curve has the indices 0 to 2, so 3 is one past the end.
    f.roll.showPitchLfoDialog (id, 0, 3);
    EXPECT_EQ (f.roll.lfoDialog, nullptr) << "a range beyond the curve opens nothing";
}

TEST (PitchLfoTransform, ApplyStoresTheSegmentInOneUndoStep)
{
    CurveFixture f;
    const int id = f.curvedNote (60, 0.0, 4.0, threePoints);
    f.roll.showPitchLfoDialog (id, 0, 2);
    // Copied before Apply, because closing the dialog ends the preview. The copy is what the
    // stored segment has to contain.
    const auto preview = f.roll.lfoPreviewPoints;
    const auto depth = f.store.getUndoDepth();
    f.roll.lfoDialog->onApply();
    const auto n = f.stored (id);
    EXPECT_EQ (shape (n.PP), shape (threePoints)) << "the points stay as they were";
    ASSERT_EQ (n.LFO.size(), 1u);
    EXPECT_EQ (n.LFO[0].ai0, 0);
    EXPECT_EQ (n.LFO[0].ai1, 2);
    EXPECT_EQ (shape (n.LFO[0].GP), shape (preview));
    EXPECT_TRUE (f.roll.hasLastLfo);
    EXPECT_EQ (f.store.getUndoDepth(), depth + 1);
    f.store.undo();
    EXPECT_TRUE (f.stored (id).LFO.empty());
    EXPECT_EQ (shape (f.stored (id).PP), shape (threePoints));
}

TEST (PitchLfoTransform, EditingAnLfoHidesItUntilCancelGivesItBack)
{
    CurveFixture f;
    const int id = f.curvedNote (60, 0.0, 4.0, threePoints);
    f.roll.showPitchLfoDialog (id, 0, 2);
    f.roll.lfoDialog->onApply();
    const auto stored = f.stored (id).LFO.at (0).GP;
    ASSERT_FALSE (stored.empty());

    // Opening the dialog on the range of an existing LFO edits that LFO. The segment keeps its
    // place in the list with its generated points emptied, so the wave isn't there twice, once as
    // preview and once as segment.
    f.roll.showPitchLfoDialog (id, 0, 2);
    EXPECT_EQ (f.roll.lfoEditIndex, 0);
    EXPECT_TRUE (f.stored (id).LFO.at (0).GP.empty()) << "the preview shows instead of the stored LFO";
    f.roll.lfoDialog->onCancel();
    EXPECT_EQ (shape (f.stored (id).LFO.at (0).GP), shape (stored));

    f.roll.showPitchLfoDialog (id, 0, 2);
    // Baking during an edit turns the wave into ordinary pitch points and removes the segment it
    // came from.
    f.roll.lfoDialog->onBake();
    EXPECT_TRUE (f.stored (id).LFO.empty()) << "baked into points";
    EXPECT_GT (f.stored (id).PP.size(), 3u);
}

TEST (PitchLfoTransform, DraggingTheLastAnchorMovesTheDialogsRange)
{
    CurveFixture f;
    f.roll.selectTool (RollTool::point);
    const int id = f.curvedNote (60, 0.0, 4.0, { { 0.0, 0.0 }, { 0.25, 0.0 }, { 0.5, 0.0 }, { 1.0, 0.0 } });
    f.roll.showPitchLfoDialog (id, 1, 2);
    ASSERT_NE (f.roll.lfoDialog, nullptr);
    const int count = static_cast<int> (f.stored (id).PP.size());
    // The curve had 4 points, so count - 4 is what the preview added, all of it before the last
    // anchor. With 10 points shown, for example, the anchor has moved from index 2 to 2 + 6 = 8.
    const int lastAnchor = 2 + count - 4; // the preview put its points before the last anchor
    ASSERT_NEAR (f.stored (id).PP.at (static_cast<size_t> (lastAnchor)).t, 0.5, 1e-9);

    const auto at = f.pointAt (id, lastAnchor);
    f.press (at.x, at.y);
    // One row is one semitone and y grows downwards, so dragging up by two rows raises the point
    // from 0 to 2.
    f.drag (at.x, at.y - 2.0f * f.roll.getRowHeight());
    f.release (at.x, at.y - 2.0f * f.roll.getRowHeight());
    // The dialog's copies don't contain the preview, so the anchor still has index 2 there. Both
    // copies must take the drag, or a later preview or Cancel would bring back the old value.
    EXPECT_NEAR (f.roll.lfoOriginalPoints.at (2).value, 2.0, 1e-9) << "the anchor moved in the dialog's copy";
    EXPECT_NEAR (f.roll.lfoBasePoints.at (2).value, 2.0, 1e-9);
    f.roll.lfoDialog->onCancel();
    EXPECT_NEAR (f.stored (id).PP.at (2).value, 2.0, 1e-9) << "the drag itself stays after Cancel";
}

TEST (PitchLfoTransform, APointMovedOutsideTheRangeSurvivesCancel)
{
    CurveFixture f;
    const int id = f.curvedNote (60, 0.0, 4.0, { { 0.0, 0.0 }, { 0.25, 0.0 }, { 0.5, 0.0 }, { 0.75, 0.0 }, { 1.0, 0.0 } });
    f.roll.showPitchLfoDialog (id, 1, 2);
    ASSERT_NE (f.roll.lfoDialog, nullptr);
    const int shownCount = static_cast<int> (f.stored (id).PP.size());
    // Shifted like the anchor above, from a five-point curve: with 12 points shown, index 3
    // becomes 3 + 7 = 10.
    const int shownIndex = 3 + shownCount - 5; // the point at t 0.75, after the previewed range
    const auto at = f.pointAt (id, shownIndex);
    f.press (at.x, at.y);
    f.drag (at.x, at.y - 3.0f * f.roll.getRowHeight());
    f.release (at.x, at.y - 3.0f * f.roll.getRowHeight());
    // The drag on the shown index has to be carried back to index 3 of the dialog's copy, although
    // the point lies outside the range the dialog works on.
    EXPECT_NEAR (f.roll.lfoOriginalPoints.at (3).value, 3.0, 1e-9);
    f.roll.lfoDialog->onCancel();
    EXPECT_NEAR (f.stored (id).PP.at (3).value, 3.0, 1e-9) << "Cancel restores the range, not the whole curve as it was";
}
