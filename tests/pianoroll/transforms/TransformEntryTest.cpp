/*
 * Checks every listed way into strum, chop, tune, simplify, join and flip, first that it reaches
 * its transform and then that it ends cleanly in the undo history. Each table row holds an action
 * and a test of its result, and both loops run the rows on a fresh rig of two notes. The second
 * loop finds whatever dialog the action opened and ends it by Apply, Bake or Cancel; an action
 * without a dialog counts as already applied. Separate tests cover keys pressed with nothing
 * selected and the positions of the dialogs.
 */
#include "pianoroll/transforms/TransformsTwoTestSupport.h"

#include "pianoroll/commands/NoteMenu.h"
#include "pianoroll/transforms/TransformProtocol.h"
#include "pianoroll/view/DialogRoom.h"

#include <gtest/gtest.h>

#include <optional>

using vt::test::TransformRig;
using vt::transforms::TransformKind;

namespace
{
// Gives evenly spaced points from 0 to 1 whose values alternate between 0 and 1.5. A count of 5
// gives times 0, 0.25, 0.5, 0.75 and 1. The count must be at least 2, as 1 would divide zero by
// zero.
std::vector<PitchPoint> wobble (int count)
{
    std::vector<PitchPoint> pts;
    for (int i = 0; i < count; ++i)
        pts.emplace_back (i / (count - 1.0), (i % 2) * 1.5);
    return pts;
}

/** Two selected notes with bent pitch and pressure curves; a pitch LFO and a pressure LFO
    hang on points a simplify drops. */
struct EntryRig : TransformRig
{
    EntryRig()
    {
        // The notes differ in both pitch and start, so each flip has something to swap, and the
        // space between them from 1.0 to 2.0 leaves Join a gap to bridge.
        a = add (60, 0.0, 1.0, wobble (5));
        b = add (64, 2.0, 1.0, wobble (5));
        store.setPressureCurve (a, { { 0.0, 0.2 }, { 0.5, 0.9 }, { 1.0, 0.3 } });
        // Copied after the pressure curve is set, since replacing the note with an earlier copy
        // would lose that curve.
        auto n = note (a);
        LfoSegment pitchLfo;
        pitchLfo.t0 = 0.25;
        pitchLfo.t1 = 0.75;
        // The indices must agree with the times: points 1 and 3 of the five pitch points lie at
        // 0.25 and 0.75.
        pitchLfo.ai0 = 1;
        pitchLfo.ai1 = 3;
        ExprLfoSegment pressureLfo;
        pressureLfo.t0 = 0.5;
        pressureLfo.t1 = 1.0;
        // Likewise, points 1 and 2 of the three pressure points lie at 0.5 and 1.0.
        pressureLfo.ai0 = 1;
        pressureLfo.ai1 = 2;
        n.LFO = { pitchLfo };
        n.ExprLFO = { pressureLfo };
        store.replaceNote (a, n);
        roll.syncFromStore();
        select ({ a, b });
        // The side bar rows press at stored button bounds, so the roll is painted once before any
        // row runs.
        paint();
    }
    int a = 0, b = 0;
};

// One way in: what to do, and how to tell from the roll or the store that it worked.
struct Entry
{
    const char* name;
    std::function<void (EntryRig&)> act;
    std::function<bool (EntryRig&)> happened;
};

/** The generator dialog an entry opened, if any (Simplify's is not one). */
GeneratorDialog* openDialog (EntryRig& r)
{
    // Walks all transform kinds, skips table rows without an open function and returns the first
    // dialog found. No kind has to be named in an entry, and null means that the action opened no
    // generator dialog.
    for (int k = 0; k < (int) TransformKind::count; ++k)
        if (const auto open = vt::transforms::transformRow ((TransformKind) k).openDialog)
            if (auto* d = open (r.roll))
                return d;
    return nullptr;
}

// Also checks that the roll is the parent, so a dialog that exists but was never placed in the
// roll does not count.
bool strumOpen (EntryRig& r) { return r.roll.strumDialog != nullptr && r.roll.strumDialog->getParentComponent() == &r.roll; }
bool chopOpen (EntryRig& r) { return r.roll.chopDialog != nullptr && r.roll.chopDialog->isVisible(); }
bool tuneOpen (EntryRig& r) { return r.roll.tuneDialog != nullptr && r.roll.tuneDialog->isVisible(); }
bool simplifyOpen (EntryRig& r) { return r.roll.simplifyDialog != nullptr; }
// The rig starts with two notes, so a single one left means that they were joined.
bool joined (EntryRig& r) { return r.store.getNumNotes() == 1; }

// Builds the menu's context by hand for note a. The defaults of -1 mean that no curve segment was
// clicked; the segment row passes 0.25 and 0.5.
void noteMenu (EntryRig& r, int item, double from = -1.0, double to = -1.0)
{
    vt::roll::NoteMenuContext c;
    c.noteId = r.a;
    c.segmentStartT = from;
    c.segmentEndT = to;
    r.roll.onNoteContextMenuResult (item, c);
}

/** Every way in: side bar, menus, controller and keys. */
std::vector<Entry> entries()
{
    namespace item = vt::roll::noteMenuItem;
    // Results are exact where the rig allows it. Flip Vertical swaps pitches 60 and 64. Flip
    // Horizontal mirrors the span from 0.0 to 3.0, so the note at 0.0 moves to 2.0 and the other
    // to 0.0. The segment chop must also leave chopRangeStart at -1, so the range does not carry
    // over into a later launch.
    return {
        { "side bar Strum", [] (EntryRig& r) { r.pressAt (r.roll.quickBarButtonBounds[2]); }, strumOpen },
        { "side bar Join", [] (EntryRig& r) { r.pressAt (r.roll.quickBarButtonBounds[3]); },
          [] (EntryRig& r) { return r.roll.joinSettingsDialog != nullptr; } },
        { "side bar Chop", [] (EntryRig& r) { r.pressAt (r.roll.quickBarButtonBounds[4]); }, chopOpen },
        { "note menu Tune", [] (EntryRig& r) { noteMenu (r, item::tune); }, tuneOpen },
        { "note menu Simplify", [] (EntryRig& r) { noteMenu (r, item::simplify); }, simplifyOpen },
        { "note menu Chop on a segment", [] (EntryRig& r) { noteMenu (r, item::chop, 0.25, 0.5); },
          [] (EntryRig& r) { return chopOpen (r) && r.note (r.a).Chop.rs == 0.25 && r.note (r.a).Chop.re == 0.5 && r.roll.chopRangeStart == -1.0; } },
        { "note menu Edit Chop", [] (EntryRig& r) { noteMenu (r, item::editChop); }, chopOpen },
        { "multi menu Join", [] (EntryRig& r) { r.roll.onSelectionContextMenuResult (3, r.a); }, joined },
        { "multi menu Tune", [] (EntryRig& r) { r.roll.onSelectionContextMenuResult (4, r.a); }, tuneOpen },
        { "multi menu Simplify", [] (EntryRig& r) { r.roll.onSelectionContextMenuResult (6, r.a); }, simplifyOpen },
        { "multi menu Simplify Expression", [] (EntryRig& r) { r.roll.exprLaneMode = 1; r.roll.onSelectionContextMenuResult (21, r.a); },
          simplifyOpen },
        { "multi menu Flip Vertical", [] (EntryRig& r) { r.roll.onSelectionContextMenuResult (11, r.a); },
          [] (EntryRig& r) { return r.note (r.a).nn == 64 && r.note (r.b).nn == 60; } },
        { "multi menu Flip Horizontal", [] (EntryRig& r) { r.roll.onSelectionContextMenuResult (12, r.a); },
          [] (EntryRig& r) { return r.note (r.a).start == 2.0 && r.note (r.b).start == 0.0; } },
        { "multi menu Strum", [] (EntryRig& r) { r.roll.onSelectionContextMenuResult (13, r.a); }, strumOpen },
        { "multi menu Chop", [] (EntryRig& r) { r.roll.onSelectionContextMenuResult (20, r.a); }, chopOpen },
        { "pitch point Tune Points", [] (EntryRig& r) { r.roll.onPitchPointMenuResult (5, { { r.a, 1 }, { r.a, 2 } }); },
          [] (EntryRig& r) { return tuneOpen (r) && ! r.roll.tuneDialog->offersAutoRoot; } },
        { "pitch point Tune Points from the selection", [] (EntryRig& r) {
              // The launcher gets no arguments here, so the points to tune have to come from the
              // roll's selection.
              r.roll.selectedPoints = { { r.a, 1 } };
              r.roll.commandTable.runLauncher ("showTunePointsDialog", r.roll, {});
          }, tuneOpen },
        { "controller Join", [] (EntryRig& r) { r.roll.onSelectionMenuResult (5); }, joined },
        { "key G", [] (EntryRig& r) { r.key ('g'); }, strumOpen },
        { "key Ctrl+G", [] (EntryRig& r) { r.key ('g', true); }, strumOpen },
        { "key K", [] (EntryRig& r) { r.key ('k'); }, chopOpen },
        { "key Ctrl+K", [] (EntryRig& r) { r.key ('k', true); }, chopOpen },
        { "key T", [] (EntryRig& r) { r.key ('t'); }, tuneOpen },
        { "key Ctrl+T", [] (EntryRig& r) { r.key ('t', true); }, tuneOpen },
        { "key Ctrl+T with only points", [] (EntryRig& r) {
              // With no note selected, the selected point alone must bring up the dialog. Unlike
              // the menu's Tune Points row, this one still offers the automatic root.
              r.select ({});
              r.roll.selectedPoints = { { r.a, 1 } };
              r.key ('t', true);
          }, [] (EntryRig& r) { return tuneOpen (r) && r.roll.tuneDialog->offersAutoRoot; } },
        { "key J", [] (EntryRig& r) { r.key ('j'); }, joined },
        { "key Ctrl+J", [] (EntryRig& r) { r.key ('j', true); }, [] (EntryRig& r) { return r.roll.joinSettingsDialog != nullptr; } },
    };
}
} // namespace

