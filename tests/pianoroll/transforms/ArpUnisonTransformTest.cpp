/*
 * Runs the arpeggio and unison dialogs against a real store and checks what their previews, Apply
 * and Cancel leave there. Opening a dialog takes the source notes out of the store; each preview
 * puts generated notes in their place, selects them and replaces the preview before it. Apply
 * keeps the result as one undo step, and Cancel restores the notes, the selection and the undo
 * depth. An undo snapshot pushed from elsewhere while a dialog is open applies the preview first
 * and closes the dialog, so the tests compare whole sketches taken before, between and after these
 * steps.
 */
#include "TransformTestSupport.h"

using namespace vt::test;

namespace
{
// Walks the store and not the id set, so the notes come out in the store's order; ids that are not
// in the store are skipped.
std::vector<NoteData> notesWithIds (const SketchStore& store, const std::set<int>& ids)
{
    std::vector<NoteData> out;
    for (const auto& n : store.getNotes())
        if (ids.count (n.id) != 0)
            out.push_back (n);
    return out;
}
} // namespace

TEST (ArpTransform, AChordBecomesItsArpeggioSelectedAndOneUndoBringsItBack)
{
    TransformFixture f;
    const auto chord = f.chord();
    const auto before = f.sketch();
    // The depth is taken before the launch, so the later comparison counts the launch, the
    // previews and Apply together.
    const auto depth = f.store.getUndoDepth();
    f.roll.showArpDialog();
    ASSERT_NE (f.roll.arpDialog, nullptr);
    // 940 is 1400 less the dialog's width of 440 and a margin of 20.
    EXPECT_EQ (f.roll.arpDialog->getPosition(), juce::Point<int> (940, 370)) << "bottom right, unscaled";
    EXPECT_EQ (f.roll.arpDialog->getWidth(), 440);
    for (const int id : chord)
        EXPECT_FALSE (f.store.findNote (id).has_value()) << "the chord leaves the store at launch";

    // The launch does not produce the preview at once, so messages are pumped until it arrives.
    ASSERT_TRUE (f.pumpUntil ([&] { return f.roll.arpPreviewIds.size() >= 2; })) << "the first preview follows the launch";
    const auto preview = notesWithIds (f.store, f.roll.selectedNoteIds);
    // An eighth is half a beat, so one beat holds two steps, at 0 and 0.5, and a gate of 80 %
    // makes each note 0.5 x 0.8 = 0.4 long.
    ASSERT_EQ (preview.size(), 2u) << "1/8 steps over one beat";
    EXPECT_EQ (preview[0].nn, 60);
    EXPECT_EQ (preview[1].nn, 64) << "Up";
    EXPECT_DOUBLE_EQ (preview[1].start, 0.5);
    EXPECT_NEAR (preview[0].len, 0.4, 1e-9) << "gate 80 %";
    EXPECT_EQ (f.roll.activeNoteId, f.roll.arpPreviewIds.front());

    f.roll.arpDialog->rateSlider.setValue (4, juce::sendNotificationSync); // 1/16
    f.roll.arpDialog->rateSlider.setValue (5, juce::sendNotificationSync); // 1/32
    // A 1/32 step is 0.125 beats, which gives eight notes in the beat. The store must hold just
    // these eight, with none left from the 1/8 or 1/16 previews.
    EXPECT_EQ (f.roll.arpPreviewIds.size(), 8u);
    EXPECT_EQ (f.store.getNumNotes(), 8u) << "each preview replaces the last";
    f.roll.arpDialog->onApply();
    EXPECT_EQ (f.roll.arpDialog, nullptr);
    EXPECT_EQ (f.roll.selectedNoteIds.size(), 8u);
    EXPECT_EQ (f.store.getUndoDepth(), depth + 1);
    f.store.undo();
    EXPECT_EQ (f.sketch(), before);
}

