/*
 * Checks that LFO segments stay tied to the right curve points while another LFO's preview changes
 * the number of points in that curve. Segments refer to their anchors by index, so adding points
 * in front of them makes the old indices wrong. The first test covers the index lookup alone. The
 * others open a dialog over points 0 to 3 of a six-point pitch, pressure or lane curve that has
 * one segment inside that range and one behind it, then compare anchor times during the preview
 * and whole sketches after Cancel or Undo.
 */
#include "TransformTestSupport.h"

#include "pianoroll/transforms/PreviewAnchors.h"

using namespace vt::test;

// While an LFO dialog previews, the curve under it gains and loses points; the curve's other
// LFO segments must stay on the points they were made on, during the preview, when a new LFO
// launch keeps the preview, and after Cancel.

namespace
{
/** The times of the points a segment is anchored to, or -1 for a missing anchor. */
template <typename Segment>
std::pair<double, double> anchorTimes (const Segment& s, const std::vector<PitchPoint>& curve)
{
    // Looks up times because the index of an anchor may rightly change during a preview while its
    // time may not. An index outside the curve gives -1, which no point in these tests has as its
    // time.
    const auto at = [&curve] (int k) { return k >= 0 && k < static_cast<int> (curve.size()) ? curve[static_cast<size_t> (k)].t : -1.0; };
    return { at (s.ai0), at (s.ai1) };
}

LfoSegment anchoredSegment (const std::vector<PitchPoint>& curve, int a, int b)
{
    LfoSegment s;
    s.t0 = curve[static_cast<size_t> (a)].t;
    s.t1 = curve[static_cast<size_t> (b)].t;
    s.ai0 = a;
    s.ai1 = b;
    // The generated points are just the two anchors: enough for a segment that isn't empty, with
    // no wave needed.
    s.GP = { curve[static_cast<size_t> (a)], curve[static_cast<size_t> (b)] };
    return s;
}

// No two points share a time, so a time names exactly one point in the checks below.
const std::vector<PitchPoint> sixPoints { { 0.0, 0.0 }, { 0.1, 1.0 }, { 0.2, 0.0 }, { 0.4, 1.0 }, { 0.7, 0.0 }, { 1.0, 1.0 } };
} // namespace

TEST (LfoPreviewAnchors, FollowPointKeepsAnIndexWhoseTimeStaysElseFindsTheTime)
{
    const std::vector<PitchPoint> from { { 0.0, 0.0 }, { 0.5, 0.0 }, { 0.5, 1.0 }, { 1.0, 0.0 } };
    const std::vector<PitchPoint> grown { { 0.0, 0.0 }, { 0.25, 0.0 }, { 0.5, 0.0 }, { 0.5, 1.0 }, { 1.0, 0.0 } };
    // Index 1 has the time 0.5 as well, so a search by time alone would stop there. The index is
    // kept because its own time is unchanged.
    EXPECT_EQ (vt::transforms::followPoint (2, from, from), 2) << "a step: the second point at 0.5 stays itself";
    // The point at 1.0 moves from index 3 to 4, since the grown curve has an extra point at 0.25.
    EXPECT_EQ (vt::transforms::followPoint (3, from, grown), 4);
    EXPECT_EQ (vt::transforms::followPoint (1, from, { { 0.0, 0.0 }, { 1.0, 0.0 } }), -1) << "its point is gone";
    EXPECT_EQ (vt::transforms::followPoint (7, from, grown), -1) << "an anchor naming no point";
}

TEST (LfoPreviewAnchors, PitchSegmentsStayOnTheirPointsThroughPreviewRelaunchAndCancel)
{
    TransformFixture f;
    NoteData n;
    n.nn = 60;
    n.len = 2.0;
    n.PP = sixPoints;
    // The first segment is on points the preview replaces, the second on points 4 and 5, whose
    // indices shift as the preview adds points before them.
    n.LFO = { anchoredSegment (sixPoints, 1, 2), anchoredSegment (sixPoints, 4, 5) };
    const int id = f.store.insertNote (n);
    f.roll.syncFromStore();
    const auto before = f.sketch();

    // The dialog over points 0..3: its preview replaces the points between them.
    f.roll.showPitchLfoDialog (id, 0, 3);
    ASSERT_NE (f.roll.lfoDialog, nullptr);
    auto shown = f.stored (id);
    // Makes sure the preview really added points. With six points the indices wouldn't shift and
    // the next check would prove little.
    ASSERT_GT (shown.PP.size(), sixPoints.size());
    EXPECT_EQ (anchorTimes (shown.LFO[1], shown.PP), std::make_pair (0.7, 1.0)) << "the later LFO keeps its points";

    f.roll.lfoDialog->onCancel();
    EXPECT_EQ (f.sketch(), before) << "Cancel: every anchor on its point again";

    // A new LFO launch keeps the preview as an undo step: the anchors there are right too.
    f.roll.showPitchLfoDialog (id, 0, 3);
    f.roll.lfoDialog->cyclesSlider.setValue (5.0, juce::sendNotificationSync);
    // Opens a second dialog without closing the first. The pitch preview is kept as an undo step,
    // so Cancel ends the pressure dialog alone and the undo then removes the pitch preview.
    f.roll.showExpressionLfoDialog (id, 1, 0, 1);
    ASSERT_NE (f.roll.lfoDialog, nullptr);
    shown = f.stored (id);
    EXPECT_EQ (anchorTimes (shown.LFO[1], shown.PP), std::make_pair (0.7, 1.0));
    f.roll.lfoDialog->onCancel();
    f.store.undo();
    EXPECT_EQ (f.sketch(), before);
}