// Every way in reaches its transform.
TEST (TransformEntries, EveryEntryPointOpensOrActs)
{
    for (const auto& e : entries())
    {
        // Each row changes notes, selection or dialogs, so none may inherit the rig of the row
        // before.
        EntryRig rig;
        e.act (rig);
        EXPECT_TRUE (e.happened (rig)) << e.name;
    }
}

// Whatever the way in: Apply, Save, Bake, Join and each flip leave one new undo step whose
// Undo gives back the notes exactly; Cancel (and Done) leaves the notes as they were, and
// the dialogs that push nothing at launch (Strum, Tune, Join Settings) leave the undo depth.
TEST (TransformEntries, EveryEntryPointEndsInOneUndoStepOrCancelsToTheNotesBefore)
{
    enum class End { apply, bake, cancel };
    for (const auto& e : entries())
        for (const End end : { End::apply, End::bake, End::cancel })
        {
            EntryRig rig;
            const auto before = rig.store.getNotes();
            // Read before the action runs, so the step that Chop and Simplify push at launch is
            // counted in the same way as one pushed on Apply.
            const auto depth = rig.store.getUndoDepth();
            e.act (rig);
            auto* dialog = openDialog (rig);
            auto* simplify = rig.roll.simplifyDialog.get(); // not a generator dialog
            // The cast gives null both for other dialogs and for no dialog at all, so a non-null
            // chop also means that there is something to bake.
            auto* chop = dynamic_cast<ChopDialog*> (dialog);
            // Key J, for example, joins at once and runs only in the apply pass, while Tune runs
            // for apply and cancel but not for bake.
            if ((dialog == nullptr && simplify == nullptr && end != End::apply) || (end == End::bake && chop == nullptr))
                continue; // an action without a dialog ends once; only Chop bakes
            SCOPED_TRACE (juce::String (e.name) + (end == End::apply ? ", Apply" : end == End::bake ? ", Bake" : ", Cancel"));
            const bool pushesAtLaunch = chop != nullptr || simplify != nullptr;
            if (dialog != nullptr)
                vt::test::call (end == End::apply ? dialog->onApply : end == End::bake ? chop->onBake : dialog->onCancel);
            else if (simplify != nullptr)
                vt::test::call (end == End::apply ? simplify->onApply : simplify->onCancel);
            // Runs the calls that the handlers posted, such as the closing of the chop dialog,
            // before the store is examined.
            ASSERT_TRUE (TransformRig::flushPostedCalls());
            if (end == End::cancel)
            {
                EXPECT_EQ (rig.store.getNotes(), before);
                // For Chop and Simplify only the notes are compared after Cancel, because they had
                // already pushed a step when they opened.
                if (! pushesAtLaunch)
                {
                    EXPECT_EQ (rig.store.getUndoDepth(), depth);
                }
                continue;
            }
            // Without this check an entry that did nothing could still pass the comparison after
            // the undo.
            EXPECT_NE (rig.store.getNotes(), before) << "something changed";
            EXPECT_EQ (rig.store.getUndoDepth(), depth + 1);
            rig.store.undo();
            EXPECT_EQ (rig.store.getNotes(), before);
        }
}

