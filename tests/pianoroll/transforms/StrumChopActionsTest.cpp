/*
 * Runs the strum and chop dialogs against a roll and its note store and checks what each path
 * leaves in the notes, the undo history and the remembered settings. A launch collects the
 * selected notes, previews rewrite them in the store, and apply, save, bake or cancel ends the
 * session. Strum pushes its undo step when applied, while chop takes its snapshot at launch, so
 * the two expect different depths before they end. The chop dialog closes through the message
 * loop, so tests that wait for it to go have to pump.
 */
#include "pianoroll/transforms/TransformsTwoTestSupport.h"

#include "model/ChopBake.h"
#include "model/ChopExpansion.h"
#include "pianoroll/commands/NoteMenu.h"

#include <cmath>

#include <gtest/gtest.h>

using vt::test::TransformRig;

namespace
{
/** A chord of three notes with curves, all selected. */
struct ChordRig : TransformRig
{
    ChordRig()
    {
        // The notes are 60, 64 and 68, all from 1.0 to 3.0, so after a strum any difference in
        // start comes from the strum alone.
        for (int i = 0; i < 3; ++i)
            ids.push_back (add (60 + 4 * i, 1.0, 2.0, { { 0.0, 0.0 }, { 0.05, 1.0 }, { 0.5, -1.0 }, { 1.0, 0.0 } }));
        LfoSegment lfo;
        // The LFO spans the curve points at 0.05 and 0.5, and its own end values 1.0 and -1.0
        // equal theirs. A strum that moved or dropped either point would show up in the comparison
        // of the notes.
        lfo.t0 = 0.05;
        lfo.t1 = 0.5;
        lfo.GP = { { 0.05, 1.0 }, { 0.2, 2.0 }, { 0.5, -1.0 } };
        auto first = note (ids[0]);
        first.LFO = { lfo };
        first.PressP = { { 0.0, 0.5 }, { 0.02, 1.0 }, { 1.0, 0.4 } };
        first.prEd = true;
        store.replaceNote (ids[0], first);
        roll.syncFromStore();
        select ({ ids.begin(), ids.end() });
        // Taken last, after the LFO and pressure are in the store, so that equality with it covers
        // those fields too.
        before = store.getNotes();
    }
    std::vector<int> ids;
    std::vector<NoteData> before;
};
} // namespace

TEST (StrumAction, PreviewsThenApplyAreOneUndoStepAndCancelPutsEveryPointBack)
{
    // Both endings must arrive at the same notes, apply by way of undo and cancel directly.
    for (const bool apply : { true, false })
    {
        ChordRig rig;
        rig.roll.showStrumDialog();
        ASSERT_NE (rig.roll.strumDialog, nullptr);
        auto& d = *rig.roll.strumDialog;
        d.endMode = 1; // Extend: ends move too, so curve points would be pushed off the ends
        // The amounts go down and then up to show that each preview starts from the original
        // notes. The highest note ends at 1.0 + 1.5 = 2.5; if previews piled up it would be at 1.0
        // + 1.0 + 0.5 + 1.5 = 4.0.
        for (const double amount : { 1.0, 0.5, 1.5 })
        {
            d.amount = amount;
            rig.roll.previewStrum();
        }
        EXPECT_DOUBLE_EQ (rig.note (rig.ids[2]).start, 2.5) << "the highest note starts the whole amount later";
        EXPECT_EQ (rig.store.getUndoDepth(), 0u) << "previews push nothing";
        if (apply)
        {
            rig.roll.applyStrum();
            EXPECT_EQ (rig.store.getUndoDepth(), 1u);
            // Applying also stores the settings, with the last previewed amount, for the quick
            // strum key to reuse.
            EXPECT_TRUE (rig.roll.lastStrum.saved);
            EXPECT_DOUBLE_EQ (rig.roll.lastStrum.amount, 1.5);
            rig.store.undo();
        }
        else
        {
            rig.roll.cancelStrum();
            EXPECT_EQ (rig.store.getUndoDepth(), 0u);
        }
        EXPECT_EQ (rig.roll.strumDialog, nullptr);
        EXPECT_EQ (rig.store.getNotes(), rig.before) << (apply ? "undo" : "cancel") << " restores curves, LFOs and expression exactly";
    }
}

TEST (StrumAction, OnlyTheNotesCollectedAtLaunchAreStrummed)
{
    ChordRig rig;
    // Added without being selected, and pitched above the chord. If the strum read the selection
    // again it would delay this note as the highest one.
    const int late = rig.add (72, 1.0, 2.0);
    rig.roll.showStrumDialog();
    // Joins the selection only after the launch has collected its notes.
    rig.roll.selectedNoteIds.insert (late);
    rig.roll.strumDialog->amount = 1.0;
    rig.roll.previewStrum();
    rig.roll.applyStrum();
    EXPECT_DOUBLE_EQ (rig.note (late).start, 1.0);
    // Note 68 still counts as the highest of the collected notes and takes the whole amount, 1.0 +
    // 1.0.
    EXPECT_DOUBLE_EQ (rig.note (rig.ids[2]).start, 2.0);
}

