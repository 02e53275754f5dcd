#include "PointerTestSupport.h"

#include "pianoroll/tools/StrokeFitting.h"

using namespace vt::test;

namespace
{
NoteData brushed (PointerFixture& f)
{
    EXPECT_EQ (f.store.getNumNotes(), 1u);
    return f.store.getNotes().empty() ? NoteData {} : f.store.getNotes().front();
}
} // namespace

TEST (BrushTool, AStraightStrokeMakesANoteWithAFlatTwoPointCurve)
{
    PointerFixture f;
    f.roll.selectTool (RollTool::brush);
    const float y = f.yAt (60) - 0.2f * f.roll.getRowHeight(); // pitch 60.2
    f.press (f.xAt (1.1), y);
    ASSERT_TRUE (f.roll.brushStrokeActive);
    for (int k = 12; k <= 30; ++k)
        f.drag (f.xAt (k / 10.0), y);
    f.release (f.xAt (3.0), y);
    const auto n = brushed (f);
    EXPECT_EQ (n.nn, 60);
    EXPECT_DOUBLE_EQ (n.start, f.roll.snapBeatToGrid (1.1, false)) << "the start snaps";
    EXPECT_NEAR (n.len, 1.9, 1e-3) << "the length is the stroke's own span";
    ASSERT_EQ (n.PP.size(), 2u);
    EXPECT_NEAR (n.PP.front().value, 0.2, 1e-3);
    EXPECT_NEAR (n.PP.back().value, 0.2, 1e-3);
    EXPECT_EQ (f.roll.selectedNoteIds, (std::set<int> { n.id }));
    EXPECT_EQ (f.wire().front(), "bend 8192");
}

TEST (BrushTool, RightToLeftMakesTheSameNoteAndShortStrokesLastAQuarter)
{
    std::vector<NoteData> made;
    for (const bool backwards : { false, true })
    {
        PointerFixture f;
        f.roll.selectTool (RollTool::brush);
        const double from = backwards ? 2.1 : 2.0, to = backwards ? 2.0 : 2.1;
        f.press (f.xAt (from), f.yAt (62), alt);
        f.drag (f.xAt ((from + to) / 2), f.yAt (62), alt);
        f.drag (f.xAt (to), f.yAt (62), alt);
        f.release (f.xAt (to), f.yAt (62), alt);
        made.push_back (brushed (f));
    }
    EXPECT_DOUBLE_EQ (made[0].len, 0.25);
    EXPECT_DOUBLE_EQ (made[0].start, made[1].start);
    EXPECT_EQ (made[0].nn, made[1].nn);
    EXPECT_EQ (made[0].PP.size(), made[1].PP.size());
}

TEST (BrushTool, ShiftLocksTheRestOfTheStrokeToASemitone)
{
    PointerFixture f;
    f.roll.selectTool (RollTool::brush);
    f.press (f.xAt (1.0), f.yAt (60) - 5.0f);
    f.drag (f.xAt (1.5), f.yAt (60) - 5.0f);
    f.drag (f.xAt (2.0), f.yAt (66), shift);
    f.drag (f.xAt (3.0), f.yAt (68), shift);
    f.release (f.xAt (3.0), f.yAt (68));
    const auto n = brushed (f);
    EXPECT_NEAR (n.PP.back().value, 60.0 - n.nn, 1e-9) << "the locked part stays on the rounded pitch";
}

TEST (StrokeFitting, AFarPointIsKeptAndTheFitFollowsABend)
{
    std::vector<vt::roll::StrokePoint> s;
    for (int i = 0; i <= 40; ++i)
    {
        const double t = i / 40.0;
        s.push_back ({ t, t < 0.5 ? 0.0 : 4.0 * (t - 0.5) });
    }
    std::vector<bool> keep (s.size(), false);
    keep.front() = keep.back() = true;
    vt::roll::reduceStrokePoints (s, 0, 40, 0.3, keep);
    EXPECT_TRUE (keep[20]) << "the knee";
    const auto curve = vt::roll::fitStrokeCurve (s);
    ASSERT_GE (curve.size(), 3u);
    EXPECT_DOUBLE_EQ (curve.front().t, 0.0);
    EXPECT_DOUBLE_EQ (curve.back().t, 1.0);
    for (size_t k = 0; k + 1 < curve.size(); ++k)
        EXPECT_LE (curve[k].t, curve[k + 1].t);
    EXPECT_NEAR (curve.back().value, 2.0, 1e-9);
    EXPECT_DOUBLE_EQ (vt::roll::bezierFitError (s, 0, 0, PitchPoint (0.5, 0.0), PitchPoint (0.5, 1.0)), 0.0)
        << "a segment without width fits anything";
}