TEST (ArpTransform, CancelBringsBackTheChordAndItsSelectionAndAnEditMeanwhileAppliesTheArpeggioFirst)
{
    for (const bool editMeanwhile : { false, true })
    {
        TransformFixture f;
        const auto chord = f.chord();
        const auto before = f.sketch();
        const auto selection = f.roll.selectedNoteIds;
        const auto depth = f.store.getUndoDepth();
        f.roll.showArpDialog();
        f.roll.arpDialog->updatePreview();
        ASSERT_FALSE (f.roll.arpPreviewIds.empty());
        // A copy, because closing the dialog destroys the original and the callback is called once
        // more after that.
        const auto cancel = f.roll.arpDialog->onCancel;
        if (! editMeanwhile)
        {
            cancel();
            EXPECT_EQ (f.sketch(), before) << "undone";
            EXPECT_EQ (f.roll.selectedNoteIds, selection);
            EXPECT_EQ (f.store.getUndoDepth(), depth);
            continue;
        }
        // Another edit pushes its own undo step while the dialog is open: the arpeggio it
        // stands on is applied first, as one step of its own, and the dialog closes.
        const auto arpeggio = f.sketch();
        // The edit moves a note of the arpeggio itself, which must therefore still exist under the
        // same id once the arpeggio has been applied.
        const int moved = f.roll.arpPreviewIds.front();
        f.store.pushUndoSnapshot();
        f.store.moveNote (moved, 70, 2.0);
        EXPECT_EQ (f.roll.arpDialog, nullptr);
        const auto edited = f.sketch();
        cancel(); // the closed dialog's Cancel takes nothing back
        EXPECT_EQ (f.sketch(), edited);
        EXPECT_EQ (f.store.getUndoDepth(), depth + 2u) << "the arpeggio's step, then the edit's";
        // The first undo takes back the edit and the second the arpeggio, which shows the order in
        // which the two steps were stacked.
        f.store.undo();
        EXPECT_EQ (f.sketch(), arpeggio);
        f.store.undo();
        EXPECT_EQ (f.sketch(), before);
    }
}

TEST (ArpTransform, ApplyOfAnEmptyArpeggioKeepsTheChord)
{
    TransformFixture f;
    f.chord();
    const auto before = f.sketch();
    f.roll.showArpDialog();
    // Hands over an empty result in place of a generated one. With the chord already taken out at
    // launch, the store is now empty, and Apply has to bring the chord back.
    f.roll.arpDialog->onPreview ({});
    EXPECT_EQ (f.store.getNumNotes(), 0u);
    f.roll.arpDialog->onApply();
    EXPECT_EQ (f.sketch(), before) << "an arpeggio of nothing never deletes the chord";
}

TEST (ArpTransform, RelaunchingArpeggiatesThePreviewAndNeedsTwoUndos)
{
    TransformFixture f;
    f.chord();
    const auto before = f.sketch();
    f.roll.showArpDialog();
    f.roll.arpDialog->updatePreview();
    const auto firstPreview = f.roll.arpPreviewIds;
    // Launched while the first dialog is still open. The first arpeggio becomes a finished step
    // and the source of the second, so one undo leads back to the first arpeggio and another to
    // the chord.
    f.roll.showArpDialog();
    ASSERT_NE (f.roll.arpDialog, nullptr);
    EXPECT_EQ (f.roll.arpOriginals.size(), firstPreview.size()) << "the old preview notes are the new chord";
    f.roll.arpDialog->updatePreview();
    f.roll.arpDialog->onApply();
    f.store.undo();
    f.store.undo();
    EXPECT_EQ (f.sketch(), before);
}