TEST (StrumAction, TheKeyOpensTheDialogUntilAnApplyThenStrumsAtOnceWithANewRandomSeed)
{
    ChordRig rig;
    rig.key ('g');
    ASSERT_NE (rig.roll.strumDialog, nullptr);
    // Direction 2 makes the strum random, so the seed matters in the checks below.
    rig.roll.strumDialog->direction = 2;
    rig.roll.strumDialog->amount = 1.0;
    rig.roll.applyStrum();
    // Seed and depth are read after the first apply, so the next key press can be measured against
    // them: one more undo step and a different seed.
    const auto seed = rig.roll.lastStrum.seed;
    const auto depth = rig.store.getUndoDepth();
    rig.key ('g');
    EXPECT_EQ (rig.roll.strumDialog, nullptr) << "no dialog after the first Apply";
    EXPECT_EQ (rig.store.getUndoDepth(), depth + 1);
    const auto firstSeed = rig.roll.lastStrum.seed;
    rig.key ('g');
    EXPECT_NE (firstSeed, seed);
    EXPECT_NE (rig.roll.lastStrum.seed, firstSeed) << "each quick random strum draws a new seed";
    rig.key ('g', true);
    EXPECT_NE (rig.roll.strumDialog, nullptr) << "Ctrl opens the dialog";
}

TEST (ChopAction, OpeningWritesTheDefaultChopOnEveryNoteAndCancelTakesItOff)
{
    ChordRig rig;
    // The pair -1, -1 gives no stretch, so the chop covers the whole of each note.
    rig.roll.showRhythmDialog (-1, -1);
    EXPECT_EQ (rig.store.getUndoDepth(), 1u) << "the one snapshot, at launch";
    for (const int id : rig.ids)
    {
        const auto n = rig.note (id);
        EXPECT_TRUE (n.chopOn);
        // CSlice holds boundaries, not slices: four even slices need the five values 0, 0.25, 0.5,
        // 0.75 and 1.
        EXPECT_EQ (n.Chop.CSlice.size(), 5u) << "4 even slices";
        EXPECT_DOUBLE_EQ (n.Chop.gap, 0.1);
    }
    rig.roll.cancelChop();
    // The dialog outlives the cancel call and goes away from the message loop, so its pointer can
    // only be checked after pumping.
    ASSERT_TRUE (rig.pumpUntil ([&] { return rig.roll.chopDialog == nullptr; })) << "closed once the click returned";
    EXPECT_EQ (rig.store.getNotes(), rig.before);
}

TEST (ChopAction, TwoSelectedPointsChopOnlyTheirStretch)
{
    TransformRig rig;
    const int id = rig.add (60, 0.0, 4.0, { { 0.0, 0.0 }, { 0.25, 1.0 }, { 0.5, 0.0 }, { 0.75, 1.0 }, { 1.0, 0.0 } });
    rig.select ({ id });
    // Points are named by note id and index. Indices 1 and 3 sit at 0.25 and 0.75, which become
    // the start and end of the chopped range.
    rig.roll.selectedPoints = { { id, 1 }, { id, 3 } };
    rig.key ('k');
    EXPECT_DOUBLE_EQ (rig.note (id).Chop.rs, 0.25);
    EXPECT_DOUBLE_EQ (rig.note (id).Chop.re, 0.75);
}

TEST (ChopAction, SaveThenTheKeyCutsRealNotesAndUndoBringsTheNoteBack)
{
    TransformRig rig;
    const int id = rig.add (60, 0.0, 4.0);
    rig.select ({ id });
    const auto before = rig.store.getNotes();
    // Nothing is saved yet, so this press opens the dialog; after the save the same key cuts at
    // once.
    rig.key ('k');
    rig.roll.chopDialog->mode = 1; // a saved rhythm chop still repeats as even slices
    rig.roll.saveChop (false);
    ASSERT_TRUE (rig.pumpUntil ([&] { return rig.roll.chopDialog == nullptr; }));
    EXPECT_TRUE (rig.roll.hasSavedChop);
    rig.store.undo();
    EXPECT_EQ (rig.store.getNotes(), before);
    // The undo changed the store, so the roll is brought up to date and the note selected again
    // before the key is used.
    rig.roll.syncFromStore();
    rig.select ({ id });

    rig.key ('k');
    const auto pieces = rig.store.getNotes();
    ASSERT_EQ (pieces.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        // A note of length 4.0 in four slices starts a piece at 0, 1, 2 and 3. The default gap of
        // 0.1 takes a tenth off each, leaving 0.9.
        EXPECT_NEAR (pieces[i].start, (double) i, 1e-9);
        EXPECT_NEAR (pieces[i].len, 0.9, 1e-9);
        EXPECT_FALSE (pieces[i].chopOn);
    }
    EXPECT_EQ (rig.roll.selectedNoteIds.size(), 4u) << "the pieces are selected";
    rig.store.undo();
    EXPECT_EQ (rig.store.getNotes(), before);
}

