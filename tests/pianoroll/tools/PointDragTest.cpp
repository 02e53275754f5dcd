/*
 * Tests how a note's pitch curve, and the LFO segments anchored to it, follow when points move.
 * The LfoReanchoring cases call free functions on hand-built data. The PointDrag cases go through
 * the roll: they store a curved note, press on one of its points, drag in pixels and read the
 * stored note back while the gesture is still running. Point times are fractions of the note's
 * length, so beats are checked as start + len * t.
 */
#include "CurveTestSupport.h"

#include "core/VeltrancioAudioProcessor.h"
#include "pianoroll/tools/LfoReanchoring.h"

using namespace vt::test;

TEST (LfoReanchoring, SpanFollowsItsAnchorsAndLostAnchorsSnapNearby)
{
    const std::vector<PitchPoint> curve { { 0.0, 0.0 }, { 0.4, 2.0 }, { 1.0, 4.0 } };
    EXPECT_EQ (vt::roll::lfoAnchorTimes (curve, 1, 2, 0.3, 1.0), (std::pair { 0.4, 1.0 }));
    // Lost anchors: a point 0.03 away is taken, one 0.06 away is not.
    EXPECT_EQ (vt::roll::lfoAnchorTimes (curve, -1, -1, 0.37, 1.0).first, 0.4);
    EXPECT_EQ (vt::roll::lfoAnchorTimes (curve, -1, -1, 0.34, 1.0).first, 0.34);
    // Crossed anchors fall back to the stored span.
    EXPECT_EQ (vt::roll::lfoAnchorTimes (curve, 2, 1, 0.2, 0.8), (std::pair { 0.2, 0.8 }));

    NoteData n;
    n.PP = curve;
    LfoSegment s;
    // The stored start 0.3 disagrees with anchor 1, which sits at 0.4 with value 2.0. Regeneration
    // has to take both the time and the value from the anchor.
    s.t0 = 0.3;
    s.ai0 = 1;
    s.ai1 = 2;
    s.SP = { { 0.0, 0.0 }, { 0.5, 1.0 }, { 1.0, 0.0 } };
    n.LFO = { s };
    const auto r = vt::roll::regeneratePitchLfoSegments (n);
    ASSERT_EQ (r.size(), 1u);
    EXPECT_DOUBLE_EQ (r[0].t0, 0.4);
    EXPECT_DOUBLE_EQ (r[0].start, 2.0) << "p0 is the curve's value at the new start";
}

TEST (LfoReanchoring, ExpressionValuesMapThroughTheSixSemitoneBand)
{
    // The band -6..+6 maps linearly to 0..1: (3 + 6) / 12 = 0.75. A value of 7 would give 13 / 12
    // and is clamped to 1.
    EXPECT_DOUBLE_EQ (vt::roll::expressionPointFromLfo ({ 0.5, 3.0 }).value, 0.75);
    EXPECT_DOUBLE_EQ (vt::roll::expressionPointFromLfo ({ 0.5, 7.0 }).value, 1.0);
    NoteData n;
    ExprLfoSegment e;
    e.type = ExprLfoTarget::pressure;
    n.ExprLFO = { e };
    EXPECT_TRUE (vt::roll::regenerateExprLfoSegments (n).empty()) << "a cleared pressure curve leaves its LFO alone";
}

