/*
 * Drives the pitch, expression and CC lane LFO actions of the piano roll through its dialogs,
 * menus and the L key, and checks what ends up in the store. A test puts notes or lanes into the
 * store, syncs the roll from it, opens a dialog or answers a menu, then calls the dialog's onApply
 * or onCancel directly. Results are judged by whole-sketch comparison and by the undo depth, so a
 * stray preview point or an extra undo step shows up. While a dialog is open its preview sits in
 * the stored curve itself, which is why many checks compare the state before launch, during
 * preview and after closing.
 */
#include "TransformTestSupport.h"

#include "pianoroll/commands/RollNoteActions.h"
#include "pianoroll/transforms/LfoValueMapping.h"

using namespace vt::test;

namespace
{
const std::vector<PitchPoint> fivePoints { { 0.0, 0.0 }, { 0.25, 1.0 }, { 0.5, 0.0 }, { 0.75, 2.0 }, { 1.0, 0.0 } };

// Every note gets the same five pressure points and two slide points, whatever pitch curve is
// passed, so anchors 1 and 3 of the pressure curve are at 0.25 and 0.75. The roll is synced before
// returning because the insert goes straight to the store.
int curvedNote (TransformFixture& f, std::vector<PitchPoint> pitch, double start = 0.0)
{
    NoteData n;
    n.nn = 60;
    n.start = start;
    n.len = 2.0;
    n.PP = std::move (pitch);
    n.PressP = { { 0.0, 0.0 }, { 0.25, 1.0 }, { 0.5, 0.5 }, { 0.75, 1.0 }, { 1.0, 0.0 } };
    n.SlideP = { { 0.0, 0.5 }, { 1.0, 0.5 } };
    const int id = f.store.insertNote (n);
    f.roll.syncFromStore();
    return id;
}

/** Applies an LFO from the dialog once, so the quick LFO has settings to repeat. */
void rememberAnLfo (TransformFixture& f)
{
    // The helper note sits at beat 20, clear of the notes the tests place at beats 0 and 4. It
    // stays in the sketch with its LFO, so take any undo depth or sketch to compare with after
    // this call.
    const int id = curvedNote (f, { { 0.0, 0.0 }, { 1.0, 0.0 } }, 20.0);
    f.roll.showPitchLfoDialog (id, 0, 1);
    f.roll.lfoDialog->onApply();
    // A fatal assertion can only be used in a function returning void, and it leaves this helper
    // alone, not the calling test.
    ASSERT_TRUE (f.roll.hasLastLfo);
}
} // namespace

TEST (LfoValueMapping, ExpressionValuesShowAsSemitonesAndComeBackClamped)
{
    // The unit range maps to twelve semitones centred on 0.5, so 0.0 shows as -6 and 1.0 as 6. On
    // the way back 7 would give about 1.083 and is clamped to 1.0.
    EXPECT_DOUBLE_EQ (vt::lfomap::toDialog (0.0), -6.0);
    EXPECT_DOUBLE_EQ (vt::lfomap::toDialog (1.0), 6.0);
    EXPECT_DOUBLE_EQ (vt::lfomap::fromDialog (7.0), 1.0);
    EXPECT_DOUBLE_EQ (vt::lfomap::fromDialog (-7.0), 0.0);
    EXPECT_DOUBLE_EQ (vt::lfomap::fromDialog (0.0), 0.5);
    PitchPoint g (0.5, 0.0);
    g.hox = 0.1;
    g.hoy = 1.2;
    // The dialog's 0 to 1 time is stretched over a span that starts at beat 4 and is 2 beats long:
    // 4 + 0.5 * 2 = 5. Handles are offsets, so they are scaled but not shifted: 0.1 * 2 = 0.2 in
    // time and 1.2 / 12 = 0.1 in value.
    const auto lane = vt::lfomap::pointsFromDialog ({ g }, 4.0, 2.0);
    EXPECT_DOUBLE_EQ (lane[0].t, 5.0);
    EXPECT_DOUBLE_EQ (lane[0].hox, 0.2);
    EXPECT_DOUBLE_EQ (lane[0].hoy, 0.1);
}