TEST (ChopAction, BakeMakesTheSelectedPiecesInOneUndoStep)
{
    ChordRig rig;
    rig.roll.showRhythmDialog (-1, -1);
    rig.roll.saveChop (true);
    ASSERT_TRUE (rig.pumpUntil ([&] { return rig.roll.chopDialog == nullptr; }));
    EXPECT_EQ (rig.store.getNumNotes(), 12u);
    EXPECT_EQ (rig.roll.selectedNoteIds.size(), 12u);
    EXPECT_EQ (rig.roll.activeNoteId, *rig.roll.selectedNoteIds.begin());
    // The snapshot from the launch serves the bake as well; a second push here would leave undo at
    // the chopped notes instead of the originals.
    EXPECT_EQ (rig.store.getUndoDepth(), 1u);
    rig.store.undo();
    EXPECT_EQ (rig.store.getNotes(), rig.before);
}

// Baked pieces keep at most ten of their pitch points: the first, eight spread between and
// the last, at indices trunc(i / 9 x (count - 1)).
TEST (ChopAction, BakedPiecesThinLongCurvesToTenPoints)
{
    // Each value equals its index, so the kept values read directly as the kept indices. For i =
    // 4, 4 / 9 x 29 is 12.89, which gives 12 by truncation where rounding would give 13.
    std::vector<PitchPoint> thirty;
    for (int i = 0; i < 30; ++i)
        thirty.emplace_back (i / 29.0, (double) i);
    std::vector<double> kept;
    for (const auto& p : vt::roll::thinBakedCurve (thirty))
        kept.push_back (p.value);
    EXPECT_EQ (kept, (std::vector<double> { 0, 3, 6, 9, 12, 16, 19, 22, 25, 29 }));

    TransformRig rig;
    std::vector<PitchPoint> wiggle;
    for (int i = 0; i <= 40; ++i)
        wiggle.emplace_back (i / 40.0, 2.0 * std::sin (i * 1.7));
    const int id = rig.add (60, 0.0, 4.0, wiggle);
    rig.select ({ id });
    rig.roll.showRhythmDialog (-1, -1);
    // The raw pieces are computed from the chopped note before the bake replaces it, and then
    // serve as the reference for the thinned ones.
    const auto raw = vt::makeChopBakePieces (rig.note (id));
    rig.roll.saveChop (true);
    const auto baked = rig.store.getNotes();
    ASSERT_EQ (baked.size(), raw.size());
    // Guards against an empty proof: if every raw piece were already short, the comparison would
    // pass without any thinning.
    bool thinned = false;
    for (size_t i = 0; i < raw.size(); ++i)
    {
        EXPECT_EQ (baked[i].PP, vt::roll::thinBakedCurve (raw[i].PP)) << i;
        thinned = thinned || raw[i].PP.size() > 12;
    }
    EXPECT_TRUE (thinned) << "some piece had a long curve";
}

TEST (ChopAction, TheKeyTwiceWithoutSavingStartsAgainFromTheNotes)
{
    ChordRig rig;
    rig.key ('k', true);
    // Seven slices differ from the default four, so a leftover of the first session would show as
    // eight boundaries below. The synchronous notification updates the chop before the next key
    // press.
    rig.roll.chopDialog->slicesSlider.setValue (7, juce::sendNotificationSync);
    rig.key ('k', true);
    EXPECT_EQ (rig.roll.chopOriginals, rig.before) << "the first chop was cancelled before the second took its notes";
    EXPECT_EQ (rig.store.getUndoDepth(), 1u) << "the second launch's step only";
    EXPECT_EQ (rig.note (rig.ids[0]).Chop.CSlice.size(), 5u) << "the new dialog's own chop";
}