TEST (LfoPreviewAnchors, ExpressionSegmentsOfTheCurveStayOnTheirPoints)
{
    TransformFixture f;
    NoteData n;
    n.nn = 60;
    n.len = 2.0;
    n.PP = { { 0.0, 0.0 }, { 1.0, 0.0 } };
    n.PressP = { { 0.0, 0.2 }, { 0.1, 0.8 }, { 0.2, 0.2 }, { 0.4, 0.8 }, { 0.7, 0.2 }, { 1.0, 0.8 } };
    ExprLfoSegment inside, later, slide;
    inside.type = later.type = ExprLfoTarget::pressure;
    inside.t0 = 0.1, inside.t1 = 0.2, inside.ai0 = 1, inside.ai1 = 2;
    later.t0 = 0.7, later.t1 = 1.0, later.ai0 = 4, later.ai1 = 5;
    slide.type = ExprLfoTarget::slide;
    // These indices count points of the slide curve. They must not be moved when the pressure
    // curve grows, though 0 and 1 are valid indices there too.
    slide.ai0 = 0, slide.ai1 = 1;
    n.ExprLFO = { inside, later, slide };
    const int id = f.store.insertNote (n);
    f.roll.syncFromStore();
    const auto before = f.sketch();

    f.roll.showExpressionLfoDialog (id, 1, 0, 3);
    ASSERT_NE (f.roll.lfoDialog, nullptr);
    auto shown = f.stored (id);
    ASSERT_GT (shown.PressP.size(), 6u);
    EXPECT_EQ (anchorTimes (shown.ExprLFO[1], shown.PressP), std::make_pair (0.7, 1.0));
    EXPECT_EQ (shown.ExprLFO[2].ai0, 0) << "a slide segment is not on this curve";
    EXPECT_EQ (shown.ExprLFO[2].ai1, 1);
    f.roll.lfoDialog->onCancel();
    EXPECT_EQ (f.sketch(), before);

    // Kept by a new launch, then undone.
    f.roll.showExpressionLfoDialog (id, 1, 0, 3);
    // The new dialog works on the pitch curve, so its own preview can't be the reason for the
    // extra pressure points checked below.
    f.roll.showPitchLfoDialog (id, 0, 1);
    ASSERT_NE (f.roll.lfoDialog, nullptr);
    shown = f.stored (id);
    EXPECT_GT (shown.PressP.size(), 6u) << "the preview stays";
    EXPECT_EQ (anchorTimes (shown.ExprLFO[1], shown.PressP), std::make_pair (0.7, 1.0));
    f.roll.lfoDialog->onCancel();
    f.store.undo();
    EXPECT_EQ (f.sketch(), before);
}

TEST (LfoPreviewAnchors, LaneSegmentsOnPointsThePreviewTookOutComeBackOnCancel)
{
    TransformFixture f;
    CCLane lane;
    lane.id = 3;
    lane.CCP = { { 0.0, 0.2 }, { 1.0, 0.8 }, { 2.0, 0.2 }, { 4.0, 0.8 }, { 6.0, 0.2 }, { 8.0, 0.8 } };
    // The inner segment's anchors, beats 1 and 2, lie strictly between the dialog's anchors at
    // beats 0 and 4, so the preview takes those points away. Cancel has to restore both the points
    // and the indices 1 and 2.
    LfoSegment inside = anchoredSegment (lane.CCP, 1, 2), later = anchoredSegment (lane.CCP, 4, 5);
    lane.CCLFO = { inside, later };
    f.store.setLanes ({ lane });
    f.roll.syncFromStore();
    const auto before = f.sketch();

    f.roll.showLaneLfoDialog (3, 0, 3);
    ASSERT_NE (f.roll.lfoDialog, nullptr);
    const auto shown = *f.store.findLane (3);
    EXPECT_EQ (anchorTimes (shown.CCLFO[1], shown.CCP), std::make_pair (6.0, 8.0));
    f.roll.lfoDialog->onCancel();
    EXPECT_EQ (f.sketch(), before) << "the inner LFO is anchored on beats 1 and 2 again";
}
