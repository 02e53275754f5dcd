#include "CurveTestSupport.h"

#include "model/SketchStore.h"
#include "generators/BuiltInTunings.h"

using namespace vt::test;

namespace
{
/** A note whose curve is level at 0 and carries an LFO over its second half drawn 4
    semitones above the plain curve. */
int modulatedNote (CurveFixture& f)
{
    const int id = f.curvedNote (60, 0.0, 4.0, { { 0.0, 0.0 }, { 0.5, 0.0 }, { 1.0, 0.0 } });
    LfoSegment s;
    s.t0 = 0.5;
    s.t1 = 1.0;
    s.ai0 = 1;
    s.ai1 = 2;
    s.GP = { { 0.5, 4.0 }, { 1.0, 4.0 } };
    f.store.addPitchLfo (id, s);
    f.roll.syncFromStore();
    return id;
}
} // namespace

TEST (LfoEdge, FindsThePlainCurveUnderAnLfoOnly)
{
    CurveFixture f;
    const int id = modulatedNote (f);
    const float y = f.yAt (60);
    EXPECT_EQ (f.roll.lfoEdgeAt (f.xAt (3.0), y), std::make_pair (id, 1));
    EXPECT_EQ (f.roll.lfoEdgeAt (f.xAt (3.0), y - 11.0f).first, id) << "within 12 px";
    EXPECT_EQ (f.roll.lfoEdgeAt (f.xAt (3.0), y - 13.0f).first, -1);
    EXPECT_EQ (f.roll.lfoEdgeAt (f.xAt (1.0), y).first, -1) << "outside the LFO span (wider than 12 px)";
    EXPECT_EQ (f.roll.lfoEdgeAt (f.xAt (4.0) + 11.0f, y).first, id) << "the span is widened by 12 px";

    f.store.setGhosted (id, true);
    f.roll.syncFromStore();
    EXPECT_EQ (f.roll.lfoEdgeAt (f.xAt (3.0), y).first, id) << "ghost notes take part";
}

TEST (LfoEdge, ARightPressOnTheHiddenCurveOpensTheNotesMenu)
{
    CurveFixture f;
    // The plain curve bows up between its points (far from the straight line the body test
    // also accepts), while the LFO is drawn below.
    PitchPoint a (0.5, 0.0), b (1.0, 0.0);
    a.hox = 0.25;
    a.hoy = 6.0;
    b.hix = -0.25;
    b.hiy = 6.0;
    const int id = f.curvedNote (60, 0.0, 4.0, { { 0.0, 0.0 }, a, b });
    LfoSegment s;
    s.t0 = 0.5;
    s.t1 = 1.0;
    s.GP = { { 0.5, -4.0 }, { 1.0, -4.0 } };
    f.store.addPitchLfo (id, s);
    f.roll.syncFromStore();
    const auto n = f.stored (id);
    const float x = f.xAt (3.0);
    const float y = f.yAt (60) - f.roll.getRowHeight() * static_cast<float> (evaluatePitchCurve (n.PP, 0.75));
    ASSERT_EQ (f.roll.noteIdAt (x, y, false, false), -1) << "the drawn curve runs 4 rows higher";
    const PointerEvent rightEvent { { x, y }, rightButton, 1 };
    f.roll.onPress (rightEvent);
    f.roll.onRelease (rightEvent);
    EXPECT_EQ (f.roll.contextMenuNoteId, id);
    EXPECT_EQ (f.menus->menus.size(), 1u);
}

TEST (LfoEdge, AnAltPressOnTheHiddenCurveBendsIt)
{
    CurveFixture f;
    const int id = modulatedNote (f);
    const auto depth = f.store.getUndoDepth();
    f.press (f.xAt (3.0), f.yAt (60), alt);
    EXPECT_TRUE (f.roll.bendingSegment);
    EXPECT_EQ (f.roll.bendNoteId, id);
    EXPECT_EQ (f.roll.bendSegmentIndex, 1);
    EXPECT_EQ (f.store.getUndoDepth(), depth) << "the step is pushed by the first bend, not the press";
    f.drag (f.xAt (3.0), f.yAt (60) - 2.0f * f.roll.getRowHeight(), alt);
    EXPECT_EQ (f.store.getUndoDepth(), depth + 1);
    f.release (f.xAt (3.0), f.yAt (60) - 2.0f * f.roll.getRowHeight(), alt);
    EXPECT_GT (f.stored (id).PP[1].hoy, 0.0) << "the segment bends up";
}

TEST (TuningSnap, RetunesEditedNotesOnlyWhileOn)
{
    CurveFixture f;
    const int seventeen = 6; // "17-EDO" in the built-in list
    ASSERT_EQ (getBuiltInTunings()[seventeen].name, "17-EDO");
    f.roll.tuningIndex = seventeen;
    const int id = f.addNote (62, 0.0, 1.0);

    f.roll.applyTuningSnapToNote (id);
    EXPECT_TRUE (f.stored (id).PP.empty()) << "Tuning Snap off: nothing";

    f.roll.tuningSnapOn = true;
    f.roll.applyTuningSnapToNote (id);
    EXPECT_TRUE (f.roll.tuningLoaded);
    EXPECT_EQ (f.roll.currentTuning.name, "17-EDO");
    // D sits 200 cents above C; the nearest 17-EDO step is the third, 3 × 1200 / 17 = 211.765
    // cents, so the note bends up 11.765 cents.
    const double expected = 0.1176471;
    const auto n = f.stored (id);
    ASSERT_EQ (n.PP.size(), 2u);
    EXPECT_NEAR (n.PP[0].value, expected, 1e-6);
    EXPECT_NEAR (n.PP[1].value, expected, 1e-6);

    f.roll.tuningIndex = 100000;
    f.roll.tuningLoaded = false;
    const int other = f.addNote (64, 2.0, 1.0);
    f.roll.applyTuningSnapToNote (other);
    EXPECT_TRUE (f.stored (other).PP.empty()) << "no tuning at that index: nothing";
    EXPECT_FALSE (f.roll.tuningLoaded);
}

TEST (TuningSnap, APointDragRetunesTheNote)
{
    CurveFixture f;
    f.roll.tuningIndex = 6;
    f.roll.tuningSnapOn = true;
    const int id = f.curvedNote (62, 0.0, 4.0, { { 0.0, 0.0 }, { 0.5, 0.0 }, { 1.0, 0.0 } });
    const auto at = f.pointAt (id, 1);
    f.press (at.x, at.y);
    f.drag (at.x, at.y - f.roll.getRowHeight());
    f.release (at.x, at.y - f.roll.getRowHeight());
    // One row up is D#, 300 cents above C; the nearest 17-EDO step is the fourth (282.353
    // cents), so the point sits 0.82353 semitones above the note's D.
    const double expected = 0.8235294;
    EXPECT_NEAR (f.stored (id).PP[1].value, expected, 1e-6) << "the dragged point sits on the tuning";
}
