// Simplify and Tune rewrite a note's pitch curve: the anchors of its LFO segments follow the
// points they named (by time) or become -1 when their point is gone, and Cancel gives the
// segments back as they were.
#include "pianoroll/transforms/TransformsTwoTestSupport.h"

#include "generators/BuiltInTunings.h"
#include "generators/Tuning.h"

#include <gtest/gtest.h>

#include <cmath>

using vt::test::TransformRig;

namespace
{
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

LfoSegment segmentOn (const std::vector<PitchPoint>& curve, int a0, int a1)
{
    LfoSegment s;
    s.ai0 = a0;
    s.ai1 = a1;
    s.t0 = curve[(size_t) a0].t;
    s.t1 = curve[(size_t) a1].t;
    return s;
}

/** A note over `curve` with one segment from point 0 to each later point. */
int addWithSegments (TransformRig& rig, const std::vector<PitchPoint>& curve)
{
    NoteData n;
    n.nn = 60;
    n.len = 2.0;
    n.PP = curve;
    for (int k = 1; k < (int) curve.size(); ++k)
        n.LFO.push_back (segmentOn (curve, 0, k));
    const int id = rig.store.insertNote (n);
    rig.roll.syncFromStore();
    return id;
}

/** The index in `after` of the point at `before[ai]`'s time, else -1. */
int expectedAnchor (const std::vector<PitchPoint>& before, int ai, const std::vector<PitchPoint>& after)
{
    if (ai < 0 || ai >= (int) before.size())
        return -1;
    for (size_t k = 0; k < after.size(); ++k)
        if (std::abs (after[k].t - before[(size_t) ai].t) <= 1e-6)
            return (int) k;
    return -1;
}

struct Followed
{
    int kept = 0, dropped = 0;
};

/** Every anchor of the note's segments names the point at its original point's time, or -1
    when the curve no longer has one; counts both kinds so a test can see each happened. */
Followed checkAnchorsFollow (const NoteData& before, const NoteData& after)
{
    Followed f;
    EXPECT_EQ (after.LFO.size(), before.LFO.size());
    for (size_t i = 0; i < std::min (before.LFO.size(), after.LFO.size()); ++i)
        for (const auto& [was, now] : { std::pair { before.LFO[i].ai0, after.LFO[i].ai0 }, std::pair { before.LFO[i].ai1, after.LFO[i].ai1 } })
        {
            const int want = expectedAnchor (before.PP, was, after.PP);
            EXPECT_EQ (now, want) << "segment " << i << ", anchor that named point " << was;
            ++(want >= 0 ? f.kept : f.dropped);
        }
    return f;
}
} // namespace

TEST (CurveAnchorsFollow, SimplifyNotesPreviewApplyAndCancel)
{
    for (const bool cancel : { false, true })
    {
        SCOPED_TRACE (cancel ? "cancel" : "apply");
        TransformRig rig;
        const int id = addWithSegments (rig, wave (20));
        const auto before = rig.store.getNotes();
        const auto original = rig.note (id);
        rig.select ({ id });
        rig.roll.showSimplifyNotesDialog();
        ASSERT_NE (rig.roll.simplifyDialog, nullptr);
        ASSERT_LT (rig.note (id).PP.size(), 20u);
        const auto f = checkAnchorsFollow (original, rig.note (id));
        EXPECT_GE (f.kept, 20) << "the start point and the end point survive";
        EXPECT_EQ (rig.note (id).LFO.back().ai1, (int) rig.note (id).PP.size() - 1) << "the end anchor stays on the end";
        EXPECT_GT (f.dropped, 0) << "some anchored points went";
        if (cancel)
        {
            vt::test::call (rig.roll.simplifyDialog->onCancel);
            EXPECT_EQ (rig.store.getNotes(), before) << "the original curve and anchors come back";
        }
        else
        {
            vt::test::call (rig.roll.simplifyDialog->onApply);
            checkAnchorsFollow (original, rig.note (id));
            rig.store.undo();
            EXPECT_EQ (rig.store.getNotes(), before);
        }
    }
}