TEST (PitchLfoActions, QuickLfoSpansTheSelectedPointsOrTheWholeCurve)
{
    TransformFixture f;
    rememberAnLfo (f);
    const int one = curvedNote (f, fivePoints), three = curvedNote (f, fivePoints, 4.0);
    f.roll.selectedNoteIds = { one, three };
    // Note one has a single selected point, which spans nothing, while note three has three,
    // listed out of order. Its range must come from the lowest and highest index, 1 and 3, which
    // lie at 0.25 and 0.75.
    f.roll.selectedPoints = { { one, 2 }, { three, 1 }, { three, 3 }, { three, 2 } };
    const auto depth = f.store.getUndoDepth();
    EXPECT_TRUE (f.roll.quickLfo());
    // Two notes got an LFO, yet the depth rises by one: the whole selection shares a single undo
    // step.
    EXPECT_EQ (f.store.getUndoDepth(), depth + 1);
    ASSERT_EQ (f.stored (one).LFO.size(), 1u);
    EXPECT_EQ (f.stored (one).LFO[0].ai0, 0) << "one selected point: the whole curve";
    EXPECT_EQ (f.stored (one).LFO[0].ai1, 4);
    ASSERT_EQ (f.stored (three).LFO.size(), 1u);
    EXPECT_DOUBLE_EQ (f.stored (three).LFO[0].t0, 0.25) << "three points: lowest to highest";
    EXPECT_DOUBLE_EQ (f.stored (three).LFO[0].t1, 0.75);
    EXPECT_FALSE (f.stored (three).LFO[0].GP.empty());

    // Again: every range overlaps an LFO now, so nothing changes, no step is pushed and the
    // redo history stays.
    f.store.pushUndoSnapshot();
    // The snapshot, move and undo leave one redo entry and bring the undo depth back to depth + 1.
    // A step pushed by the refused quick LFO below would then show in the counts.
    f.store.moveNote (one, 62, 0.0);
    f.store.undo();
    f.roll.syncFromStore();
    ASSERT_EQ (f.store.getRedoDepth(), 1u);
    EXPECT_FALSE (f.roll.quickLfo());
    EXPECT_EQ (f.stored (one).LFO.size(), 1u) << "an overlapping LFO stays, none is added";
    EXPECT_EQ (f.store.getUndoDepth(), depth + 1);
    EXPECT_EQ (f.store.getRedoDepth(), 1u);
}

TEST (PitchLfoActions, TheLKeyRepeatsTheLastLfoOnTheActiveNoteWhenNothingIsSelected)
{
    TransformFixture f;
    rememberAnLfo (f);
    const int id = curvedNote (f, fivePoints);
    f.roll.selectedNoteIds.clear();
    // With the selection empty, the active note is the only hint of which note the key means.
    f.roll.activeNoteId = id;
    const auto before = f.sketch();
    EXPECT_TRUE (f.roll.keyPressed (juce::KeyPress ('l', {}, 'l')));
    EXPECT_EQ (f.roll.lfoDialog, nullptr) << "quick, no dialog";
    ASSERT_EQ (f.stored (id).LFO.size(), 1u);
    EXPECT_EQ (f.stored (id).LFO[0].ai1, 4) << "over the whole curve";
    EXPECT_EQ (f.roll.selectedNoteIds, std::set<int> { id }) << "the active note was selected first";
    f.store.undo();
    // The sketch was taken after the helper's LFO was made, so this one undo must remove the new
    // LFO and leave the helper note's alone.
    EXPECT_EQ (f.sketch(), before);
}