TEST (ChopAction, ReopeningARhythmChopKeepsItsGatesUntilARhythmIsPicked)
{
    TransformRig rig;
    auto n = rig.note (rig.add (60, 0.0, 3.0));
    n.chopOn = true;
    n.Chop.mode = 1;
    n.Chop.CRG = { { 0.0, 0.3 }, { 0.5, 0.9 } };
    // The boundaries are 0, then the start and end of each gate, then 1. The sounding slices are
    // therefore 0.0 to 0.3 and 0.5 to 0.9, with the rests between them.
    n.Chop.CSlice = { 0.0, 0.0, 0.3, 0.5, 0.9, 1.0 };
    n.Chop.rlen = 3.0;
    rig.store.replaceNote (n.id, n);
    rig.roll.syncFromStore();
    rig.select ({ n.id });
    rig.key ('k', true);
    EXPECT_EQ (rig.note (n.id).Chop.CRG, n.Chop.CRG);
    EXPECT_DOUBLE_EQ (rig.note (n.id).Chop.rlen, 3.0);
    rig.roll.chopDialog->selectRhythm (0);
    EXPECT_NE (rig.note (n.id).Chop.CRG, n.Chop.CRG) << "a picked rhythm replaces them";
}

TEST (ChopAction, GapAndVelocityCanvasesAreStraightSoPlaybackCutsWhatTheyShow)
{
    TransformRig rig;
    const int id = rig.add (60, 0.0, 4.0);
    rig.select ({ id });
    rig.roll.showRhythmDialog (-1, -1);
    auto& d = *rig.roll.chopDialog;
    d.gapSlider.setValue (60, juce::sendNotificationSync);
    // The middle point carries a handle so the test can tell whether the canvases drop it; with it
    // kept, the drawn curve would differ from the straight lines computed below.
    PitchPoint bent (0.5, 0.2);
    bent.hox = 0.2;
    bent.hoy = 0.7;
    d.gapCanvas.setPoints ({ { 0.0, 1.0 }, bent, { 1.0, 0.0 } });
    d.velocityCanvas.setPoints ({ { 0.0, 1.0 }, bent, { 1.0, 0.0 } });
    const auto chopped = rig.note (id);
    for (const auto& p : chopped.Chop.CGP)
        EXPECT_FALSE (p.hasHandles()) << "the gap canvas keeps no handles";
    for (const auto& p : chopped.Chop.CVP)
        EXPECT_FALSE (p.hasHandles()) << "nor does the velocity canvas";
    const auto pieces = expandChoppedNotes (std::vector<NoteData> { chopped });
    ASSERT_EQ (pieces.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        // Each slice is 1.0 long and reads the gap curve at its middle, scaled by the 60 percent
        // gap. For the first, mid is 0.125, the curve 1.0 - 0.2 = 0.8 and the length 1.0 - 0.6 x
        // 0.8 = 0.52.
        const double mid = (i + 0.5) / 4.0;
        const double curve = mid < 0.5 ? 1.0 - 1.6 * mid : 0.2 - 0.4 * (mid - 0.5);
        EXPECT_NEAR (pieces[i].len, 1.0 - 0.6 * curve, 1e-6) << i;
    }
}

TEST (TransformEscape, EachLaunchOverAPreviewAppliesItSoEscapeCancelsTheNewestDialogAlone)
{
    ChordRig rig;
    rig.roll.showStrumDialog();
    rig.roll.strumDialog->amount = 1.0;
    rig.roll.previewStrum();
    // Kept for the checks after the chop and after the first undo, both of which must still show
    // the strum.
    const double strummedStart = rig.note (rig.ids[2]).start;
    ASSERT_NE (strummedStart, 1.0);

    // Chop opened over the strum: the strum is applied as its own step.
    rig.roll.showRhythmDialog (-1, -1);
    EXPECT_EQ (rig.roll.strumDialog, nullptr);
    ASSERT_NE (rig.roll.chopDialog, nullptr);
    EXPECT_DOUBLE_EQ (rig.note (rig.ids[2]).start, strummedStart) << "the strum is kept";
    EXPECT_TRUE (rig.note (rig.ids[2]).chopOn) << "the chop previews";

    // Tune opened over the chop applies the chop; Tune writes nothing before its Apply.
    rig.roll.showTuneDialog();
    EXPECT_EQ (rig.roll.chopDialog, nullptr);
    ASSERT_NE (rig.roll.tuneDialog, nullptr);
    const auto chopped = rig.store.getNotes();
    EXPECT_TRUE (rig.note (rig.ids[2]).chopOn);

    const juce::KeyPress escape (juce::KeyPress::escapeKey);
    EXPECT_TRUE (rig.roll.keyPressed (escape));
    EXPECT_EQ (rig.roll.tuneDialog, nullptr);
    EXPECT_EQ (rig.store.getNotes(), chopped) << "Escape takes back nothing that was applied";

    // The steps come off newest first: this undo removes the chop and leaves the strum, and the
    // next one removes the strum.
    rig.store.undo();
    EXPECT_FALSE (rig.note (rig.ids[2]).chopOn);
    EXPECT_DOUBLE_EQ (rig.note (rig.ids[2]).start, strummedStart);
    rig.store.undo();
    EXPECT_EQ (rig.store.getNotes(), rig.before);
}