TEST (PointDrag, LastPointCarriesTheNoteEnd)
{
    CurveFixture f;
    const int id = f.curvedNote (60, 1.0, 2.0, { { 0.0, 0.0 }, { 0.25, 1.0 }, { 0.5, 2.0 }, { 1.0, 0.0 } });
    f.store.setPitchPointHandles (id, 1, -0.1, 0.0, 0.1, 0.0);
    f.roll.syncFromStore();
    const auto last = f.pointAt (id, 3);
    f.press (last.x, last.y);
    ASSERT_TRUE (f.roll.draggingPitchPoint);
    // The end goes from beat 3 to 5, so the length doubles to 4. Point 1 stays at beat 1.5 by
    // halving its t from 0.25 to 0.125, and its handle shrinks from 0.1 to 0.05 of the length,
    // still 0.2 beats.
    f.drag (f.xAt (5.0), last.y);
    auto n = f.stored (id);
    EXPECT_DOUBLE_EQ (n.len, 4.0);
    EXPECT_DOUBLE_EQ (n.start + n.len * n.PP[1].t, 1.5) << "other points keep their beats";
    EXPECT_DOUBLE_EQ (n.PP[1].hox * n.len, 0.2) << "and their handles keep their size in beats";

    // Back left across the two middle points: the note ends there and they are gone.
    f.drag (f.xAt (1.25), last.y);
    n = f.stored (id);
    EXPECT_DOUBLE_EQ (n.len, 0.25);
    EXPECT_EQ (n.PP.size(), 2u);
    // The dragged point was index 3. With two points removed it is index 1, and the drag must keep
    // following it.
    EXPECT_EQ (f.roll.draggedPointIndex, 1);
    f.release (f.xAt (1.25), last.y);
}

TEST (PointDrag, FirstPointMovesTheStartAndRebasesThePitch)
{
    CurveFixture f;
    const int id = f.curvedNote (60, 2.0, 2.0, { { 0.0, 0.0 }, { 0.5, 1.0 }, { 1.0, 1.0 } });
    const auto first = f.pointAt (id, 0);
    f.press (first.x, first.y);
    // The end stays at beat 4, so the length grows to 3, and the middle point, held at beat 3,
    // gets t = 2/3.
    f.drag (f.xAt (1.0), first.y);
    auto n = f.stored (id);
    EXPECT_DOUBLE_EQ (n.start, 1.0);
    EXPECT_DOUBLE_EQ (n.len, 3.0);
    EXPECT_DOUBLE_EQ (n.start + n.len * n.PP[1].t, 3.0);

    // Up 2.4 rows with pitch snapping: the value rounds to 2 and the note is re-based on it.
    f.drag (f.xAt (1.0), first.y - 2.4f * f.roll.getRowHeight());
    n = f.stored (id);
    EXPECT_EQ (n.nn, 62);
    EXPECT_DOUBLE_EQ (n.PP[0].value, 0.0);
    EXPECT_DOUBLE_EQ (n.PP[1].value, -1.0);
    // The next step continues from the new pitch without a jump.
    f.drag (f.xAt (1.0), first.y - 2.4f * f.roll.getRowHeight());
    EXPECT_EQ (f.stored (id).nn, 62);
    EXPECT_DOUBLE_EQ (f.stored (id).PP[0].value, 0.0);
    f.release (f.xAt (1.0), first.y);
}

TEST (PointDrag, MiddlePointPastItsNeighbourKeepsTheSamePoint)
{
    CurveFixture f;
    const int id = f.curvedNote (60, 0.0, 4.0, { { 0.0, 0.0 }, { 0.25, 1.0 }, { 0.5, 2.0 }, { 1.0, 0.0 } });
    const auto p = f.pointAt (id, 1);
    f.press (p.x, p.y);
    // Point 2 sits at beat 2, so the dragged point passes it and the two swap indices. The values
    // 1.0 and 2.0 tell them apart afterwards.
    f.drag (f.xAt (3.0), p.y);
    const auto n = f.stored (id);
    EXPECT_EQ (f.roll.draggedPointIndex, 2);
    EXPECT_DOUBLE_EQ (n.PP[2].t, 0.75);
    EXPECT_DOUBLE_EQ (n.PP[2].value, 1.0);
    EXPECT_DOUBLE_EQ (n.PP[1].value, 2.0);
}