TEST (PitchLfoActions, QuickLfoGivesANoteWithoutPointsItsEndsInTheSameUndoStep)
{
    TransformFixture f;
    rememberAnLfo (f);
    // This note comes from the plain fixture helper, without a pitch curve of its own, so the LFO
    // has nothing to anchor to until end points are added.
    const int id = f.addNote (62, 0.0, 1.0);
    f.roll.selectedNoteIds = { id };
    const auto before = f.sketch();
    EXPECT_TRUE (f.roll.keyPressed (juce::KeyPress ('l', {}, 'l'))) << "L with remembered settings: quick";
    EXPECT_EQ (f.roll.lfoDialog, nullptr);
    const auto n = f.stored (id);
    // The ends have to be real pitch points in the note, as the segment's anchors are indices into
    // this list.
    ASSERT_GE (n.PP.size(), 2u);
    EXPECT_DOUBLE_EQ (n.PP.front().t, 0.0);
    ASSERT_EQ (n.LFO.size(), 1u);
    f.store.undo();
    EXPECT_EQ (f.sketch(), before) << "one Undo removes the ends and the LFO";
}

TEST (PitchLfoActions, EditApplyUndoGivesBackTheOldSegmentWithItsGeneratedPoints)
{
    TransformFixture f;
    const int id = curvedNote (f, fivePoints);
    f.roll.showPitchLfoDialog (id, 1, 3);
    f.roll.lfoDialog->onApply();
    // Taken after the first Apply, so it holds the segment with its generated points. The undo at
    // the end has to return exactly here, not to the note without an LFO.
    const auto applied = f.sketch();
    ASSERT_EQ (f.stored (id).LFO.size(), 1u);
    ASSERT_FALSE (f.stored (id).LFO[0].GP.empty());

    f.roll.onPitchLfoMenuResult (1, id, 0); // "Edit LFO"
    ASSERT_NE (f.roll.lfoDialog, nullptr);
    EXPECT_EQ (f.roll.lfoEditIndex, 0);
    // The synchronous notification runs the slider's callback before setValue returns, so the new
    // cycle count has reached the dialog's listeners by the time onApply is called.
    f.roll.lfoDialog->cyclesSlider.setValue (5.0, juce::sendNotificationSync);
    f.roll.lfoDialog->onApply();
    ASSERT_EQ (f.stored (id).LFO.size(), 1u);
    EXPECT_DOUBLE_EQ (f.stored (id).LFO[0].cy, 5.0);
    f.store.undo();
    EXPECT_EQ (f.sketch(), applied);
}

TEST (PitchLfoActions, SegmentMenuBakesAndDeletesAsOneStepEach)
{
    TransformFixture f;
    const int id = curvedNote (f, fivePoints);
    f.roll.showPitchLfoDialog (id, 1, 3);
    f.roll.lfoDialog->onApply();
    const auto applied = f.sketch();
    const auto depth = f.store.getUndoDepth();
    f.roll.showPitchLfoMenu (id, 0, { 10.0f, 10.0f });
    ASSERT_TRUE (f.menus->answer);
    // The fixture keeps the menu's callback instead of showing a menu, and calling it stands for
    // the user's choice. Result 1 edits, 2 bakes and 3 deletes, for pitch, expression and lane
    // segments alike.
    f.menus->answer (2);
    EXPECT_TRUE (f.stored (id).LFO.empty());
    EXPECT_GT (f.stored (id).PP.size(), fivePoints.size()) << "the generated points became pitch points";
    EXPECT_EQ (f.store.getUndoDepth(), depth + 1);
    f.store.undo();
    EXPECT_EQ (f.sketch(), applied);
    // The undo was made on the store directly, so the roll is brought up to date before it handles
    // the next menu result.
    f.roll.syncFromStore();
    f.roll.onPitchLfoMenuResult (3, id, 0);
    EXPECT_TRUE (f.stored (id).LFO.empty());
    // Unlike baking, deleting drops the generated points with the segment, and the pitch curve
    // stays as it was drawn.
    EXPECT_EQ (f.stored (id).PP, fivePoints);
}

