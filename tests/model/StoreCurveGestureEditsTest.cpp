/*
 * Exercises store operations that change a whole pitch curve or LFO segment in one step. Each test
 * builds a note, runs one gesture and reads a copy back, often beside the change counter, which
 * must rise once for a gesture that writes and stay put for one that is refused. Points and the
 * LFO anchors that index them have to stay in step.
 */
#include "model/SketchStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
struct Point
{
    double t, value;
    bool org;
};

std::vector<Point> curveOf (const SketchStore& store, int id)
{
    std::vector<Point> out;
    for (const auto& p : store.findNote (id).value_or (NoteData {}).PP)
        out.push_back ({ p.t, p.value, p.org });
    return out;
}

// The 1e-12 tolerance covers times and values, while the org flag must match exactly; the size
// check comes first so that b[i] stays in range.
bool same (const std::vector<Point>& a, const std::vector<Point>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::abs (a[i].t - b[i].t) > 1e-12 || std::abs (a[i].value - b[i].value) > 1e-12 || a[i].org != b[i].org)
            return false;
    return true;
}
} // namespace

TEST (StoreCurveGestures, AddingToAnEmptyCurveGivesItsEnds)
{
    struct Case
    {
        double t, value;
        std::vector<Point> expected;
    };
    // A point at 0.5 gets a start at value 0 and an org end that copies its value. At 0.005 it is
    // close enough to 0 to serve as the start, and at 0.995 close enough to 1 to serve as the end.
    const Case cases[] = {
        { 0.5, 3.0, { { 0.0, 0.0, false }, { 0.5, 3.0, false }, { 1.0, 3.0, true } } },
        { 0.005, 2.0, { { 0.005, 2.0, false }, { 1.0, 2.0, true } } },
        { 0.995, -1.0, { { 0.0, 0.0, false }, { 0.995, -1.0, false } } },
    };
    for (const auto& c : cases)
    {
        SketchStore store;
        const int id = store.addNote (60, 0.0, 1.0);
        const auto before = store.getChangeCounter();
        store.addPitchPointWithEnds (id, c.t, c.value);
        EXPECT_TRUE (same (curveOf (store, id), c.expected)) << "t " << c.t;
        EXPECT_EQ (store.getChangeCounter(), before + 1) << "one change for the whole operation";
    }
}

TEST (StoreCurveGestures, AddingToACurveShiftsAnchorsAndKeepsEqualTimesAfter)
{
    SketchStore store;
    NoteData n;
    n.PP = { { 0.0, 0.0 }, { 0.5, 1.0 }, { 1.0, 2.0 } };
    LfoSegment s;
    s.ai0 = 1;
    s.ai1 = 2;
    n.LFO = { s };
    const int id = store.insertNote (n);
    // The new point takes index 1, so anchors 1 and 2 must become 2 and 3 to keep naming the same
    // points. The curve already reaches 0 and 1, so no ends are added: 3 + 1 = 4.
    store.addPitchPointWithEnds (id, 0.5, 7.0);
    const auto note = store.findNote (id).value();
    ASSERT_EQ (note.PP.size(), 4u);
    EXPECT_DOUBLE_EQ (note.PP[1].value, 7.0) << "the new point goes before the one at the same time";
    EXPECT_DOUBLE_EQ (note.PP[2].value, 1.0);
    EXPECT_EQ (note.LFO[0].ai0, 2);
    EXPECT_EQ (note.LFO[0].ai1, 3);

    const auto before = store.getChangeCounter();
    // A NaN time and an unknown id are both refused without touching the counter.
    store.addPitchPointWithEnds (id, std::numeric_limits<double>::quiet_NaN(), 1.0);
    store.addPitchPointWithEnds (id + 99, 0.3, 1.0);
    EXPECT_EQ (store.getChangeCounter(), before);
    EXPECT_EQ (store.findNote (id)->PP.size(), 4u);
}

TEST (StoreCurveGestures, LfoRegenerationWritesOnlySegmentsThatStillExist)
{
    SketchStore store;
    NoteData n;
    n.PP = { { 0.0, 0.0 }, { 1.0, 0.0 } };
    n.LFO.resize (1);
    n.ExprLFO.resize (1);
    const int id = store.insertNote (n);

    LfoRegeneration r;
    r.index = 0;
    r.t0 = 0.4;
    r.t1 = 0.9;
    r.start = 1.5;
    r.end = 2.5;
    r.points = { { 0.4, 1.5 }, { 0.9, 2.5 } };
    LfoRegeneration gone = r;
    // The note has only segment 0, so index 3 stands for a segment that vanished before the result
    // arrived; it is skipped while the valid entry beside it is still written.
    gone.index = 3;
    const auto before = store.getChangeCounter();
    store.applyPitchLfoRegeneration (id, { r, gone });
    auto note = store.findNote (id).value();
    ASSERT_FALSE (note.LFO.empty());
    EXPECT_DOUBLE_EQ (note.LFO[0].t0, 0.4);
    EXPECT_DOUBLE_EQ (note.LFO[0].p1, 2.5);
    EXPECT_EQ (note.LFO[0].GP.size(), 2u);
    EXPECT_EQ (store.getChangeCounter(), before + 1);

    store.applyPitchLfoRegeneration (id, { gone });
    EXPECT_EQ (store.getChangeCounter(), before + 1) << "nothing written, nothing marked";

    r.end = 1.7; // expression values stay 0..1
    // The end value 1.7 is stored as 1.0, whereas the pitch version above kept 2.5 unclamped.
    store.applyExprLfoRegeneration (id, { r });
    note = store.findNote (id).value();
    ASSERT_FALSE (note.ExprLFO.empty());
    EXPECT_DOUBLE_EQ (note.ExprLFO[0].v1, 1.0);
    EXPECT_DOUBLE_EQ (note.ExprLFO[0].t1, 0.9);
}

TEST (StoreCurveGestures, LevelCurveSetsEveryPointAndRejectsNonFinite)
{
    SketchStore store;
    NoteData n;
    n.nn = 62;
    n.PP = { { 0.0, 0.0 }, { 0.5, 3.0 }, { 1.0, -2.0 } };
    const int id = store.insertNote (n);
    store.setPitchCurveLevel (id, std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ (store.findNote (id)->PP[1].value, 3.0);
    // The level is stored unrounded in the points, and the note number stays 62.
    store.setPitchCurveLevel (id, -13.6);
    const auto level = store.findNote (id).value();
    ASSERT_EQ (level.PP.size(), 3u);
    for (const auto& p : level.PP)
        EXPECT_DOUBLE_EQ (p.value, -13.6);
    EXPECT_EQ (store.findNote (id)->nn, 62);
}