TEST (TransformEntries, KeysWithNothingSelectedTakeTheKeyAndDoNothing)
{
    TransformRig rig;
    // The note exists but is not selected, so the keys are refused for lack of a selection and not
    // because the roll is empty.
    rig.add (60, 0.0, 1.0);
    for (const char c : { 'g', 'k', 't', 'j' })
        for (const bool ctrl : { false, true })
        {
            if (c == 'j' && ctrl)
                continue; // the join settings open without a selection
            // The key must report itself as handled even though it does nothing, so that the press
            // is not passed on.
            EXPECT_TRUE (rig.key (c, ctrl)) << c << ctrl;
        }
    EXPECT_EQ (rig.roll.strumDialog, nullptr);
    EXPECT_EQ (rig.roll.chopDialog, nullptr);
    EXPECT_EQ (rig.roll.tuneDialog, nullptr);
    EXPECT_EQ (rig.store.getUndoDepth(), 0u);
}

TEST (TransformEntries, DialogsOpenAtTheirPlaces)
{
    EntryRig rig;
    // The size is set before any dialog opens, because the expected places depend on it. Strum and
    // Tune both end at x = 1180, 20 from the right edge, and Tune is centred in height: (900 -
    // 480) / 2 = 210.
    rig.roll.setSize (1200, 900);
    rig.roll.showStrumDialog();
    EXPECT_EQ (rig.roll.strumDialog->getBounds(), juce::Rectangle<int> (700, 430, 480, 400));
    rig.roll.showTuneDialog();
    EXPECT_EQ (rig.roll.tuneDialog->getBounds(), juce::Rectangle<int> (720, 210, 460, 480));
    rig.roll.showJoinSettingsDialog();
    EXPECT_EQ (rig.roll.joinSettingsDialog->getPosition(), juce::Point<int> (760, 530));
    // Now the room is smaller than the chop dialog, so the expected bounds come from the roll's
    // own room and not from fixed numbers.
    rig.roll.setSize (300, 200);
    rig.roll.showRhythmDialog (-1, -1);
    EXPECT_EQ (vt::roll::standIn (*rig.roll.chopDialog).getBounds(), rig.roll.cardRoom()) << "a roll smaller than the dialog: it fills the room";
}