TEST (ExpressionLfo, ApplyAddsAPressureSegmentReplacingAnOverlappingOneAndKeepingSlide)
{
    TransformFixture f;
    const int id = curvedNote (f, fivePoints);
    ExprLfoSegment oldPressure, slide;
    oldPressure.type = ExprLfoTarget::pressure;
    // The old pressure segment, 0.3 to 0.6, lies within the new range of 0.25 to 0.75 and has to
    // give way. The slide segment covers exactly the new range but belongs to another curve, so
    // the overlap doesn't count.
    oldPressure.t0 = 0.3;
    oldPressure.t1 = 0.6;
    slide.type = ExprLfoTarget::slide;
    slide.t0 = 0.25;
    slide.t1 = 0.75;
    f.store.addExprLfo (id, oldPressure);
    f.store.addExprLfo (id, slide);
    f.roll.syncFromStore();
    const auto before = f.sketch();
    const auto pressure = f.stored (id).PressP;

    // The launch by name passes just the note and the anchors 1 and 3, without the curve argument
    // that direct calls to showExpressionLfoDialog take, so the lane mode is set to pressure
    // first.
    f.roll.exprLaneMode = 1;
    vt::roll::launchTransform (f.roll, "showExpressionLfoDialog", id, 1, 3);
    ASSERT_NE (f.roll.lfoDialog, nullptr);
    EXPECT_NE (f.stored (id).PressP, pressure) << "the preview is in the curve";
    f.roll.lfoDialog->onApply();
    const auto n = f.stored (id);
    EXPECT_EQ (n.PressP, pressure) << "the points as they were at launch";
    // Still two segments: the old pressure one is gone, which moves slide from index 1 to 0, and
    // the new one is appended behind it.
    ASSERT_EQ (n.ExprLFO.size(), 2u);
    EXPECT_EQ (n.ExprLFO[0].type, ExprLfoTarget::slide) << "the slide segment stays";
    EXPECT_EQ (n.ExprLFO[1].type, ExprLfoTarget::pressure);
    EXPECT_DOUBLE_EQ (n.ExprLFO[1].t0, 0.25);
    EXPECT_DOUBLE_EQ (n.ExprLFO[1].t1, 0.75);
    EXPECT_EQ (n.ExprLFO[1].ai0, 1);
    EXPECT_EQ (n.ExprLFO[1].ai1, 3);
    // Generated expression values must stay in the 0 to 1 range of the curve, however deep the
    // wave is.
    for (const auto& p : n.ExprLFO[1].EAP)
        EXPECT_TRUE (p.value >= 0.0 && p.value <= 1.0);
    // The replaced pressure segment has to come back in the same step that removes the new one.
    f.store.undo();
    EXPECT_EQ (f.sketch(), before);
}

TEST (ExpressionLfo, EditThenCancelPutsTheSegmentBackAtTheEndOfItsList)
{
    TransformFixture f;
    const int id = curvedNote (f, fivePoints);
    f.roll.showExpressionLfoDialog (id, 1, 1, 3);
    f.roll.lfoDialog->onApply();
    ExprLfoSegment slide;
    slide.type = ExprLfoTarget::slide;
    // Slide is added after the pressure segment, which is therefore at index 0. Without a second
    // segment, its move to the end of the list after Cancel could not be seen.
    f.store.addExprLfo (id, slide);
    f.roll.syncFromStore();
    const auto segment = f.stored (id).ExprLFO[0];
    const auto depth = f.store.getUndoDepth();
    const auto pressure = f.stored (id).PressP;

    f.roll.showExprLfoMenu (id, 0, { 5.0f, 5.0f });
    f.menus->answer (1);
    ASSERT_NE (f.roll.lfoDialog, nullptr);
    EXPECT_EQ (f.stored (id).ExprLFO.size(), 1u) << "out of its list while edited";
    f.roll.lfoDialog->onCancel();
    const auto n = f.stored (id);
    ASSERT_EQ (n.ExprLFO.size(), 2u);
    EXPECT_EQ (n.ExprLFO[1], segment) << "back, unchanged, at the end";
    EXPECT_EQ (n.PressP, pressure);
    // Taking the segment out and putting it back must leave no undo step behind, or Undo would
    // seem to do nothing.
    EXPECT_EQ (f.store.getUndoDepth(), depth);
}