TEST (UnisonTransform, TheActiveNoteElseTheLowestSelectedIdIsUsed)
{
    TransformFixture f;
    std::vector<int> ids;
    for (int i = 0; i < 7; ++i)
        ids.push_back (f.addNote (50 + i, i, 1.0));
    f.roll.activeNoteId = ids[0];
    // The active note is not part of this selection, so the result shows that it takes precedence
    // and need not be selected.
    f.roll.selectedNoteIds = { ids[1], ids[2] };
    f.roll.showUnisonDialog();
    EXPECT_EQ (f.roll.unisonNoteId, ids[0]) << "the active note";
    f.roll.unisonDialog->onCancel();

    f.roll.activeNoteId = -1;
    // With -1 there is no active note. The literal ids rely on the notes added above having
    // received them in a new store.
    f.roll.selectedNoteIds = { 7, 3 };
    f.roll.showUnisonDialog();
    EXPECT_EQ (f.roll.unisonNoteId, 3);
    f.roll.unisonDialog->onCancel();

    f.roll.activeNoteId = -1;
    f.roll.selectedNoteIds.clear();
    f.roll.showUnisonDialog();
    EXPECT_EQ (f.roll.unisonDialog, nullptr) << "nothing to work on";
}

TEST (UnisonTransform, DefaultsGiveThreeVoicesAndOneUndoGivesTheNoteBack)
{
    TransformFixture f;
    f.world->options.uiScalePercent = 150;
    const int id = f.addNote (60, 1.0, 2.0);
    f.roll.selectedNoteIds = { id };
    const auto before = f.sketch();
    f.roll.showUnisonDialog();
    ASSERT_NE (f.roll.unisonDialog, nullptr);
    // At 150 % a width of 440 becomes 660, so the left edge is at 1400 - 660 - 20 = 720.
    EXPECT_EQ (f.roll.unisonDialog->getX(), 1400 - 660 - 20) << "scaled and placed bottom right";
    ASSERT_TRUE (f.pumpUntil ([&] { return f.roll.unisonPreviewIds.size() == 3; }));
    std::vector<double> offsets;
    // The first pitch point of each voice carries its detuning. The voices lie evenly around the
    // original, and the list of preview ids runs from the lowest to the highest.
    for (const int v : f.roll.unisonPreviewIds)
        offsets.push_back (f.stored (v).PP.front().value);
    EXPECT_EQ (offsets, (std::vector<double> { -2.0, 0.0, 2.0 }));
    EXPECT_EQ (f.roll.selectedNoteIds, (std::set<int> (f.roll.unisonPreviewIds.begin(), f.roll.unisonPreviewIds.end())));
    EXPECT_EQ (f.roll.activeNoteId, f.roll.unisonPreviewIds.front()) << "the lowest voice";
    f.roll.unisonDialog->onApply();
    EXPECT_EQ (f.store.getNumNotes(), 3u);
    f.store.undo();
    EXPECT_EQ (f.sketch(), before);
}

TEST (UnisonTransform, CancelReturnsTheNoteWithItsIdAndDetuneZeroKeepsIt)
{
    TransformFixture f;
    const int id = f.addNote (60, 1.0, 2.0);
    f.roll.selectedNoteIds = { id };
    const auto before = f.sketch();
    const auto depth = f.store.getUndoDepth();
    f.roll.showUnisonDialog();
    // Two previews are made, of five and then four voices, so Cancel has to remove generated notes
    // that have already been replaced once.
    f.roll.unisonDialog->voicesSlider.setValue (5, juce::sendNotificationSync);
    f.roll.unisonDialog->voicesSlider.setValue (4, juce::sendNotificationSync);
    f.roll.unisonDialog->onCancel();
    EXPECT_EQ (f.sketch(), before);
    EXPECT_EQ (f.roll.selectedNoteIds, std::set<int> { id });
    EXPECT_EQ (f.roll.activeNoteId, id);
    EXPECT_EQ (f.store.getUndoDepth(), depth);

    // Cancel has made the note active and selected again, so the dialog can be opened on it
    // without further setup.
    f.roll.showUnisonDialog();
    f.roll.unisonDialog->detuneSlider.setValue (0.0, juce::sendNotificationSync);
    EXPECT_EQ (f.store.getNumNotes(), 0u) << "no voices";
    f.roll.unisonDialog->onApply();
    EXPECT_EQ (f.sketch(), before) << "Apply of no voices never deletes the note";
}