TEST (CurveAnchorsFollow, SimplifyPointsPreviewAndCancel)
{
    TransformRig rig;
    const int id = addWithSegments (rig, wave (20));
    const auto before = rig.store.getNotes();
    const auto original = rig.note (id);
    rig.roll.selectedPoints = { { id, 3 }, { id, 8 }, { id, 15 } };
    rig.roll.commandTable.runLauncher ("showSimplifyPointsDialog", rig.roll, { id });
    ASSERT_NE (rig.roll.simplifyDialog, nullptr);
    const auto now = rig.note (id);
    ASSERT_EQ (now.PP.size(), 9u) << "points 4..14 went";
    const auto f = checkAnchorsFollow (original, now);
    EXPECT_EQ (f.dropped, 11);
    EXPECT_EQ (now.LFO[16].ai1, 6) << "the anchor on point 17 follows it past the shortened run";
    vt::test::call (rig.roll.simplifyDialog->onCancel);
    EXPECT_EQ (rig.store.getNotes(), before);
}

// A curve stored out of time order is sorted by the tuning write: each value is tuned on its
// own point, and the anchors stay on the points they named.
TEST (CurveAnchorsFollow, TuningKeepsAnchorsOnTheirPoints)
{
    const std::vector<PitchPoint> curve { { 0.6, 0.3 }, { 0.2, 4.2 }, { 0.9, 7.1 } };
    const auto check = [] (const NoteData& n) {
        ASSERT_EQ (n.PP.size(), 3u);
        EXPECT_DOUBLE_EQ (n.PP[0].t, 0.2);
        EXPECT_NEAR (n.PP[0].value, 4.0 - 0.1369, 1e-3) << "E over C, 14 cents flat";
        EXPECT_NEAR (n.PP[1].value, 0.0, 1e-9) << "the root";
        EXPECT_NEAR (n.PP[2].value, 7.0 + 0.0196, 1e-3) << "G over C, 2 cents sharp";
        ASSERT_EQ (n.LFO.size(), 1u);
        EXPECT_EQ (n.LFO[0].ai0, 0) << "the point at 0.2";
        EXPECT_EQ (n.LFO[0].ai1, 2) << "the point at 0.9";
    };
    const auto fiveLimit = [] {
        for (const auto& t : getBuiltInTunings())
            if (t.name == "5-Limit Major")
                return t;
        ADD_FAILURE() << "no 5-Limit Major";
        return Tuning {};
    };

    {
        SCOPED_TRACE ("the Tune dialog");
        TransformRig rig;
        NoteData n;
        n.nn = 60;
        n.len = 1.0;
        n.PP = curve;
        n.LFO = { segmentOn (curve, 1, 2) };
        const int id = rig.store.insertNote (n);
        rig.roll.syncFromStore();
        rig.select ({ id });
        rig.key ('t');
        ASSERT_NE (rig.roll.tuneDialog, nullptr);
        auto& d = *rig.roll.tuneDialog;
        d.selectedTuning = -1;
        for (size_t i = 0; i < d.allTunings.size(); ++i)
            if (d.allTunings[i].name == "5-Limit Major")
                d.selectedTuning = (int) i;
        ASSERT_GE (d.selectedTuning, 0);
        d.autoRoot = false;
        d.rootBox.setSelectedId (1, juce::dontSendNotification); // C
        vt::test::call (d.onApply);
        check (rig.note (id));
    }
    {
        SCOPED_TRACE ("the store's note tuning");
        SketchStore store;
        NoteData n;
        n.nn = 60;
        n.len = 1.0;
        n.PP = curve;
        n.LFO = { segmentOn (curve, 1, 2) };
        const int id = store.insertNote (n);
        const int other = store.addNote (48, 0.0, 1.0);
        ASSERT_TRUE (store.applyTuningToNote (id, fiveLimit(), store.getNotes(), 440.0, 0));
        check (store.findNote (id).value_or (NoteData {}));
        (void) other;
    }
}