TEST (ExpressionLfo, EditThenApplyIsOneUndoStepBackToTheOldSegment)
{
    TransformFixture f;
    const int id = curvedNote (f, fivePoints);
    f.roll.showExpressionLfoDialog (id, 1, 1, 3);
    f.roll.lfoDialog->onApply();
    const auto applied = f.sketch();
    // Editing takes the segment out of its list and Apply adds a new one. Both changes must fall
    // into one undo step, otherwise the undo below would stop at a note with no segment.
    f.roll.editExpressionLfo (id, 0);
    ASSERT_NE (f.roll.lfoDialog, nullptr);
    f.roll.lfoDialog->cyclesSlider.setValue (6.0, juce::sendNotificationSync);
    f.roll.lfoDialog->onApply();
    ASSERT_EQ (f.stored (id).ExprLFO.size(), 1u);
    EXPECT_DOUBLE_EQ (f.stored (id).ExprLFO[0].cy, 6.0);
    f.store.undo();
    EXPECT_EQ (f.sketch(), applied);
}

TEST (CurveLfo, APreviewArrivingAfterApplyOrCancelChangesNothing)
{
    // The closed dialog lives until its callback has returned: its own queued slider updates,
    // or a value field that loses the keyboard as it hides, regenerate after Apply or Cancel.
    struct Case
    {
        const char* name;
        bool lane, apply;
    };
    for (const auto& c : { Case { "pressure, Apply", false, true }, Case { "pressure, Cancel", false, false },
                           Case { "lane, Apply", true, true }, Case { "lane, Cancel", true, false } })
    {
        TransformFixture f;
        const int id = curvedNote (f, fivePoints);
        CCLane lane;
        lane.id = 7;
        // Lane points are timed in beats, not in 0 to 1 like note curves. Four points are enough
        // for the anchors 1 and 3 used below.
        lane.CCP = { { 0.0, 0.2 }, { 1.0, 0.8 }, { 2.0, 0.2 }, { 3.0, 0.8 } };
        f.store.setLanes ({ lane });
        f.roll.syncFromStore();
        if (c.lane)
            f.roll.showLaneLfoDialog (7, 1, 3);
        else
            f.roll.showExpressionLfoDialog (id, 1, 1, 3);
        ASSERT_NE (f.roll.lfoDialog, nullptr) << c.name;
        // Closing gives up the roll's own pointer while the component lives on for a while. A
        // SafePointer turns null when the component is deleted, so the test can tell the two
        // moments apart.
        const juce::Component::SafePointer<LFODialog> closed (f.roll.lfoDialog.get());
        if (c.apply)
            f.roll.lfoDialog->onApply();
        else
            f.roll.lfoDialog->onCancel();
        const auto settled = f.sketch();
        EXPECT_EQ (f.stored (id).PressP.size(), 5u) << c.name;

        ASSERT_NE (closed, nullptr) << c.name << ": still alive until its callback has returned";
        // Plays the late update: the closed dialog's slider still notifies its listeners, and
        // nothing of it may reach the store.
        closed->depthSlider.setValue (5.0, juce::sendNotificationSync);
        // The dialog is deleted later from the message loop, so messages have to be pumped until
        // the pointer turns null. The sketch is compared after that, when queued updates have had
        // their chance to run.
        EXPECT_TRUE (f.pumpUntil ([&] { return closed == nullptr; })) << c.name;
        EXPECT_EQ (f.sketch(), settled) << c.name << ": no preview lands after the dialog closed";
        EXPECT_EQ (f.stored (id).PressP.size(), 5u) << c.name;
    }
}