TEST (UnisonTransform, APitchLfoStaysOnTheSamePointsInEveryVoice)
{
    TransformFixture f;
    NoteData n;
    n.nn = 60;
    n.len = 2.0;
    // The LFO runs from 0.2 to 0.8 and also holds the indices of the points at those times, 1 and
    // 2. The two have to agree, and inserting a point before an anchor changes the index it needs.
    n.PP = { { 0.0, 0.0 }, { 0.2, 1.0 }, { 0.8, 1.0 }, { 1.0, 0.0 } };
    LfoSegment s;
    s.t0 = 0.2;
    s.t1 = 0.8;
    s.ai0 = 1;
    s.ai1 = 2;
    n.LFO = { s };
    const int id = f.store.insertNote (n);
    f.roll.syncFromStore();
    f.roll.selectedNoteIds = { id };
    f.roll.showUnisonDialog();
    // An envelope with a point between the anchors inserts points into each voice's curve.
    f.roll.unisonDialog->depthCanvas.setPoints ({ { 0.0, 1.0 }, { 0.1, 0.5 }, { 0.5, 0.2 }, { 1.0, 1.0 } });
    f.roll.unisonDialog->updatePreview();
    ASSERT_EQ (f.roll.unisonPreviewIds.size(), 3u);
    EXPECT_GT (f.stored (f.roll.unisonPreviewIds.front()).PP.size(), 4u) << "envelope points went into the detuned voices";
    for (const int v : f.roll.unisonPreviewIds)
    {
        const auto voice = f.stored (v);
        ASSERT_EQ (voice.LFO.size(), 1u);
        // Checked before the casts below, since a negative index would turn into a huge one as
        // size_t.
        ASSERT_GE (voice.LFO[0].ai0, 0);
        ASSERT_GE (voice.LFO[0].ai1, 0);
        // Compares the time found through the index, not the index itself, so the check holds
        // whether or not a voice received extra points.
        EXPECT_DOUBLE_EQ (voice.PP[static_cast<size_t> (voice.LFO[0].ai0)].t, 0.2);
        EXPECT_DOUBLE_EQ (voice.PP[static_cast<size_t> (voice.LFO[0].ai1)].t, 0.8);
    }
}

TEST (UnisonTransform, AnEditMeanwhileAppliesTheVoicesFirstAndALaterCancelKeepsBoth)
{
    TransformFixture f;
    const int id = f.addNote (60, 1.0, 2.0);
    // The edit will move this note, which the dialog did not take, so applying the voices cannot
    // depend on the edit touching one of them.
    const int other = f.addNote (50, 4.0, 1.0);
    f.roll.selectedNoteIds = { id };
    const auto before = f.sketch();
    const auto depth = f.store.getUndoDepth();
    f.roll.showUnisonDialog();
    f.roll.unisonDialog->updatePreview();
    ASSERT_FALSE (f.roll.unisonPreviewIds.empty());
    const auto voices = f.sketch();
    // Copied so that it can still be called after the dialog has closed; by then it must change
    // nothing.
    const auto cancel = f.roll.unisonDialog->onCancel;
    // Another edit pushes its own undo step while the dialog is open.
    f.store.pushUndoSnapshot();
    f.store.moveNote (other, 52, 4.0);
    EXPECT_EQ (f.roll.unisonDialog, nullptr) << "applied and closed";
    const auto edited = f.sketch();
    cancel();
    EXPECT_EQ (f.sketch(), edited) << "the voices and the edit stay";
    EXPECT_EQ (f.store.getUndoDepth(), depth + 2u);
    f.store.undo();
    EXPECT_EQ (f.sketch(), voices);
    f.store.undo();
    EXPECT_EQ (f.sketch(), before);
}