TEST (PointDrag, PitchLimitsAndBendRange)
{
    CurveFixture f;
    f.roll.zoomY = 0.5f; // small rows, so large drags stay on screen
    f.roll.scrollY = 0.0f;
    const int id = f.curvedNote (120, 0.0, 4.0, { { 0.0, 0.0 }, { 0.5, 0.0 }, { 1.0, 0.0 } });
    const auto p = f.pointAt (id, 1);
    const float r = f.roll.getRowHeight();
    f.press (p.x, p.y);
    // Pitch 120 leaves 7 semitones up to 127, so this drag meets the pitch ceiling and shows no
    // hint. The 60 rows down meet the 48 semitone bend limit, which does.
    f.drag (p.x, p.y - 10.0f * r);
    EXPECT_DOUBLE_EQ (f.stored (id).PP[1].value, 7.0) << "the sounding pitch stops at 127";
    EXPECT_TRUE (f.roll.hoverHintText.isEmpty());
    f.drag (p.x, p.y + 60.0f * r);
    EXPECT_DOUBLE_EQ (f.stored (id).PP[1].value, -48.0);
    EXPECT_EQ (f.roll.hoverHintText, "Max pitch bend range reached (+/-48st)");
    f.release (p.x, p.y);

    VeltrancioAudioProcessor processor;
    // With these settings the limit is 12 semitones instead of 48. A bend of 20 from pitch 60
    // would sound at 80, far below 127, so the bend range alone stops the drag.
    processor.midiOutputMode = 1;
    processor.monoBendRange = 12;
    f.roll.attachProcessor (processor);
    f.roll.setPreviewSink (&f.sink);
    const int other = f.curvedNote (60, 0.0, 4.0, { { 0.0, 0.0 }, { 0.5, 0.0 }, { 1.0, 0.0 } });
    const auto q = f.pointAt (other, 1);
    f.press (q.x, q.y);
    f.drag (q.x, q.y - 20.0f * r);
    EXPECT_DOUBLE_EQ (f.stored (other).PP[1].value, 12.0);
    f.drag (q.x, q.y + 20.0f * r);
    EXPECT_DOUBLE_EQ (f.stored (other).PP[1].value, -12.0);
    f.release (q.x, q.y);
}

TEST (PointDrag, ReleaseWhilePlayingEndsThePreviewNote)
{
    CurveFixture f;
    f.roll.isPlaying = true;
    const int id = f.curvedNote (60, 0.0, 4.0, { { 0.0, 0.0 }, { 0.5, 0.0 }, { 1.0, 0.0 } });
    const auto p = f.pointAt (id, 1);
    f.press (p.x, p.y);
    f.drag (p.x, p.y - f.roll.getRowHeight());
    f.sink.messages.clear();
    f.release (p.x, p.y - f.roll.getRowHeight());
    const auto w = f.wire();
    // 8192 is the centre of the 14-bit pitch wheel; controllers 120 and 123 are all sound off and
    // all notes off.
    EXPECT_EQ (w, (std::vector<juce::String> { "bend 8192", "off 60", "cc 120", "cc 123" }));
    EXPECT_TRUE (f.allOnChannel16());
    EXPECT_EQ (f.store.getUndoDepth(), 1u) << "one undo step for the gesture";
}

// The straight base of an expression LFO: its end values (0..1) mapped into the -6..+6 band,
// held at the end past either end of the segment.
TEST (LfoReanchoring, LinearBaseCurveOfAnExpressionLfo)
{
    // End values map as 12 * v - 6, so 0.5 gives 0 and 1.0 gives 6, with 3 halfway.
    const auto line = vt::roll::makeLinearBaseCurve (0.5, 1.0);
    EXPECT_DOUBLE_EQ (line (0.0), 0.0);
    EXPECT_DOUBLE_EQ (line (0.5), 3.0);
    EXPECT_DOUBLE_EQ (line (1.0), 6.0);
    EXPECT_DOUBLE_EQ (line (2.0), 6.0);
    EXPECT_DOUBLE_EQ (line (-1.0), 0.0);
    EXPECT_DOUBLE_EQ (vt::roll::makeLinearBaseCurve (1.0, 0.0) (0.25), 3.0);
}