TEST (LaneLfo, PointsTooCloseOpenNothingAndApplyCancelAndTheMenuWork)
{
    TransformFixture f;
    CCLane lane;
    lane.id = 7;
    lane.CCP = { { 0.0, 0.2 }, { 0.005, 0.8 }, { 2.0, 0.2 }, { 4.0, 0.8 } };
    f.store.setLanes ({ lane });
    f.roll.syncFromStore();
    const auto before = f.sketch();
    // Both indices are valid and in order here, so the refusal comes from the time between the
    // points alone.
    f.roll.showLaneLfoDialog (7, 0, 1);
    EXPECT_EQ (f.roll.lfoDialog, nullptr) << "0.005 beat apart";

    vt::roll::launchTransform (f.roll, "showLaneLfoDialog", 7, 1, 3);
    ASSERT_NE (f.roll.lfoDialog, nullptr);
    EXPECT_NE (f.sketch(), before) << "the preview is in the lane";
    f.roll.lfoDialog->onCancel();
    EXPECT_EQ (f.sketch(), before);

    f.roll.showLaneLfoDialog (7, 1, 3);
    f.roll.lfoDialog->onApply();
    auto stored = f.store.findLane (7);
    ASSERT_EQ (stored->CCLFO.size(), 1u);
    // The segment stores its range in beats, taken from points 1 and 3, so it runs from 0.005 to
    // 4.0.
    EXPECT_DOUBLE_EQ (stored->CCLFO[0].t0, 0.005);
    EXPECT_DOUBLE_EQ (stored->CCLFO[0].t1, 4.0);
    EXPECT_EQ (stored->CCP, lane.CCP);
    for (const auto& p : stored->CCLFO[0].GP)
        EXPECT_TRUE (p.t >= 0.005 - 1e-9 && p.t <= 4.0 + 1e-9) << "beats inside the anchors";
    const auto applied = f.sketch();
    f.store.undo();
    EXPECT_EQ (f.sketch(), before);
    // Brings the applied segment back, as the menu checks below need one at index 0.
    f.store.redo();

    // The lane LFO's menu: Edit then Cancel, then Delete (one step).
    vt::roll::launchTransform (f.roll, "showLaneLfoMenu", 7, 0, 0);
    ASSERT_TRUE (f.menus->answer);
    f.menus->answer (1);
    ASSERT_NE (f.roll.lfoDialog, nullptr);
    EXPECT_TRUE (f.store.findLane (7)->CCLFO.empty());
    f.roll.lfoDialog->onCancel();
    // The segment returns to the end of its list, and as it is the only one the sketch is the same
    // as before the edit.
    EXPECT_EQ (f.sketch(), applied);
    const auto depth = f.store.getUndoDepth();
    f.roll.onLaneLfoMenuResult (3, 7, 0);
    EXPECT_TRUE (f.store.findLane (7)->CCLFO.empty());
    EXPECT_EQ (f.store.getUndoDepth(), depth + 1);
}

TEST (ExpressionLfo, AnEditThatOpensNoDialogKeepsItsSegmentAndBakeIsAlwaysOneStep)
{
    TransformFixture f;
    const int id = curvedNote (f, fivePoints);
    ExprLfoSegment backwards;
    backwards.type = ExprLfoTarget::pressure;
    backwards.t0 = 0.25;
    backwards.t1 = 0.75;
    backwards.ai0 = 3; // anchors out of order: no dialog can open on them
    backwards.ai1 = 1;
    f.store.addExprLfo (id, backwards);
    f.roll.syncFromStore();
    const auto before = f.sketch();
    const auto depth = f.store.getUndoDepth();
    // The edit has to find out that the dialog can't open before it takes the segment out.
    // Otherwise there would be no dialog whose Cancel could put it back.
    f.roll.onExprLfoMenuResult (1, id, 0);
    EXPECT_EQ (f.roll.lfoDialog, nullptr);
    EXPECT_EQ (f.sketch(), before) << "the segment never left its list";
    EXPECT_EQ (f.store.getUndoDepth(), depth);

    // A segment without generated points bakes to a plain removal, still as an undo step.
    ASSERT_TRUE (f.stored (id).ExprLFO[0].EAP.empty());
    f.roll.onExprLfoMenuResult (2, id, 0);
    EXPECT_TRUE (f.stored (id).ExprLFO.empty());
    EXPECT_EQ (f.store.getUndoDepth(), depth + 1);
    f.store.undo();
    EXPECT_EQ (f.sketch(), before);
}

TEST (LaneLfo, AnEditThatOpensNoDialogKeepsItsSegment)
{
    TransformFixture f;
    CCLane lane;
    lane.id = 4;
    lane.CCP = { { 0.0, 0.2 }, { 0.005, 0.8 }, { 2.0, 0.2 } };
    LfoSegment tight;
    tight.t0 = 0.0;
    tight.t1 = 0.005;
    // The anchors are valid and in order, unlike in the expression test above. Just the 0.005 beat
    // span keeps the dialog shut.
    tight.ai0 = 0;
    tight.ai1 = 1;
    lane.CCLFO = { tight };
    f.store.setLanes ({ lane });
    f.roll.syncFromStore();
    const auto before = f.sketch();
    f.roll.onLaneLfoMenuResult (1, 4, 0);
    EXPECT_EQ (f.roll.lfoDialog, nullptr) << "0.005 beat is too short a span";
    EXPECT_EQ (f.sketch(), before);
}

// Simplify launched while an LFO dialog previews applies the LFO first and then works on what the
// LFO left (its points and its segment), not on the preview's points: Cancel gives that back, and
// Undo then takes the LFO back.
TEST (CurveLfo, SimplifyLaunchedDuringAPreviewStartsFromTheAppliedLfo)
{
    struct Case
    {
        const char* name;
        bool lane;
    };
    for (const auto& c : { Case { "lane", true }, Case { "pressure", false } })
    {
        const auto setUp = [&] (TransformFixture& f) {
            const int id = curvedNote (f, fivePoints);
            CCLane lane;
            lane.id = 7;
            lane.CCP = { { 0.0, 0.2 }, { 1.0, 0.8 }, { 2.0, 0.2 }, { 3.0, 0.8 } };
            f.store.setLanes ({ lane });
            f.roll.syncFromStore();
            // Mode 4 together with the active lane id points the roll at the CC lane, and mode 1
            // at the pressure curve. The simplify dialogs are launched without arguments, so they
            // depend on this state and on the selection.
            f.roll.exprLaneMode = c.lane ? 4 : 1;
            f.roll.activeCcLaneId = 7;
            f.roll.selectedNoteIds = { id };
            return id;
        };
        const auto openLfo = [&] (TransformFixture& f, int id) {
            if (c.lane)
                f.roll.showLaneLfoDialog (7, 1, 3);
            else
                f.roll.showExpressionLfoDialog (id, 1, 1, 3);
        };

        // A separate fixture with the same set-up supplies the expected state after a plain Apply.
        // Both fixtures must be built in the same order for their sketches to be comparable.
        TransformFixture applied;
        openLfo (applied, setUp (applied));
        ASSERT_NE (applied.roll.lfoDialog, nullptr) << c.name;
        applied.roll.lfoDialog->onApply();
        const auto afterLfo = applied.sketch();

        TransformFixture f;
        const int id = setUp (f);
        const auto before = f.sketch();
        openLfo (f, id);
        // If the preview and the applied state were equal, the comparison after Cancel could not
        // tell which of them Simplify had started from.
        ASSERT_NE (f.sketch(), afterLfo) << c.name << ": the preview's points differ from what Apply leaves";
        if (c.lane)
            f.roll.showSimplifyLaneDialog();
        else
            f.roll.showSimplifyExpressionDialog();
        ASSERT_NE (f.roll.simplifyDialog, nullptr) << c.name;
        EXPECT_EQ (f.roll.lfoDialog, nullptr) << c.name;
        EXPECT_EQ (f.roll.simplifyDialog->totalPoints, c.lane ? 4 : 5) << c.name << ": the applied curve's points";
        const auto cancel = f.roll.simplifyDialog->onCancel; // it closes the dialog that holds it
        cancel();
        EXPECT_EQ (f.sketch(), afterLfo) << c.name;
        // The LFO must survive as a segment, not just as points that happen to match.
        EXPECT_EQ (c.lane ? f.store.findLane (7)->CCLFO.size() : f.stored (id).ExprLFO.size(), 1u) << c.name;
        f.store.undo();
        EXPECT_EQ (f.sketch(), before) << c.name << ": one step back is before the LFO";
    }
}
